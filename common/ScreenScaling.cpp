#include "common/ScreenScaling.h"

#include "common/Settings.h"

#include <QGuiApplication>
#include <QScreen>

#include <atomic>
#include <cmath>

namespace {
namespace screen_scaling_detail {

std::atomic<int> g_switch{0};
QSize g_overrideSize;

int RoundHalfUp(double x)
{
    return static_cast<int>(std::floor(x + 0.5));
}

} // namespace screen_scaling_detail
} // namespace

using namespace screen_scaling_detail;

QSize PrimaryScreenSize()
{
    if (g_overrideSize.isValid())
        return g_overrideSize;
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(1920, 1080);
}

void OverridePrimaryScreenSize(const QSize &size)
{
    g_overrideSize = size;
}

void MakeScreenScalingSwitch()
{
    const int setting = ReadIntSetting(QStringLiteral("MainSettings"), QStringLiteral("AdjustForResolution"), 0);
    if (setting == 1 && PrimaryScreenSize().height() / 1080.0 < 1.5)
        g_switch = 0;
    else
        g_switch = setting;
}

void SetScreenScalingSwitch(int value)
{
    g_switch = value;
}

int ScreenScalingSwitch()
{
    return g_switch.load();
}

int ScaleToScreenWidth(int value)
{
    if (!g_switch.load())
        return value;
    return RoundHalfUp(PrimaryScreenSize().width() * (value / 1920.0));
}

int ScaleToScreenHeight(int value)
{
    if (!g_switch.load())
        return value;
    return RoundHalfUp(PrimaryScreenSize().height() * (value / 1080.0));
}

int ScaleByScreenHeight(int value)
{
    if (!g_switch.load())
        return value;
    const double factor = PrimaryScreenSize().height() / 1080.0;
    return RoundHalfUp(value * factor);
}

QSize ScaleSizeToScreen(const QSize &size)
{
    if (!g_switch.load())
        return size;
    const QSize screen = PrimaryScreenSize();
    return QSize(RoundHalfUp(screen.width() * (size.width() / 1920.0)),
                 RoundHalfUp(screen.height() * (size.height() / 1080.0)));
}
