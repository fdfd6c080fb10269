#include "OrvanCAD/core/xCADEnvironmentObjects.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

ComponentColorMap::ComponentColorMap() = default;

std::unique_ptr<ComponentColorMap> *ComponentColorMap::Instance()
{
    static std::unique_ptr<ComponentColorMap> instance;
    return &instance;
}

const std::array<std::array<int, 3>, 9> &ComponentColorMap::Points()
{
    static const std::array<std::array<int, 3>, 9> points = {{{250, 128, 114},
                                                              {189, 252, 201},
                                                              {51, 161, 201},
                                                              {62, 165, 99},
                                                              {255, 125, 64},
                                                              {135, 38, 87},
                                                              {227, 207, 87},
                                                              {255, 99, 71},
                                                              {245, 222, 179}}};
    return points;
}

std::array<double, 3> ComponentColorMap::GetColor(double x) const
{
    const double position = std::clamp(x, 0.0, 1.0) * 8.0;
    const int lower = std::min(static_cast<int>(std::floor(position)), 7);
    const double t = position - lower;
    std::array<double, 3> color;
    for (int c = 0; c < 3; ++c)
        color[c] = ((1.0 - t) * Points()[lower][c] + t * Points()[lower + 1][c]) / 255.0;
    return color;
}

std::unique_ptr<xComputeContact> *xComputeContact::Instance()
{
    static std::unique_ptr<xComputeContact> instance;
    return &instance;
}

std::unique_ptr<TeethLibraryCatalog> *TeethLibraryCatalog::Instance()
{
    static std::unique_ptr<TeethLibraryCatalog> instance;
    return &instance;
}

namespace xQt {
namespace detail {
std::atomic<callback_dispatcher_internal *> &callback_dispatcher_internal::Pointer()
{
    static std::atomic<callback_dispatcher_internal *> pointer{nullptr};
    return pointer;
}

std::mutex &callback_dispatcher_internal::PostLock()
{
    static std::mutex lock;
    return lock;
}

callback_dispatcher_internal *callback_dispatcher_internal::Get()
{
    return Pointer().load(std::memory_order_acquire);
}

void callback_dispatcher_internal::Create()
{
    auto *created = new callback_dispatcher_internal;
    callback_dispatcher_internal *old = nullptr;
    {
        std::lock_guard<std::mutex> guard(PostLock());
        old = Pointer().exchange(created, std::memory_order_acq_rel);
    }
    delete old;
}

void callback_dispatcher_internal::Destroy()
{
    callback_dispatcher_internal *old = nullptr;
    {
        // Once the pointer is cleared under the lock, no poster still holds the old one.
        std::lock_guard<std::mutex> guard(PostLock());
        old = Pointer().exchange(nullptr, std::memory_order_acq_rel);
    }
    delete old; // drops the events still queued for it without running them
}

bool callback_dispatcher_internal::Post(QEvent *event)
{
    std::lock_guard<std::mutex> guard(PostLock());
    callback_dispatcher_internal *dispatcher = Get();
    if (!dispatcher) {
        delete event;
        return false;
    }
    QCoreApplication::postEvent(dispatcher, event, Qt::NormalEventPriority);
    return true;
}

void callback_dispatcher_internal::customEvent(QEvent *event)
{
    if (event->type() == dispatcher_event::kType) {
        if (auto *callback = dynamic_cast<dispatcher_event *>(event)) {
            callback->Run(this);
            return;
        }
    }
    QObject::customEvent(event);
}
} // namespace detail

bool PostCallback(std::function<void(detail::callback_dispatcher_internal *)> function)
{
    if (!detail::callback_dispatcher_internal::Get())
        return false;
    return detail::callback_dispatcher_internal::Post(new dispatcher_event(std::move(function)));
}

bool PostToGuiThread(std::function<void()> function)
{
    return PostCallback([function = std::move(function)](detail::callback_dispatcher_internal *) {
        if (function)
            function();
    });
}
} // namespace xQt
