// xReconstruction: base of the design jobs held by the document, and the object groups
// of the object tree.
//
// A job writes one element named after its class without the leading "x". The document
// recreates jobs from the element tags it knows (DocumentJobTags) through factories that
// the job subsystems register; a known tag without a registered factory cannot be read.
//
// Thread safety: GUI thread only; GetObjectGroups may be called from worker tasks while
// the document does not change.
#pragma once

#include "OrvanCAD/core/xSerialize.h"
#include "OrvanCAD/core/xUndoManager.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class xVisualObject;

using xNamedObject = std::pair<QString, std::shared_ptr<xVisualObject>>;

class xReconstruction : public virtual xSerialize, public xUndo
{
public:
    // Removes the commands the job recorded.
    ~xReconstruction() override;

    virtual QString GetElementName() const = 0;
    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }
    virtual int GetReconstructionType() const { return m_type; }
    void SetReconstructionType(int type) { m_type = type; }

    // The job's own objects with their group names.
    virtual std::vector<xNamedObject> GetObjectGroups() const { return m_objects; }
    void AddObject(const QString &group, std::shared_ptr<xVisualObject> object);
    // Whether the object id is in one of the groups or in the further ids.
    virtual bool UsesObjectId(int objectId) const;
    // Whether this job refers to another job (false for most kinds).
    virtual bool RefersToReconstruction(int reconstructionId) const { return false; }

    // Step operations the wizard step flow asks; the step code comes from the step panel
    // (0 for the Next button). A job without steps of its own is in its last step.
    virtual bool IsLastStep(int /*stepCode*/) const { return true; }
    // Whether the current step may be left; otherwise message tells the user why.
    virtual bool CheckStepPrerequisites(QString & /*message*/, int /*stepCode*/) const { return true; }
    virtual void NextStep(int /*stepCode*/) {}
    virtual bool CanGoBack() const { return false; }
    virtual void PreviousStep() {}
    virtual void OnFinish() {}

    using Factory = std::function<std::unique_ptr<xReconstruction>()>;
    // The 26 element tags the document recreates.
    static const QStringList &DocumentJobTags();
    static void RegisterFactory(const QString &tag, Factory factory);
    // A new job for the tag, or null when no factory is registered.
    static std::unique_ptr<xReconstruction> Create(const QString &tag);

protected:
    std::vector<int> m_furtherObjectIds;

private:
    int m_id = -1;
    int m_type = 0;
    std::vector<xNamedObject> m_objects;
};

Q_DECLARE_METATYPE(xReconstruction *)

// A group of objects in the object tree.
class xObjectsGroup
{
public:
    explicit xObjectsGroup(QString title = QString()) : m_title(std::move(title)) {}
    virtual ~xObjectsGroup() = default;
    QString GetTitle() const { return m_title; }
    void Add(const QString &name, const std::shared_ptr<xVisualObject> &object, int flag = 1);
    bool Contains(const xVisualObject *object) const;
    const std::vector<xNamedObject> &GetObjects() const { return m_objects; }

private:
    QString m_title;
    std::vector<xNamedObject> m_objects;
};

// The objects of one job.
class xReconstructionObjectsGroup : public xObjectsGroup
{
public:
    explicit xReconstructionObjectsGroup(const xReconstruction &job);
    const xReconstruction *GetReconstruction() const { return m_job; }

private:
    const xReconstruction *m_job;
};

// Objects that no job owns.
class xUnarrangedObjectsGroup : public xObjectsGroup
{
public:
    xUnarrangedObjectsGroup() = default;
};
