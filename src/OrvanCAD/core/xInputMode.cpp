#include "OrvanCAD/core/xInputMode.h"

#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xDocumentState.h"
#include "OrvanCAD/core/xObject.h"
#include "OrvanCAD/core/xToolTable.h"
#include "OrvanCAD/core/xWidget.h"

#include <QHash>
#include <QObject>

#include <algorithm>

namespace {
namespace input_mode_detail {

QHash<QString, xInputMode::ToolDataFactory> &ToolDataFactories()
{
    static QHash<QString, xInputMode::ToolDataFactory> factories;
    return factories;
}

// Calls the document's busy-cursor services; Close restores early (before a message).
class BusyScope
{
public:
    BusyScope()
    {
        if (xDocument *document = xDocument::Instance(); document && document->Services().SetBusyCursor)
            document->Services().SetBusyCursor();
    }
    ~BusyScope() { Close(); }
    void Close()
    {
        if (m_closed)
            return;
        m_closed = true;
        if (xDocument *document = xDocument::Instance(); document && document->Services().RestoreCursor)
            document->Services().RestoreCursor();
    }

private:
    bool m_closed = false;
};

// Releases the tool guard on every way out of a start.
struct GuardRelease {
    std::atomic<bool> &guard;
    ~GuardRelease() { guard.store(false); }
};

} // namespace input_mode_detail
} // namespace

xInputMode::xInputMode()
{
    m_suspendedTools.reserve(8);
}

xInputMode::~xInputMode()
{
    for (auto &entry : m_suspendedTools)
        delete entry.second;
    m_suspendedTools.clear();
    m_activeRenderItems.clear();
    m_pendingRenderItems.clear();
    m_pickWidget.reset();
    m_currentTool.reset();
    m_cursorWidget.reset();
}

std::unique_ptr<xInputMode> *xInputMode::Instance()
{
    static std::unique_ptr<xInputMode> instance;
    return &instance;
}

QString xInputMode::GetCurrentToolName()
{
    xInputMode *input = Get();
    return input && input->m_currentTool ? input->m_currentTool->GetName() : QString();
}

bool xInputMode::TryLockTools()
{
    bool expected = false;
    return m_toolGuard.compare_exchange_strong(expected, true);
}

void xInputMode::UnlockTools()
{
    m_toolGuard.store(false);
}

bool xInputMode::StartTool(int toolId, xObject *argument, bool render, IxToolChangeEvent *sender)
{
    using namespace input_mode_detail;
    if (!TryLockTools())
        return false; // another start in progress or tool code holds the tools
    GuardRelease release{m_toolGuard};
    BusyScope busy;
    if (toolId == m_currentToolId)
        return false;

    const TTool previous = m_currentToolId;
    const TTool requested = static_cast<TTool>(toolId);
    m_currentToolId = requested;
    xToolChangeEventSource::Notify(sender, &IxToolChangeEvent::OnToolChanging, requested, previous);

    m_activeRenderItems.clear();
    if (m_currentTool) {
        if (std::find(m_keepAliveIds.begin(), m_keepAliveIds.end(), previous) != m_keepAliveIds.end()) {
            xWidget *&slot = m_suspendedTools[previous];
            delete slot;
            slot = m_currentTool.release();
        } else {
            m_currentTool.reset();
        }
    }
    m_endRequested = false;
    for (auto &item : m_pendingRenderItems)
        m_activeRenderItems.push_back(std::move(item));
    m_pendingRenderItems.clear();

    // Preconditions and construction (the tool-id table).
    if (xToolTable::HasTool(toolId)) {
        QString message;
        xToolTable::SetArgumentProperties(toolId, argument);
        const auto suspended = m_suspendedTools.find(toolId);
        if (suspended != m_suspendedTools.end()) {
            m_currentTool.reset(suspended->second);
            m_suspendedTools.erase(toolId);
        } else if (!xToolTable::TestPrecondition(toolId, argument, message)) {
            m_currentToolId = ToolNone;
            if (!message.isEmpty()) {
                busy.Close();
                xDocument *document = xDocument::Instance();
                if (document && document->Services().AskQuestion)
                    document->Services().AskQuestion(message, QObject::tr("Error"), false, false);
            }
        } else {
            m_currentTool = xToolTable::Create(xToolTable::ArgumentsFor(toolId, argument));
        }
        if (toolId == ToolCollection && m_currentToolId == ToolCollection)
            if (xToolCollection *collection = GetToolCollection(false))
                collection->AddTool(1, argument);
    }

    const TTool current = m_currentToolId;
    NotifyCallbacks(current, previous);
    xToolChangeEventSource::Notify(sender, &IxToolChangeEvent::OnToolChanged, current, previous);
    xToolChangeEventSource::Notify(sender, &IxToolChangeEvent::OnToolChangeFinished, current, previous);

    if (render)
        if (xDocumentState *state = xDocumentState::Get())
            state->UpdateViews(false, nullptr);
    return current != previous && current == requested;
}

