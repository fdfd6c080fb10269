#include "OrvanCAD/carve/xTransformWidget.h"
#include "OrvanCAD/carve/xVisualDebugObject.h"
#include "OrvanCAD/core/xInputMode.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct DebugShape : xVisualDebugObject
{
    void UpdateRenderProperty(xViewWidget *, int) override {}
};

struct Gizmo : xTransformWidget
{
    explicit Gizmo(bool *destroyed) : destroyed(destroyed) {}
    ~Gizmo() override { *destroyed = true; }
    bool *destroyed;
};

} // namespace

TEST(ToolBases, NewDebugObjectsHaveAFullySaturatedOpaqueHue)
{
    for (int i = 0; i < 20; ++i)
    {
        DebugShape shape;
        const float *c = shape.Color;
        EXPECT_EQ(c[3], 1.0f);
        EXPECT_EQ(*std::max_element(c, c + 3), 1.0f);
        EXPECT_EQ(*std::min_element(c, c + 3), 0.0f);
    }
}

TEST(ToolBases, TransformToolDeletedThroughItsEventBaseLeavesTheInputMode)
{
    *xInputMode::Instance() = std::make_unique<xInputMode>();
    xInputMode *input = xInputMode::Get();
    bool destroyed = false;
    auto *gizmo = new Gizmo(&destroyed);
    IxInteractorEvent *asListener = gizmo;
    EXPECT_TRUE(input->xInteractorSource::IsRegistered(asListener));
    delete asListener;
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(input->xInteractorSource::IsRegistered(asListener));
    xInputMode::Instance()->reset();
}
