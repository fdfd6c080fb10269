// Runs functions on the GUI thread: at once when called there, queued from other threads.
// Created on the GUI thread; one process-wide instance (see MainThreadSignalProxy()).
#pragma once

#include <QObject>

#include <functional>

class TMainThreadSignalProxy : public QObject
{
    Q_OBJECT
public:
    explicit TMainThreadSignalProxy(QObject *parent = nullptr);

    void postEventToMainThread(std::function<void()> function);

Q_SIGNALS:
    void runQueued(std::function<void()> function);

private Q_SLOTS:
    void run(std::function<void()> function);
};

// The process-wide proxy, or null before SetMainThreadSignalProxy.
TMainThreadSignalProxy *MainThreadSignalProxy();
// Stores a new process-wide proxy, deleting the earlier one.
void SetMainThreadSignalProxy(TMainThreadSignalProxy *proxy);
