// xVisualDebugObject: base of the auxiliary display objects that put extra geometry into
// the CAD views (debug points and lines, auxiliary meshes). Each derived object adds its
// actors to a view when the view asks it to update; the base only carries the display
// colour, a random fully saturated hue with alpha 1 when new.
//
// Defined wholly in this header: the CAD core's views call its render update without
// linking the folder's library.
//
// Thread safety: GUI thread, like every view object.
#pragma once

#include "OrvanCAD/core/xCADColors.h"
#include "OrvanCAD/core/xViewWidget.h"

class xVisualDebugObject : public xRenderProperty
{
public:
    xVisualDebugObject()
    {
        const xColorRGBA c = RandomHueColorRGBA();
        for (int k = 0; k < 4; ++k)
            Color[k] = c[static_cast<size_t>(k)];
    }
    ~xVisualDebugObject() override = default;
    xVisualDebugObject(const xVisualDebugObject &) = delete;
    xVisualDebugObject &operator=(const xVisualDebugObject &) = delete;

    void UpdateRenderProperty(xViewWidget *view, int renderMode) override = 0;

    // Red, green, blue and alpha in 0 to 1.
    float Color[4] = {1, 1, 1, 1};
};
