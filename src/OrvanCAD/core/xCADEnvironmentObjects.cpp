#include "OrvanCAD/core/xCADEnvironmentObjects.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace CUDA {
Instance::Instance()
{
    // No CUDA device on this platform: the routine answers false and the CPU paths run.
    ValidationRoutine() = [] { return false; };
}

Instance::~Instance()
{
    ValidationRoutine() = nullptr;
}

std::unique_ptr<Instance> *Instance::Holder()
{
    static std::unique_ptr<Instance> holder;
    return &holder;
}

std::function<bool()> &Instance::ValidationRoutine()
{
    static std::function<bool()> routine;
    return routine;
}
} // namespace CUDA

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

std::unique_ptr<xCrossSectionsDatabase> *xCrossSectionsDatabase::Instance()
{
    static std::unique_ptr<xCrossSectionsDatabase> instance;
    return &instance;
}

std::unique_ptr<xAnimator> *xAnimator::Instance()
{
    static std::unique_ptr<xAnimator> instance;
    return &instance;
}

std::unique_ptr<xClippingPlanes> *xClippingPlanes::Instance()
{
    static std::unique_ptr<xClippingPlanes> instance;
    return &instance;
}

namespace xQt {
namespace detail {
std::unique_ptr<callback_dispatcher_internal> *callback_dispatcher_internal::Instance()
{
    static std::unique_ptr<callback_dispatcher_internal> instance;
    return &instance;
}

void callback_dispatcher_internal::customEvent(QEvent *event)
{
    if (event->type() == callback_event::kType)
        static_cast<callback_event *>(event)->Run();
}
} // namespace detail

bool PostToGuiThread(std::function<void()> function)
{
    detail::callback_dispatcher_internal *dispatcher = detail::callback_dispatcher_internal::Instance()->get();
    if (!dispatcher)
        return false;
    QCoreApplication::postEvent(dispatcher, new callback_event(std::move(function)));
    return true;
}
} // namespace xQt
