// Screen scaling of design-time pixel values (laid out for 1920 x 1080).
//
// ScreenScalingSwitch: 0 = off, any other value = on; made once at start from
// "MainSettings/AdjustForResolution" (a setting of 1 counts only on a screen at least 1620
// pixels high). Off until made. The primary screen's geometry is read on every call.
// Rounding: floor(x + 0.5), halves towards positive infinity. GUI thread only.
#pragma once

#include <QSize>

// Reads the setting and the primary screen and fixes the switch.
void MakeScreenScalingSwitch();
// Sets the switch directly (start-up code that has already decided, and tests).
void SetScreenScalingSwitch(int value);
int ScreenScalingSwitch();

int ScaleToScreenWidth(int value);  // round(width * (value / 1920.0))
int ScaleToScreenHeight(int value); // round(height * (value / 1080.0))
int ScaleByScreenHeight(int value); // round(value * (height / 1080.0)): font sizes and offsets
// Both sides at once: round(width * (w / 1920.0)) x round(height * (h / 1080.0)).
QSize ScaleSizeToScreen(const QSize &size);

// The primary screen's size; tests may put another size in its place (an empty size ends that).
QSize PrimaryScreenSize();
void OverridePrimaryScreenSize(const QSize &size);
