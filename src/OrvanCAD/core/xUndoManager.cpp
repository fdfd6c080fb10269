#include "OrvanCAD/core/xUndoManager.h"

#include "OrvanCAD/core/xDocumentState.h"
#include "OrvanCAD/core/xInputMode.h"

#include <algorithm>

xUndoManager::xUndoManager() = default;
xUndoManager::~xUndoManager() = default;

std::unique_ptr<xUndoManager> *xUndoManager::Instance()
{
    static std::unique_ptr<xUndoManager> instance;
    return &instance;
}

void xUndoManager::BeginOperation(const QString &name, int hint, bool /*returnToDefaultTool*/)
{
    if (m_open)
        EndOperation();
    m_history.resize(m_cursor); // drop the redo tail
    auto operation = std::make_unique<xUndoOperation>();
    operation->name = name;
    operation->hint = hint;
    m_history.push_back(std::move(operation));
    m_open = true;
}

void xUndoManager::AddUndo(xUndo *owner, xUndoData *command, bool atFront)
{
    std::unique_ptr<xUndoData> owned(command);
    if (!owned)
        return;
    if (!m_open) {
        owned->Added();
        return;
    }
    xUndoOperation &operation = *m_history.back();
    xUndoEntry entry{owner, std::move(owned)};
    xUndoData *added = entry.command.get();
    if (atFront)
        operation.entries.insert(operation.entries.begin(), std::move(entry));
    else
        operation.entries.push_back(std::move(entry));
    added->Added();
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
    m_open = false;
    m_cursor = m_history.size();
    Trim();
    if (xInputMode *input = xInputMode::Get())
        input->xUndoManagerEventSource::Notify(nullptr, &IxUndoManagerEvent::OnUndoOperationEnded);
    NotifyHistory(0, nullptr);
}

bool xUndoManager::CanUndo() const
{
    return !m_open && m_cursor > 0;
}

bool xUndoManager::CanRedo() const
{
    return !m_open && m_cursor < m_history.size();
}

bool xUndoManager::Undo(void *sender)
{
    if (!CanUndo())
        return false;
    xUndoOperation &operation = *m_history[m_cursor - 1];
    for (auto it = operation.entries.rbegin(); it != operation.entries.rend(); ++it)
        it->command->Undo();
    --m_cursor;
    RefreshViews(operation.hint);
    NotifyHistory(1, sender);
    return true;
}

bool xUndoManager::Redo(void *sender)
{
    if (!CanRedo())
        return false;
    xUndoOperation &operation = *m_history[m_cursor];
    for (xUndoEntry &entry : operation.entries)
        entry.command->Redo();
    ++m_cursor;
    RefreshViews(operation.hint);
    NotifyHistory(2, sender);
    return true;
}

QString xUndoManager::GetLastOperationName() const
{
    return CanUndo() ? m_history[m_cursor - 1]->name : QString();
}

QString xUndoManager::GetNextOperationName() const
{
    return m_cursor < m_history.size() ? m_history[m_cursor]->name : QString();
}

void xUndoManager::Clear()
{
    m_history.clear();
    m_cursor = 0;
    m_open = false;
    NotifyHistory(0, this);
}

void xUndoManager::Trim()
{
    auto totalSize = [this] {
        std::size_t total = 0;
        for (const auto &operation : m_history)
            for (const xUndoEntry &entry : operation->entries)
                total += entry.command->GetSize();
        return total;
    };
    const std::size_t minimum = static_cast<std::size_t>(std::max(m_minimumOperations, 0));
    while (m_cursor > 0 && (m_history.size() > kMaximumOperations ||
                            (m_history.size() > minimum && totalSize() > kMemoryBudget))) {
        m_history.erase(m_history.begin());
        --m_cursor;
    }
}

void xUndoManager::RefreshViews(int hint)
{
    xDocumentState *state = xDocumentState::Get();
    if (!state || hint == 0)
        return;
    if (hint == 1)
        state->UpdateViews(false, nullptr);
    else
        state->RenderViews(nullptr);
    if (xInputMode *input = xInputMode::Get())
        input->xViewEnterSource::Notify(nullptr, &IxViewEnterEvent::OnViewEnter);
}

void xUndoManager::NotifyHistory(int code, void *sender)
{
    if (xInputMode *input = xInputMode::Get())
        input->xUndoManagerEventSource::Notify(static_cast<IxUndoManagerEvent *>(sender),
                                               &IxUndoManagerEvent::OnUndoHistoryChanged, code);
}
