#include "cloud/TMainThreadSignalProxy.h"

#include <QThread>

#include <atomic>

Q_DECLARE_METATYPE(std::function<void()>)

namespace {
std::atomic<TMainThreadSignalProxy *> g_proxy{nullptr};
}

TMainThreadSignalProxy::TMainThreadSignalProxy(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<std::function<void()>>();
    connect(this, &TMainThreadSignalProxy::runQueued, this, &TMainThreadSignalProxy::run, Qt::QueuedConnection);
}

void TMainThreadSignalProxy::postEventToMainThread(std::function<void()> function)
{
    if (QThread::currentThread() == thread())
        function();
    else
        Q_EMIT runQueued(std::move(function));
}

void TMainThreadSignalProxy::run(std::function<void()> function)
{
    if (function)
        function();
}

TMainThreadSignalProxy *MainThreadSignalProxy()
{
    return g_proxy.load();
}

void SetMainThreadSignalProxy(TMainThreadSignalProxy *proxy)
{
    delete g_proxy.exchange(proxy);
}
