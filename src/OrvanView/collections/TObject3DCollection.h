// TObject3DCollection: the common base of the main form's collections of scene objects. It
// owns at most 100 objects in insertion order, finds them by name, type, subtype and
// selection (deleted objects are skipped by every search but the by-name look-ups that
// ask for them), deletes them in the undoable way (kept hidden, marked deleted) or for
// good, and writes and reads them as numbered OBJECT_<n>:: subtrees of a key-path
// document. Subclasses create objects by type code (AddObject). GUI thread only.
#pragma once

#include <QFont>
#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class CXml;
class TObject3D;
class TPresenterWindow;

class TObject3DCollection : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxObjects = 100;

    TObject3DCollection();
    ~TObject3DCollection() override;

    virtual bool IsModified() const;
    virtual void SetTagAll(int tag);
    virtual void SetModified(int flag);
    virtual void SetMode(int mode);
    virtual void SetNameList(const QStringList &names);
    virtual TObject3D *GetItem(int index) const;
    virtual TObject3D *GetByName(const QString &name) const;
    virtual int GetCount() const { return int(m_objects.size()); }
    virtual TObject3D *FindByTypeAndSubType(int type, int subtype) const;
    virtual TObject3D *FindByType(int type) const;
    virtual TObject3D *FindSelectedByType(int type) const;
    virtual int GetSelectedIndex() const;
    virtual void SaveToXml(CXml &document, const QString &prefix);
    virtual void SaveImplantSummary(CXml &document, const QString &prefix);
    // Reads OBJECTS_COUNT objects (at most 100: a larger count is reported and only the
    // first 100 are read).
    virtual void LoadFromXml(CXml &document, const QString &prefix);
    virtual void LoadCollectionData(CXml &, const QString &) {}
    virtual void SetInfoVisibleByType(int type, int flag);
    virtual void SetVisibleByType(int type, int flag);
    virtual TObject3D *FindByNameAndType(const QString &name, int type, int unused, bool includeDeleted) const;
    virtual bool SelectOnly(TObject3D *object);
    virtual void ClearCurrent();
    virtual bool HasObjectInCreation() const;
    virtual bool DeleteItemIndex(int index, bool force);
    // Creates, names and appends an object of the type; null here and when the collection
    // is full.
    virtual TObject3D *AddObject(int type, int subtype);
    virtual TObject3D *DisableByType(int type);
    virtual void SetCurrentByName(const QString &name);
    virtual void SetCurrent(TObject3D *object);
    virtual void Deselect(TObject3D *object);
    virtual void FinishAll(int flag);
    virtual void SetFontAll(const QFont &font);

    bool DeleteItem(TObject3D *object, bool force);
    bool DeleteByName(const QString &name, bool force);
    void PurgeInvalid();
    TObject3D *FindByName(const QString &name, int type) const;
    QList<TObject3D *> FindAllByName(const QString &name, int type) const;
    int GetIndexOf(const TObject3D *object) const;
    static QList<TObject3D *> FilterObjects(const QList<TObject3D *> &objects,
                                            const std::function<bool(TObject3D *)> &predicate);
    void OnLayoutChanged();
    int CountOwnedBy(TPresenterWindow *presenter) const;
    bool ClearContextActionByName(const QString &name);
    // The object's menu at a global position; when an entry was chosen and the user
    // confirms, the object is deleted (undoably) and the collection answered.
    TObject3DCollection *DeleteWithConfirmation(TObject3D *object, const QPoint &globalPosition);
    void RemoveAll();
    void DeleteOwnedBy(TPresenterWindow *presenter);

    TObject3D *GetCurrent() const { return m_current; }
    int GetMode() const { return m_mode; }
    const QStringList &GetNameList() const { return m_names; }
    int GetNameCursor() const { return m_nameCursor; }

public Q_SLOTS:
    virtual void ItemFinish(int type);

protected:
    // Appends an object the subclass created; refuses (destroys it, answers null) when the
    // collection is full.
    TObject3D *Append(std::unique_ptr<TObject3D> object);
    void SetNameCursor(int cursor) { m_nameCursor = cursor; }

    TObject3D *m_current = nullptr;
    int m_mode = 0;
    QFont m_font;
    int m_modified = 0;

private:
    std::vector<std::unique_ptr<TObject3D>> m_objects;
    QStringList m_names;
    int m_nameCursor = 0;
};
