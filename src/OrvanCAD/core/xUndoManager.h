// The undo history of the CAD side.
//
// xUndoData is one command (Undo, Redo, an added-hook that runs when the command enters an
// operation, a size estimate). An operation (xUndoStack) is a named list of (owner,
// command) entries with a view-refresh hint (0 nothing, 1 update the views, 2 re-render
// them after undo/redo). The history is a vector of operations with a cursor: those
// before the cursor are done, the others can be redone; while an operation is open the
// cursor stands on it.
//
// Opening an operation drops the redo tail and trims the oldest operations while more
// than maximum + 1 (11) exist, or while the summed size estimates exceed the budget
// (1000000) and more than the minimum (2) remain; the oldest operation of the active
// tool survives (the second oldest goes instead). While a tool is active, only
// operations after its first one can be undone. An object that goes away removes its
// commands (RemoveObject); operations left empty disappear.
//
// Deleting commands can destroy objects (a record may hold the last reference to one),
// whose destructors ask to remove their own commands. Such a request that arrives while
// the manager is deleting or running commands is queued and carried out as soon as that
// work is done, so no command survives the object it points at.
//
// After every change the listeners of IxUndoManagerEvent (through the input mode) and the
// manager's own callbacks are told.
//
// Thread safety: GUI thread only. The editing flag guards against re-entry from command
// destructors and command actions; it is not a lock.
#pragma once

#include "OrvanCAD/core/xEventInterfaces.h"
#include "OrvanCAD/core/xEventSource.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

// Marker base of the classes under which undo commands are recorded.
class xUndo
{
public:
    virtual ~xUndo() = default;
};

class xUndoData
{
public:
    virtual ~xUndoData() = default;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    // Runs once when the command enters an operation; records that perform their change
    // on recording override it.
    virtual void OnAdded() {}
    // Memory cost estimate in arbitrary units.
    virtual std::size_t Size() const { return 10; }
};

struct xUndoEntry {
    xUndo *owner = nullptr;
    std::unique_ptr<xUndoData> command;
};

class xUndoStack
{
public:
    xUndoStack(QString name, int hint, bool returnToDefaultTool)
        : name(std::move(name)), hint(hint), returnToDefaultTool(returnToDefaultTool)
    {}
    virtual ~xUndoStack() = default;

    void Append(xUndo *owner, xUndoData *command);
    void Prepend(xUndo *owner, xUndoData *command);
    bool ContainsOwner(const xUndo *owner) const;
    const QString &GetName() const { return name; }
    int GetHint() const { return hint; }
    bool GetReturnToDefaultTool() const { return returnToDefaultTool; }
    void SetReturnToDefaultTool(bool on) { returnToDefaultTool = on; }
    void RedoAll();
    void UndoAll();
    // Deletes the first entry of owner and every entry after it; true when one was found.
    bool RemoveOwner(const xUndo *owner);
    // The same from the entry holding command, undoing it first when asked.
    bool RemoveCommand(const xUndoData *command, bool undoFirst);
    // Unlinks the last entry and hands its command over (null when empty).
    xUndoData *TakeLast();
    virtual std::size_t TotalSize() const;

    std::list<xUndoEntry> entries;
    QString name;
    int hint = 0;
    bool returnToDefaultTool = false;
};
using xUndoOperation = xUndoStack;

class xUndoManager : public IxUndoManagerEvent, public xLambdaObserver
{
public:
    static constexpr std::size_t kMemoryBudget = 1000000;
    static constexpr int kMaximumOperations = 10;

    xUndoManager();
    ~xUndoManager() override;
    xUndoManager(const xUndoManager &) = delete;
    xUndoManager &operator=(const xUndoManager &) = delete;

    // Process-wide instance of the CAD context: the address of the owning pointer.
    static std::unique_ptr<xUndoManager> *Instance();
    static xUndoManager *Get() { return Instance()->get(); }

    void BeginOperation(const QString &name, int hint, bool returnToDefaultTool = false);
    // Takes the command over, adds it to the open operation and runs its added-hook.
    // Without an open operation the command's added-hook runs and the command is deleted.
    void AddUndo(xUndo *owner, xUndoData *command, bool atFront = false);
    void AddSingleUndo(xUndo *owner, xUndoData *command, const QString &name, int hint);
    void EndOperation();
    bool IsOperationOpen() const { return m_open; }
    bool ReopenLastOperation();
    xUndoData *TakeLastUndo();

    bool CanUndo() const;
    bool CanRedo() const;
    bool Undo(void *sender = nullptr);
    bool Redo(void *sender = nullptr);
    QString GetLastOperationName() const;
    QString GetNextOperationName() const;

    void Clear();
    void DiscardLastOperation();
    void NotifyChanged();
    void SetMinimumOperations(int count) { m_minimumOperations = count; }
    int GetMinimumOperations() const { return m_minimumOperations; }
    void SetSizeBudget(std::size_t budget) { m_sizeBudget = budget; }
    // Removes the commands recorded under owner (flag has no effect).
    void RemoveObject(const xUndo *owner, int flag = 0);
    void RemoveUndoData(const xUndoData *command, bool undoFirst);
    // The count of removal requests waiting for the current edit to end.
    std::size_t GetPendingRemovalCount() const { return m_pending.size(); }

    const std::vector<std::unique_ptr<xUndoStack>> &GetHistory() const { return m_operations; }
    std::size_t GetCursor() const { return m_cursor; }

private:
    // The identity of the current tool, or null without one.
    static const xUndo *ActiveToolIdentity();
    void Trim();
    void RefreshViews(int hint);
    void Tell(IxUndoManagerEvent *sender, int code);
    struct PendingRemoval {
        const xUndo *owner;
        const xUndoData *command;
        bool undoFirst;
    };
    // Queues a removal and carries out every queued one unless an edit is under way.
    void RequestRemoval(const PendingRemoval &removal);
    void ProcessPendingRemovals();
    void RemoveEntries(const PendingRemoval &removal);

    std::vector<std::unique_ptr<xUndoStack>> m_operations;
    std::size_t m_cursor = 0;
    int m_maximumOperations = kMaximumOperations;
    int m_minimumOperations = 2;
    bool m_open = false;
    std::size_t m_sizeBudget = kMemoryBudget;
    bool m_editing = false;
    std::vector<PendingRemoval> m_pending;
};
