// xToolResetTimer: lets a tool that finds nothing to work on hand control back to the
// default tool (id 1) a moment after it started, outside the call that started it.
//
// The switch destroys the tool and with it this object, so the timeout handler does
// nothing after it. Destroying the object first cancels a pending switch.
//
// Thread safety: GUI thread only.
#pragma once

#include <memory>

class QTimer;

class xToolResetTimer
{
public:
    xToolResetTimer();
    virtual ~xToolResetTimer();
    xToolResetTimer(const xToolResetTimer &) = delete;
    xToolResetTimer &operator=(const xToolResetTimer &) = delete;

    // Starts (or restarts) the countdown; one switch follows however often it is started.
    void Start(int msec);
    bool IsPending() const;

private:
    std::unique_ptr<QTimer> m_timer;
};
