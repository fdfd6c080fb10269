// The undo history of the CAD side.
//
// xUndoData is one command (Undo, Redo, an added-hook that performs the change, a size
// estimate); an operation is a named, ordered list of (owner, command) entries with a
// view-refresh hint (0 nothing, 1 update the views, 2 re-render them after undo/redo).
// The history is a list of operations with a cursor: operations before the cursor are
// done, those after it can be redone. Opening an operation drops the redo tail. The
// history keeps at most 11 operations and, when the summed size estimates exceed the
// memory budget (1000000), drops the oldest operations down to the minimum (default 2).
//
// Thread safety: GUI thread only.
#pragma once

#include <QString>

#include <cstddef>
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
    // Runs when the command enters the history (or is applied without recording).
    virtual void Added() { Redo(); }
    virtual std::size_t GetSize() const { return 10; }
};

struct xUndoEntry {
    xUndo *owner = nullptr;
    std::unique_ptr<xUndoData> command;
};

struct xUndoOperation {
    QString name;
    int hint = 0;
    std::vector<xUndoEntry> entries;
};

class xUndoManager
{
public:
    static constexpr std::size_t kMemoryBudget = 1000000;
    static constexpr std::size_t kMaximumOperations = 11;

    xUndoManager();
    ~xUndoManager();
    xUndoManager(const xUndoManager &) = delete;
    xUndoManager &operator=(const xUndoManager &) = delete;

    // Process-wide instance of the CAD context: the address of the owning pointer.
    static std::unique_ptr<xUndoManager> *Instance();
    static xUndoManager *Get() { return Instance()->get(); }

    void BeginOperation(const QString &name, int hint, bool returnToDefaultTool = false);
    // Takes the command over, adds it to the open operation and runs its added-hook.
    // Without an open operation the command is applied and deleted.
    void AddUndo(xUndo *owner, xUndoData *command, bool atFront = false);
    void AddSingleUndo(xUndo *owner, xUndoData *command, const QString &name, int hint);
    void EndOperation();
    bool IsOperationOpen() const { return m_open; }

    bool CanUndo() const;
    bool CanRedo() const;
    bool Undo(void *sender = nullptr);
    bool Redo(void *sender = nullptr);
    QString GetLastOperationName() const;
    QString GetNextOperationName() const;

    void Clear();
    void SetMinimumOperations(int count) { m_minimumOperations = count; }
    int GetMinimumOperations() const { return m_minimumOperations; }

    const std::vector<std::unique_ptr<xUndoOperation>> &GetHistory() const { return m_history; }
    std::size_t GetCursor() const { return m_cursor; }

private:
    void Trim();
    void RefreshViews(int hint);
    void NotifyHistory(int code, void *sender);

    std::vector<std::unique_ptr<xUndoOperation>> m_history;
    std::size_t m_cursor = 0; // number of done operations
    bool m_open = false;
    int m_minimumOperations = 2;
};
