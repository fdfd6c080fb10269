#include "OrvanCAD/core/xUndoManager.h"

#include "OrvanCAD/core/xDocumentState.h"
#include "OrvanCAD/core/xInputMode.h"
#include "OrvanCAD/core/xWidget.h"

#include <algorithm>

// ---------------------------------------------------------------- xUndoStack

void xUndoStack::Append(xUndo *owner, xUndoData *command)
{
    entries.push_back(xUndoEntry{owner, std::unique_ptr<xUndoData>(command)});
    command->OnAdded();
}

void xUndoStack::Prepend(xUndo *owner, xUndoData *command)
{
    entries.push_front(xUndoEntry{owner, std::unique_ptr<xUndoData>(command)});
    command->OnAdded();
}

bool xUndoStack::ContainsOwner(const xUndo *owner) const
{
    return std::any_of(entries.begin(), entries.end(), [owner](const xUndoEntry &e) { return e.owner == owner; });
}

void xUndoStack::RedoAll()
{
    for (xUndoEntry &entry : entries)
        entry.command->Redo();
}

void xUndoStack::UndoAll()
{
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        it->command->Undo();
}

bool xUndoStack::RemoveOwner(const xUndo *owner)
{
    auto it = std::find_if(entries.begin(), entries.end(), [owner](const xUndoEntry &e) { return e.owner == owner; });
    if (it == entries.end())
        return false;
    entries.erase(it, entries.end());
    return true;
}

bool xUndoStack::RemoveCommand(const xUndoData *command, bool undoFirst)
{
    auto it = std::find_if(entries.begin(), entries.end(),
                           [command](const xUndoEntry &e) { return e.command.get() == command; });
    if (it == entries.end())
        return false;
    if (undoFirst)
        it->command->Undo();
    entries.erase(it, entries.end());
    return true;
}

xUndoData *xUndoStack::TakeLast()
{
    if (entries.empty())
        return nullptr;
    xUndoData *command = entries.back().command.release();
    entries.pop_back();
    return command;
}

std::size_t xUndoStack::TotalSize() const
{
    std::size_t total = 0;
    for (const xUndoEntry &entry : entries)
        total += entry.command->Size();
    return total;
}

// ---------------------------------------------------------------- xUndoManager

xUndoManager::xUndoManager()
{
    Clear();
}

xUndoManager::~xUndoManager()
{
    Clear();
}

std::unique_ptr<xUndoManager> *xUndoManager::Instance()
{
    static std::unique_ptr<xUndoManager> instance;
    return &instance;
}

const xUndo *xUndoManager::ActiveToolIdentity()
{
    xInputMode *input = xInputMode::Get();
    if (!input)
        return nullptr;
    xWidget *tool = input->GetCurrentToolRef().get();
    return tool ? tool->GetUndoIdentity() : nullptr;
}

void xUndoManager::Tell(IxUndoManagerEvent *sender, int code)
{
    if (xInputMode *input = xInputMode::Get())
        input->xUndoManagerEventSource::Notify(sender, &IxUndoManagerEvent::OnUndoHistoryChanged, code);
    NotifyCallbacks();
}

void xUndoManager::Trim()
{
    const xUndo *tool = ActiveToolIdentity();
    auto totalSize = [this] {
        std::size_t total = 0;
        for (const auto &operation : m_operations)
            total += operation->TotalSize();
        return total;
    };
    const std::size_t maximum = static_cast<std::size_t>(m_maximumOperations + 1);
    const std::size_t minimum = static_cast<std::size_t>(std::max(m_minimumOperations, 0));
    while (m_operations.size() > maximum || (totalSize() > m_sizeBudget && m_operations.size() > minimum)) {
        std::size_t victim = 0;
        if (tool && m_operations.size() > 1 && m_operations.front()->ContainsOwner(tool))
            victim = 1; // keep the operation that opened the active tool's work
        std::unique_ptr<xUndoStack> removed = std::move(m_operations[victim]);
        m_operations.erase(m_operations.begin() + static_cast<std::ptrdiff_t>(victim));
        if (m_cursor > victim)
            --m_cursor;
        removed.reset();
    }
}

