// xDocument: the one CAD document of the process.
//
// Holds the visual objects (shared, in order of addition), the auxiliary overlay objects,
// the design jobs (owned), the object and job selections, the CAD type, the active jaw,
// the id counters and the host services through which CAD code reaches the viewer.
// Undoable changes build one command and then, by the recording rule: not recording ->
// applied at once; recording inside an open undo operation -> added to it; otherwise ->
// recorded as an operation of its own with a translated title. Changes are announced
// through the document state's event sources.
//
// The document also builds and tears down the CAD context (the process-wide objects of a
// CAD layout) in a fixed order: CreateCADEnvironment / DestroyCADEnvironment.
//
// Thread safety: GUI thread only; GetObjectGroups runs parallel tasks internally.
#pragma once

#include "OrvanCAD/core/xDocumentHostServices.h"
#include "OrvanCAD/core/xEventInterfaces.h"
#include "OrvanCAD/core/xSelection.h"
#include "OrvanCAD/core/xSerialize.h"
#include "OrvanCAD/core/xUndoManager.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QImage;
class QWidget;
class vtkCamera;
class vtkTransform;
class xDentalCurveReslice;
class xCADVolume;
class xMeshLabel;
class xObjectsGroup;
class xReconstruction;
class xViewLayout;
class xVisualDebugObject;
class xVisualObject;
class xVolumeLabel;

using xVisualObjectPtr = std::shared_ptr<xVisualObject>;
using xVisualObjectList = std::vector<xVisualObjectPtr>;
using xReconstructionList = std::vector<std::unique_ptr<xReconstruction>>;

class xDocument : public IxObjectsChangeEvent, public IxViewLayoutChangeEvent, public xUndo, public xSerialize
{
public:
    xDocument(const QString &dataFolder, QWidget *mainWindow);
    ~xDocument() override;
    xDocument(const xDocument &) = delete;
    xDocument &operator=(const xDocument &) = delete;

    static xDocument *Instance();

    xDocumentHostServices &Services() { return m_services; }
    // Called by the CAD views with 0 after a left release that did not navigate the
    // slices; nothing happens while none is set.
    void SetClickCallback(std::function<void(int)> callback) { m_clickCallback = std::move(callback); }
    void CallClickCallback(int code)
    {
        if (m_clickCallback)
            m_clickCallback(code);
    }

    // Identifiers: one more than the larger of the highest id in use and the counter.
    int NewObjectId();
    int NewReconstructionId();
    int GetObjectIdCounter() const { return m_objectIdCounter; }
    void SetObjectIdCounter(int value) { m_objectIdCounter = value; }

    // Objects.
    xVisualObjectList &GetVisualObjects() { return m_objects; }
    xVisualObjectList &GetAuxiliaryObjects() { return m_auxiliaryObjects; }
    // Debug overlays shown in the CAD views (drawn by algorithms while they run); the
    // document owns what the list holds and drops it on Clear.
    std::vector<std::shared_ptr<xVisualDebugObject>> DebugObjects;
    xVisualObject *GetVisualObjectById(int id) const;
    // Makers of the objects a project names by element (the libraries that define them
    // register theirs when they are loaded); false when tag already has one.
    using VisualObjectFactory = std::function<std::shared_ptr<xVisualObject>()>;
    static bool RegisterVisualObjectFactory(const QString &tag, VisualObjectFactory factory);
    // A new object for a project element: the registered maker, else a plain label.
    static std::shared_ptr<xVisualObject> CreateVisualObject(const QString &tag);
    xMeshLabel *GetMeshLabelById(int id) const;
    xVolumeLabel *GetVolumeLabelById(int id) const;
    std::vector<xMeshLabel *> GetMeshLabelsOfType(int type) const;
    std::vector<xVolumeLabel *> GetVolumeLabelsOfType(int type) const;
    bool HasMeshLabelOfType(int type) const { return !GetMeshLabelsOfType(type).empty(); }
    bool HasVolumeLabelOfType(int type) const { return !GetVolumeLabelsOfType(type).empty(); }
    int IndexOfVisualObject(const xVisualObject *object) const;
    int IndexOfVisualObjectId(int id) const;
    int GetVisibleObjectCount() const;
    xUndoData *AddVisualObject(const xVisualObjectPtr &object, bool recordUndo);
    void AppendVisualObject(const xVisualObjectPtr &object);
    void AppendVisualObjects(const xVisualObjectList &objects);
    void DeleteVisualObject(xVisualObject *object, bool recordUndo);
    void RemoveVisualObjectsIf(const std::function<bool(const xVisualObjectPtr &)> &predicate);
    xUndoData *FindAddObjectUndo(const xVisualObject *object) const;
    xUndoData *FindDeleteObjectUndo(const xVisualObject *object) const;
    bool RemoveVisualObjectAt(int index);
    void RemoveVisualObjects(const std::vector<xVisualObject *> &objects);
    int DuplicateVisualObjectAt(int index);

    // Jobs.
    xReconstructionList &GetReconstructions() { return m_reconstructions; }
    xReconstruction *GetReconstructionById(int id) const;
    int IndexOfReconstruction(const xReconstruction *job) const;
    xReconstruction *AddReconstruction(std::unique_ptr<xReconstruction> job, bool recordUndo);
    bool DeleteReconstruction(xReconstruction *job, bool recordUndo, bool insideOperation);
    std::vector<std::unique_ptr<xObjectsGroup>> GetObjectGroups() const;

