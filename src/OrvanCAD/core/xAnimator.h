// xAnimator: plays the animations of the CAD views from one Qt timer. Every 10 ms tick
// advances each animation by 0.01 s (the interval, not the measured time, so a run
// takes the same number of ticks on a loaded machine), finishes and deletes those that
// are done, and re-renders the CAD views; the timer stops when none remain.
//
// Thread safety: GUI thread only.
#pragma once

#include <QTimer>

#include <memory>
#include <vector>

class xAnimation;

class xAnimator
{
public:
    static constexpr int kIntervalMs = 10;

    xAnimator();
    // Deletes the remaining animations without finishing them.
    ~xAnimator();
    xAnimator(const xAnimator &) = delete;
    xAnimator &operator=(const xAnimator &) = delete;

    static std::unique_ptr<xAnimator> *Instance();
    static xAnimator *Get() { return Instance()->get(); }

    // Starts the animation and takes it over; starts the timer when it is not running.
    void AddAnimation(xAnimation *animation);
    int GetCount() const { return static_cast<int>(m_animations.size()); }
    bool IsRunning() const { return m_timer.isActive(); }

private:
    void Tick();

    std::vector<std::unique_ptr<xAnimation>> m_animations;
    QTimer m_timer;
};