void xUndoManager::BeginOperation(const QString &name, int hint, bool returnToDefaultTool)
{
    m_editing = true;
    if (m_cursor < m_operations.size()) {
        std::vector<std::unique_ptr<xUndoStack>> tail;
        for (std::size_t i = m_cursor; i < m_operations.size(); ++i)
            tail.push_back(std::move(m_operations[i]));
        m_operations.resize(m_cursor);
        tail.clear();
    }
    m_open = false;
    Trim();
    m_editing = false;
    ProcessPendingRemovals();
    m_operations.push_back(std::make_unique<xUndoStack>(name, hint, returnToDefaultTool));
    m_cursor = m_operations.size() - 1;
    m_open = true;
}

void xUndoManager::AddUndo(xUndo *owner, xUndoData *command, bool atFront)
{
    if (!command)
        return;
    if (!m_open) {
        // No operation to hold it: the change is made and not recorded.
        std::unique_ptr<xUndoData> owned(command);
        owned->OnAdded();
        return;
    }
    xUndoStack &operation = *m_operations[m_cursor];
    if (atFront)
        operation.Prepend(owner, command);
    else
        operation.Append(owner, command);
}

void xUndoManager::AddSingleUndo(xUndo *owner, xUndoData *command, const QString &name, int hint)
{
    BeginOperation(name, hint, false);
    AddUndo(owner, command, false);
    EndOperation();
}

void xUndoManager::EndOperation()
{
    if (!m_open)
        return;
    m_cursor = std::min(m_cursor + 1, m_operations.size());
    m_open = false;
    if (xInputMode *input = xInputMode::Get())
        input->xUndoManagerEventSource::Notify(nullptr, &IxUndoManagerEvent::OnUndoOperationEnded);
    NotifyCallbacks();
}

bool xUndoManager::ReopenLastOperation()
{
    if (m_open || !CanUndo())
        return false;
    --m_cursor;
    m_open = true;
    return true;
}

xUndoData *xUndoManager::TakeLastUndo()
{
    if (!m_open || m_cursor >= m_operations.size())
        return nullptr;
    return m_operations[m_cursor]->TakeLast();
}

bool xUndoManager::CanUndo() const
{
    if (m_open || m_operations.empty() || m_cursor == 0)
        return false;
    if (const xUndo *tool = ActiveToolIdentity()) {
        for (std::size_t i = 0; i < m_operations.size(); ++i)
            if (m_operations[i]->ContainsOwner(tool))
                return i + 2 <= m_cursor;
        return false;
    }
    return true;
}

bool xUndoManager::CanRedo() const
{
    return !m_open && !m_operations.empty() && m_cursor < m_operations.size();
}

bool xUndoManager::Undo(void *sender)
{
    if (!CanUndo())
        return false;
    --m_cursor;
    xUndoStack &operation = *m_operations[m_cursor];
    if (operation.GetReturnToDefaultTool()) {
        operation.SetReturnToDefaultTool(false);
        if (xInputMode *input = xInputMode::Get())
            input->StartTool(1, nullptr, false, nullptr);
    }
    // Commands may release objects while they run: their removals wait for the loop's end.
    const int hint = operation.GetHint();
    const bool editing = m_editing;
    m_editing = true;
    operation.UndoAll();
    m_editing = editing;
    ProcessPendingRemovals(); // may delete the operation
    RefreshViews(hint);
    Tell(static_cast<IxUndoManagerEvent *>(sender), 1);
    return true;
}

