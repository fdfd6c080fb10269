// xTransformWidget: common base of the embedded tools that move, rotate or bend objects
// interactively inside other tools (the mesh-label gizmo, orientation and teeth-chain
// bending). Tools hold their embedded transform tool through this type and reach the
// gizmo's own operations by a run-time cast.
//
// Adds nothing to xWidget: it still registers with the input mode while it lives, and
// its creation is not an undo step. The drawing and the handlers stay for the derived
// tools to define.
//
// Thread safety: GUI thread only, like every tool.
#pragma once

#include "OrvanCAD/core/xWidget.h"

class xTransformWidget : public xWidget
{
public:
    xTransformWidget() = default;
    ~xTransformWidget() override = default;
    xTransformWidget(const xTransformWidget &) = delete;
    xTransformWidget &operator=(const xTransformWidget &) = delete;
};
