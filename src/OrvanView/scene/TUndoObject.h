// TUndoObject: the root of the viewer's scene objects that take part in planning undo.
//
// The main form's undo steps call SaveUndoState before and after a change and
// RestoreUndoState with a saved slot on undo and redo. The base keeps the index of a ring
// of ten snapshot slots (-1 before the first snapshot) and the index of the object's
// current undo operation; subclasses store their snapshots per slot. The destructor tells
// the main form to refresh its undo information for the object. GUI thread only.
#pragma once

#include <QObject>

class TUndoObject : public QObject
{
    Q_OBJECT
public:
    static constexpr int kRingSize = 10;

    explicit TUndoObject(QObject *parent = nullptr);
    ~TUndoObject() override;

    // Advances the ring slot to (slot + 1) mod 10; the base stores nothing and answers -1.
    // created: the step creates the object, so its snapshot records it as deleted.
    virtual int SaveUndoState(int created = 0);
    // The base restores nothing.
    virtual int RestoreUndoState(int slot);

    int IsDeletedFlag() const { return m_deleted; }
    int GetUndoSlot() const { return m_undoSlot; }
    int GetUndoOperation() const { return m_undoOperation; }
    void SetUndoOperation(int index) { m_undoOperation = index; }

protected:
    int AdvanceUndoSlot();

    int m_deleted = 0; // 1 after the undoable delete (the object stays in its collection)

private:
    int m_undoSlot = -1;
    int m_undoOperation = -1;
};