bool xInputMode::EndTool(bool render, IxToolChangeEvent *sender)
{
    return StartTool(ToolNone, nullptr, render, sender);
}

bool xInputMode::EndToolIfRequested()
{
    return m_endRequested ? EndTool(true, nullptr) : false;
}

void xInputMode::SetPickWidget(xWidget *pick)
{
    if (pick == m_pickWidget.get())
        return;
    std::unique_ptr<xWidget> old = std::move(m_pickWidget);
    m_pickWidget.reset(pick);
}

void xInputMode::SetCursorWidget(xWidget *cursor)
{
    if (cursor == m_cursorWidget.get())
        return;
    std::unique_ptr<xWidget> old = std::move(m_cursorWidget);
    m_cursorWidget.reset(cursor);
}

void xInputMode::SetPendingRenderItems(std::vector<std::unique_ptr<xRenderProperty>> &items)
{
    m_pendingRenderItems.clear();
    for (auto &item : items)
        m_pendingRenderItems.push_back(std::move(item));
    items.clear();
}

xToolCollection *xInputMode::GetToolCollection(bool includeSuspended)
{
    if (m_currentTool)
        if (xToolCollection *collection = m_currentTool->AsToolCollection())
            return collection;
    if (includeSuspended)
        for (auto &entry : m_suspendedTools)
            if (xToolCollection *collection = entry.second ? entry.second->AsToolCollection() : nullptr)
                return collection;
    return nullptr;
}

bool xInputMode::HasCurrentToolData() const
{
    return m_toolData.count(m_currentToolId) != 0;
}

xSerialize *xInputMode::GetCurrentToolData() const
{
    const auto it = m_toolData.find(m_currentToolId);
    return it == m_toolData.end() ? nullptr : it->second.get();
}

void xInputMode::SetToolData(int toolId, std::unique_ptr<xSerialize> data)
{
    m_toolData.erase(toolId);
    m_toolData[toolId] = std::move(data);
}

void xInputMode::RemoveToolData(int toolId)
{
    m_toolData.erase(toolId);
}

void xInputMode::StoreCurrentToolData()
{
    if (m_currentToolId == ToolNone)
        return;
    std::unique_ptr<xSerialize> &slot = m_toolData[m_currentToolId];
    slot.reset();
    if (m_currentTool)
        slot = m_currentTool->GetToolState();
}

void xInputMode::ClearTools()
{
    for (auto &entry : m_suspendedTools)
        delete entry.second;
    m_suspendedTools.clear();
    m_activeRenderItems.clear();
    m_pickWidget.reset();
    m_currentTool.reset();
    m_cursorWidget.reset();
    m_toolData.clear();
    m_currentToolId = ToolNone;
}

void xInputMode::RegisterToolDataFactory(const QString &tag, ToolDataFactory factory)
{
    input_mode_detail::ToolDataFactories().insert(tag, std::move(factory));
}

QDomElement xInputMode::Write(QDomDocument &document, QDomElement &parent, xSaveProject *context)
{
    QDomElement element = document.createElement(QStringLiteral("InputMode"));
    parent.appendChild(element);
    for (const auto &[id, data] : m_toolData) {
        if (!data)
            continue;
        QDomElement written = data->Write(document, element, context);
        written.setAttribute(QStringLiteral("Tool"), QString::number(id));
    }
    return element;
}

std::unique_ptr<xSerialize> xInputMode::ReadToolData(const QDomElement &element, xLoadProject *context, int &toolId)
{
    const QString tag = element.tagName();
    if (tag != QLatin1String("BoneSegmentation") && tag != QLatin1String("ToothSegmentation"))
        return nullptr;
    const ToolDataFactory factory = input_mode_detail::ToolDataFactories().value(tag);
    if (!factory)
        return nullptr; // no state class registered for this tag
    std::unique_ptr<xSerialize> data = factory();
    if (!ReadChildren(data.get(), element, context, false))
        return nullptr;
    bool ok = false;
    toolId = element.attribute(QStringLiteral("Tool")).toInt(&ok);
    if (!ok)
        toolId = 0;
    return data;
}

bool xInputMode::Read(const QDomElement &element, xLoadProject *context)
{
    int id = 0;
    std::unique_ptr<xSerialize> data = ReadToolData(element, context, id);
    if (!data)
        return false;
    SetToolData(id, std::move(data));
    return true;
}
