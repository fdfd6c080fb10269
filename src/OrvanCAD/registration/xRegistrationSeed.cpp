#include "OrvanCAD/registration/xRegistrationSeed.h"

#include <atomic>
#include <chrono>

namespace {
namespace registration_seed_detail {
std::atomic<bool> g_fixed{false};
std::atomic<uint32_t> g_seed{0};
} // namespace registration_seed_detail
} // namespace

uint32_t xRegistrationSeed()
{
    using namespace registration_seed_detail;
    if (g_fixed.load())
        return g_seed.load();
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    return static_cast<uint32_t>(static_cast<uint64_t>(ticks) & 0xffffffffu);
}

void xFixRegistrationSeed(uint32_t seed)
{
    registration_seed_detail::g_seed.store(seed);
    registration_seed_detail::g_fixed.store(true);
}

void xReleaseRegistrationSeed()
{
    registration_seed_detail::g_fixed.store(false);
}
