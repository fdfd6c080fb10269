// Whether a compositing manager draws the windows of this display. Without one, the parts
// of a window meant to be see-through (Qt::WA_TranslucentBackground, half-transparent
// overlays) come out black, so such looks are used only when this is true. Asked of the X
// server once per process (false on other platforms, and on Qt's offscreen platform).
// GUI thread (needs the application).
#pragma once

bool CompositorRuns();
