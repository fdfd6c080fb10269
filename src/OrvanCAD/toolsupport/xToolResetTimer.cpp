#include "OrvanCAD/toolsupport/xToolResetTimer.h"

#include "OrvanCAD/core/xInputMode.h"

#include <QTimer>

xToolResetTimer::xToolResetTimer() : m_timer(std::make_unique<QTimer>())
{
    QTimer *timer = m_timer.get();
    QObject::connect(timer, &QTimer::timeout, timer, [timer]() {
        timer->stop();
        if (xInputMode *input = xInputMode::Get())
            input->StartTool(1, nullptr, true, nullptr); // may delete this object: nothing follows
    });
}

xToolResetTimer::~xToolResetTimer() = default;

void xToolResetTimer::Start(int msec)
{
    m_timer->start(msec);
}

bool xToolResetTimer::IsPending() const
{
    return m_timer->isActive();
}
