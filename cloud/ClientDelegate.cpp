#include "cloud/ClientDelegate.h"

#include <algorithm>

namespace ruz {

namespace {

// The multi-delegates whose dispatch runs on this thread, innermost last.
thread_local std::vector<const MultiDelegate *> t_dispatching;

bool dispatchingHere(const MultiDelegate *delegate)
{
    return std::find(t_dispatching.begin(), t_dispatching.end(), delegate) != t_dispatching.end();
}

} // namespace

template <typename Call>
void MultiDelegate::Dispatch(Call call)
{
    std::vector<ClientDelegate *> listeners;
    {
        std::unique_lock<std::mutex> lock(m_gate);
        if (!dispatchingHere(this)) // a nested dispatch must not wait for a registration waiting for it
            m_reader.wait(lock, [this] { return !m_exclusive; });
        ++m_dispatches;
        listeners = m_listeners;
    }
    t_dispatching.push_back(this);
    struct Leave {
        MultiDelegate *self;
        ~Leave()
        {
            t_dispatching.pop_back();
            std::lock_guard<std::mutex> lock(self->m_gate);
            if (--self->m_dispatches == 0 && self->m_exclusive)
                self->m_writer.notify_all();
        }
    } leave{this};
    for (ClientDelegate *listener : listeners)
        call(listener);
}

void MultiDelegate::BeginExclusive()
{
    std::unique_lock<std::mutex> lock(m_gate);
    m_reader.wait(lock, [this] { return !m_exclusive; });
    m_exclusive = true;
    m_writer.wait(lock, [this] { return m_dispatches == 0; });
}

void MultiDelegate::EndExclusive()
{
    {
        std::lock_guard<std::mutex> lock(m_gate);
        m_exclusive = false;
    }
    m_reader.notify_all();
}

void MultiDelegate::AddDelegate(ClientDelegate *listener)
{
    if (dispatchingHere(this)) {
        // From inside a callback: the running dispatch walks its own copy of the list.
        std::lock_guard<std::mutex> lock(m_gate);
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
            m_listeners.push_back(listener);
        return;
    }
    BeginExclusive();
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
    EndExclusive();
}

void MultiDelegate::RemoveDelegate(ClientDelegate *listener)
{
    if (dispatchingHere(this)) {
        std::lock_guard<std::mutex> lock(m_gate);
        const auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
        if (found != m_listeners.end())
            m_listeners.erase(found);
        return;
    }
    BeginExclusive();
    const auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (found != m_listeners.end())
        m_listeners.erase(found);
    EndExclusive();
}

void MultiDelegate::onOpenSessionEvent(const ClientEvent &event)
{
    Dispatch([&](ClientDelegate *listener) { listener->onOpenSessionEvent(event); });
}

void MultiDelegate::onGetProjectsEvent(const ClientProjectListEvent &event)
{
    Dispatch([&](ClientDelegate *listener) { listener->onGetProjectsEvent(event); });
}

void MultiDelegate::onAddProjectEvent(const ClientEvent &event)
{
    Dispatch([&](ClientDelegate *listener) { listener->onAddProjectEvent(event); });
}

void MultiDelegate::onGetProjectFileEvent(const ClientProjectFileEvent &event)
{
    Dispatch([&](ClientDelegate *listener) { listener->onGetProjectFileEvent(event); });
}

void MultiDelegate::onGetProjectFileProgressEvent(const ClientProjectFileEvent &event)
{
    Dispatch([&](ClientDelegate *listener) { listener->onGetProjectFileProgressEvent(event); });
}

void MultiDelegate::onAddProjectFileEvent(const ClientProjectFileEvent &event)
{
    Dispatch([&](ClientDelegate *listener) { listener->onAddProjectFileEvent(event); });
}

void MultiDelegate::onAddProjectFileProgressEvent(const ClientProjectFileEvent &event)
{
    Dispatch([&](ClientDelegate *listener) { listener->onAddProjectFileProgressEvent(event); });
}

void MultiDelegate::onRemoveProjectFileEvent(const ClientProjectFileEvent &event)
{
    Dispatch([&](ClientDelegate *listener) { listener->onRemoveProjectFileEvent(event); });
}

void MultiDelegate::onRegisterUserEvent(const ClientRegisterUserEvent &event)
{
    Dispatch([&](ClientDelegate *listener) { listener->onRegisterUserEvent(event); });
}

void MultiDelegate::onRemoveProjectEvent(const ClientEvent &event)
{
    Dispatch([&](ClientDelegate *listener) { listener->onRemoveProjectEvent(event); });
}

void MultiDelegate::onGetAssetListEvent(const ClientAssetListEvent &event)
{
    Dispatch([&](ClientDelegate *listener) { listener->onGetAssetListEvent(event); });
}

void MultiDelegate::onChatGetEvent(const ClientChatGetEvent &event)
{
    Dispatch([&](ClientDelegate *listener) { listener->onChatGetEvent(event); });
}

void MultiDelegate::onAddProjectFileShareEvent(const ClientAddProjectFileShareEvent &event)
{
    Dispatch([&](ClientDelegate *listener) { listener->onAddProjectFileShareEvent(event); });
}

void MultiDelegate::onAddDrillReportEvent(const ClientAddDrillReportEvent &event)
{
    Dispatch([&](ClientDelegate *listener) { listener->onAddDrillReportEvent(event); });
}

void MultiDelegate::onGetAssetFileEvent(const ClientAssetFileEvent &event)
{
    Dispatch([&](ClientDelegate *listener) { listener->onGetAssetFileEvent(event); });
}

void MultiDelegate::onGetAssetFileProgressEvent(const ClientAssetFileEvent &event)
{
    Dispatch([&](ClientDelegate *listener) { listener->onGetAssetFileProgressEvent(event); });
}

void MultiDelegate::onEvent(const ClientEvent &event)
{
    Dispatch([&](ClientDelegate *listener) { listener->onEvent(event); });
}

} // namespace ruz