    // Selections.
    xSelection &GetSelection() { return m_selection; }
    xReconstructionsSelection &GetReconstructionsSelection() { return m_reconstructionsSelection; }
    void SetSelection(const xSelection &selection, IxObjectsChangeEvent *sender, bool recordUndo);
    void SetReconstructionsSelection(const xReconstructionsSelection &selection, IxReconstructionsChangeEvent *sender,
                                     bool recordUndo);
    // Render state: 1 normal, 2 suspended while a design job changes many objects at once.
    void SetRenderState(int state) { m_renderState = state; }
    int GetRenderState() const { return m_renderState; }
    xReconstruction *GetSelectedReconstructionOfType(int type) const;

    // Document state.
    int GetCADType() const { return m_cadType; }
    void SetCADType(int type);
    QString GetCADTypeName() const { return m_cadTypeName; }
    int GetActiveJaw() const { return m_activeJaw; }
    bool QueryActiveJaw(int &jaw) const
    {
        jaw = m_activeJaw;
        return true;
    }
    bool SetActiveJaw(int jaw);
    int GetProjectState() const { return m_projectState; }
    void SetProjectState(int state);
    // The study's description lines of the planning workspace, kept with the document.
    void SetStudyText(const QString &text) { m_studyText = text; }
    QString GetStudyText() const { return m_studyText; }
    QWidget *GetMainWindow() const { return m_mainWindow; }
    void SetMainWindow(QWidget *window) { m_mainWindow = window; }
    QString GetDataFolder() const { return m_dataFolder; }
    const QHash<QString, QVariant> &GetDefaultToolSettings() const { return m_defaultToolSettings; }
    bool SetPropertyRange(int id, float value, float minimum, float maximum, float step);

    // Views.
    bool ResetMainCamera(const double *bounds = nullptr);
    bool SetMainCamera(vtkCamera *camera, vtkTransform *transform);
    bool GrabMainViewImage(QImage &image, int width, int height);
    void NotifyHostAction(int value);

    // Files.
    // Save replaces the project's file pair only when both new files are complete. Load
    // refuses a damaged project as a whole and leaves the open document unchanged. After a
    // failure GetLastError names the file and the reason (also written to the CAD log).
    bool Save(const QString &folder, const QString &name);
    bool Load(const QString &folder, const QString &name);
    QString GetLastError() const { return m_lastError; }
    bool RemoveProjectFiles(const QString &folder, const QString &name);
    // Copies the project files of every CAD type but skippedType into targetFolder.
    bool CopyProjectFiles(const QString &folder, const QString &name, const QString &targetFolder, int skippedType);
    // The XML text of the document (declaration, root "Praxolite", children, "InputMode").
    QByteArray WriteXml(xSaveProject *context);
    bool ReadXml(const QByteArray &xml, xLoadProject *context);
    void Clear();

    // CAD context (process-wide objects of a CAD layout).
    xViewLayout *CreateCADEnvironment(int layoutKind);
    void DestroyCADEnvironment();
    void SetVolume(xCADVolume *volume);
    void SetReslice(xDentalCurveReslice *reslice);
    static std::unique_ptr<xCADVolume> *GetVolumeRef();
    static std::unique_ptr<xDentalCurveReslice> *GetResliceRef();

    // IxObjectsChangeEvent: renumbers the objects' list positions.
    void OnObjectsChanged(IxObjectsChangeEvent *sender, int kind, int objectId) override;
    // IxViewLayoutChangeEvent: places the volume cross-section for the new layout.
    void OnLayoutTypeChanged(void *sender, int newType, int oldType) override;

    // xSerialize.
    bool Read(const QDomElement &element, xLoadProject *context) override;
    QDomElement Write(QDomDocument &document, QDomElement &parent, xSaveProject *context) override;

    // Used by the undo commands.
    void InsertObjectAt(const xVisualObjectPtr &object, int position);
    xVisualObjectPtr TakeObjectAt(int position);
    void InsertReconstructionAt(std::unique_ptr<xReconstruction> job, int position);
    std::unique_ptr<xReconstruction> TakeReconstructionAt(int position);

private:
    void ApplyByRecordingRule(xUndoData *command, bool recordUndo, const QString &title);
    void UpdateViews(bool resetCamera);

    xDocumentHostServices m_services;
    std::function<void(int)> m_clickCallback;
    xVisualObjectList m_auxiliaryObjects;
    xVisualObjectList m_objects;
    int m_activeJaw = 1;
    int m_objectIdCounter = 0;
    int m_reconstructionIdCounter = 0;
    int m_renderState = 1;
    xReconstructionList m_reconstructions;
    xReconstructionsSelection m_reconstructionsSelection;
    xSelection m_selection;
    QWidget *m_mainWindow = nullptr;
    QString m_dataFolder;
    QString m_cadTypeName;
    QString m_studyText;
    QHash<QString, QVariant> m_defaultToolSettings;
    int m_projectState = 0;
    int m_cadType = 0;
    QString m_lastError;
    // Tool states read from a project, stored only once the whole project is accepted.
    std::vector<std::pair<int, std::unique_ptr<xSerialize>>> m_pendingToolData;
};
