// xLambdaExecuteTimer: runs a stored function once, a given delay after it was requested,
// on the GUI thread; a burst of requests collapses into the first one.
//
// A request is accepted only while none is pending: it stores the function and starts a
// single-shot timer. Every request until that function has run (including requests made
// from inside it) is dropped, neither queued nor merged. The pending state is an atomic
// flag, so a request from the running function is refused rather than deadlocking.
//
// Thread safety: GUI thread only (the timer lives there).
#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

class QTimer;

class xLambdaExecuteTimer
{
public:
    xLambdaExecuteTimer();
    virtual ~xLambdaExecuteTimer();
    xLambdaExecuteTimer(const xLambdaExecuteTimer &) = delete;
    xLambdaExecuteTimer &operator=(const xLambdaExecuteTimer &) = delete;

    // Process-wide instance of the CAD context (null outside a CAD layout); the address of
    // the owning pointer, so callers test it and the context can replace it.
    static std::unique_ptr<xLambdaExecuteTimer> *Instance();

    void Execute(std::function<void()> function, int msec);
    bool IsPending() const { return m_pending.load(); }

private:
    void OnTimeout();

    std::unique_ptr<QTimer> m_timer;
    std::function<void()> m_function;
    std::atomic<bool> m_pending{false};
};
