#include "OrvanCAD/core/xLambdaExecuteTimer.h"

#include <QTimer>

xLambdaExecuteTimer::xLambdaExecuteTimer() : m_timer(std::make_unique<QTimer>())
{
    m_timer->setSingleShot(true);
    QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(), [this] { OnTimeout(); });
}

xLambdaExecuteTimer::~xLambdaExecuteTimer()
{
    m_timer->stop();
}

std::unique_ptr<xLambdaExecuteTimer> *xLambdaExecuteTimer::Instance()
{
    static std::unique_ptr<xLambdaExecuteTimer> instance;
    return &instance;
}

void xLambdaExecuteTimer::Execute(std::function<void()> function, int msec)
{
    bool expected = false;
    if (!m_pending.compare_exchange_strong(expected, true))
        return; // a request is pending or running: drop this one
    m_function = std::move(function);
    m_timer->start(msec);
}

void xLambdaExecuteTimer::OnTimeout()
{
    m_timer->stop();
    // Back to idle on every way out, also when the function throws.
    struct IdleAgain {
        xLambdaExecuteTimer *timer;
        ~IdleAgain()
        {
            timer->m_function = nullptr;
            timer->m_pending.store(false);
        }
    } idleAgain{this};
    if (m_function)
        m_function();
}