bool xUndoManager::Redo(void *sender)
{
    if (!CanRedo())
        return false;
    xUndoStack *operation = m_operations[m_cursor].get();
    const int hint = operation->GetHint();
    const bool editing = m_editing;
    m_editing = true;
    operation->RedoAll();
    m_editing = editing;
    ++m_cursor;
    ProcessPendingRemovals();
    RefreshViews(hint);
    Tell(static_cast<IxUndoManagerEvent *>(sender), 2);
    return true;
}

QString xUndoManager::GetLastOperationName() const
{
    return CanUndo() ? m_operations[m_cursor - 1]->GetName() : QString();
}

QString xUndoManager::GetNextOperationName() const
{
    return !m_operations.empty() && m_cursor < m_operations.size() ? m_operations[m_cursor]->GetName() : QString();
}

void xUndoManager::Clear()
{
    m_editing = true;
    std::vector<std::unique_ptr<xUndoStack>> old;
    old.swap(m_operations);
    old.clear();
    m_editing = false;
    m_cursor = 0;
    m_open = false;
    ProcessPendingRemovals();
    Tell(this, 0);
}

void xUndoManager::DiscardLastOperation()
{
    std::size_t index;
    if (m_open)
        index = m_cursor;
    else if (m_cursor > 0)
        index = m_cursor - 1;
    else
        return;
    if (index >= m_operations.size())
        return;
    m_editing = true;
    std::unique_ptr<xUndoStack> removed = std::move(m_operations[index]);
    m_operations.erase(m_operations.begin() + static_cast<std::ptrdiff_t>(index));
    removed.reset();
    m_editing = false;
    m_cursor = m_operations.size();
    m_open = false;
    ProcessPendingRemovals();
    Tell(this, 0);
}

void xUndoManager::NotifyChanged()
{
    Tell(this, 0);
}

void xUndoManager::RequestRemoval(const PendingRemoval &removal)
{
    m_pending.push_back(removal);
    ProcessPendingRemovals();
}

void xUndoManager::ProcessPendingRemovals()
{
    // Removals that destroy objects queue further removals; they are taken in turn here.
    while (!m_editing && !m_pending.empty()) {
        const PendingRemoval removal = m_pending.front();
        m_pending.erase(m_pending.begin());
        RemoveEntries(removal);
    }
}

void xUndoManager::RemoveEntries(const PendingRemoval &removal)
{
    if (m_operations.empty())
        return;
    m_editing = true;
    for (auto &operation : m_operations) {
        if (!operation)
            continue;
        if (removal.command)
            operation->RemoveCommand(removal.command, removal.undoFirst);
        else
            operation->RemoveOwner(removal.owner);
    }
    m_editing = false;

    const std::size_t oldCursor = m_cursor;
    std::size_t keptBeforeCursor = 0;
    std::vector<std::unique_ptr<xUndoStack>> kept;
    for (std::size_t i = 0; i < m_operations.size(); ++i) {
        std::unique_ptr<xUndoStack> &operation = m_operations[i];
        const bool isOpen = m_open && i == oldCursor;
        if (!isOpen && (!operation || operation->entries.empty()))
            continue;
        if (!isOpen && i < oldCursor)
            ++keptBeforeCursor;
        kept.push_back(std::move(operation));
    }
    m_operations.swap(kept);
    m_cursor = keptBeforeCursor;
    NotifyChanged();
}

void xUndoManager::RemoveObject(const xUndo *owner, int)
{
    if (owner)
        RequestRemoval({owner, nullptr, false});
}

void xUndoManager::RemoveUndoData(const xUndoData *command, bool undoFirst)
{
    if (command)
        RequestRemoval({nullptr, command, undoFirst});
}

void xUndoManager::RefreshViews(int hint)
{
    if (hint != 1 && hint != 2)
        return;
    if (xDocumentState *state = xDocumentState::Get()) {
        if (hint == 1)
            state->UpdateViews(false, nullptr);
        else
            state->RenderViews(nullptr);
    }
    if (xInputMode *input = xInputMode::Get())
        input->xViewEnterSource::Notify(nullptr, &IxViewEnterEvent::OnViewEnter);
}
