// Listeners of the cloud client. A ruz::ClientDelegate overrides the callbacks it cares
// about; the client fans every callback out to its registered listeners through one
// ruz::MultiDelegate. Callbacks run on the client's completion thread (or on the sending
// thread for a request that could not start), with no client lock held: they may prepare,
// send and cancel requests. Events are valid during the call only; keep copies.
//
// Per request the order is: progress callbacks (typed, then onEvent) as samples arrive;
// then the final typed callback, the request's completion function, and onEvent.
#pragma once

#include "cloud/CloudClient.h"

#include <condition_variable>
#include <mutex>
#include <vector>

namespace ruz {

class ClientDelegate
{
public:
    virtual ~ClientDelegate() = default;
    virtual void onRegisterUserEvent(const ClientRegisterUserEvent &) {}
    virtual void onOpenSessionEvent(const ClientEvent &) {}
    virtual void onGetProjectsEvent(const ClientProjectListEvent &) {}
    virtual void onAddProjectEvent(const ClientEvent &) {}
    virtual void onRemoveProjectEvent(const ClientEvent &) {}
    virtual void onGetProjectFileEvent(const ClientProjectFileEvent &) {}
    virtual void onGetProjectFileProgressEvent(const ClientProjectFileEvent &) {}
    virtual void onAddProjectFileEvent(const ClientProjectFileEvent &) {}
    virtual void onAddProjectFileProgressEvent(const ClientProjectFileEvent &) {}
    virtual void onRemoveProjectFileEvent(const ClientProjectFileEvent &) {}
    virtual void onGetAssetListEvent(const ClientAssetListEvent &) {}
    virtual void onGetAssetFileEvent(const ClientAssetFileEvent &) {}
    virtual void onGetAssetFileProgressEvent(const ClientAssetFileEvent &) {}
    virtual void onChatGetEvent(const ClientChatGetEvent &) {}
    virtual void onAddProjectFileShareEvent(const ClientAddProjectFileShareEvent &) {}
    virtual void onAddDrillReportEvent(const ClientAddDrillReportEvent &) {}
    // Every final result and every progress report of every kind.
    virtual void onEvent(const ClientEvent &) {}
};

// Forwards each callback to every registered listener, in registration order. Several
// dispatches may run at once; a registration waits until the running dispatches have
// ended and holds new ones back meanwhile, so after RemoveDelegate returns no callback into
// that listener runs or will start. A listener may register or unregister from inside a
// callback on the same thread: that dispatch is not waited for, and the listener list it
// walks is its own copy.
class MultiDelegate : public ClientDelegate
{
public:
    void AddDelegate(ClientDelegate *listener);
    void RemoveDelegate(ClientDelegate *listener);

    void onRegisterUserEvent(const ClientRegisterUserEvent &event) override;
    void onOpenSessionEvent(const ClientEvent &event) override;
    void onGetProjectsEvent(const ClientProjectListEvent &event) override;
    void onAddProjectEvent(const ClientEvent &event) override;
    void onRemoveProjectEvent(const ClientEvent &event) override;
    void onGetProjectFileEvent(const ClientProjectFileEvent &event) override;
    void onGetProjectFileProgressEvent(const ClientProjectFileEvent &event) override;
    void onAddProjectFileEvent(const ClientProjectFileEvent &event) override;
    void onAddProjectFileProgressEvent(const ClientProjectFileEvent &event) override;
    void onRemoveProjectFileEvent(const ClientProjectFileEvent &event) override;
    void onGetAssetListEvent(const ClientAssetListEvent &event) override;
    void onGetAssetFileEvent(const ClientAssetFileEvent &event) override;
    void onGetAssetFileProgressEvent(const ClientAssetFileEvent &event) override;
    void onChatGetEvent(const ClientChatGetEvent &event) override;
    void onAddProjectFileShareEvent(const ClientAddProjectFileShareEvent &event) override;
    void onAddDrillReportEvent(const ClientAddDrillReportEvent &event) override;
    void onEvent(const ClientEvent &event) override;

private:
    template <typename Call>
    void Dispatch(Call call);
    void BeginExclusive();
    void EndExclusive();

    std::mutex m_gate;
    std::condition_variable m_writer;
    std::condition_variable m_reader;
    int m_dispatches = 0;
    bool m_exclusive = false;
    std::vector<ClientDelegate *> m_listeners;
};

} // namespace ruz
