// Mixin of everything drawn in the CAD views: a view asks each item to refresh what it
// shows before it repaints (see xViewWidget). Kept apart from the view so that document
// classes need not include the widget.
//
// Thread safety: GUI thread only.
#pragma once

class xViewWidget;

class xRenderProperty
{
public:
    virtual ~xRenderProperty() = default;
    // Refreshes what this item shows in the view (mode 0 shown, 1 hidden, 2 update).
    virtual void UpdateRenderProperty(xViewWidget *view, int renderMode) {}
};
