// One gingiva slot in the main 3D view: its outline from a picked line, the handle rules
// of the drag and the actors it leaves (none once it is removed).
#include "../core_views/CADVolumeFixture.h"

#include "OrvanCAD/meshwidgets/xGingivaSlotWidget.h"

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkRenderer.h>

#include <cmath>

namespace {

using Point = xGingivaSlotWidget::Point;

void ExpectNear(const Point &a, const Point &b, double tolerance, const char *what)
{
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(a[size_t(k)], b[size_t(k)], tolerance) << what << " " << k;
}

class GingivaSlotTest : public CADVolumeFixture
{
protected:
    void SetUp() override
    {
        Start(Uniform(41, 0.5, 800));
        main = xViewLayout::GetMain3DView();
        ASSERT_TRUE(main && main->isVisible());
        main->SetViewOrientation(4, false); // looking down z, along the slot's depth
        const double bounds[6] = {-10, 10, -10, 10, -5, 15};
        main->GetMainRenderer()->ResetCamera(bounds);
        main->ForceRender();
    }
    std::array<int, 2> Display(const Point &p) const
    {
        double display[3];
        main->WorldToDisplay(p.data(), display);
        return {int(std::lround(display[0])), int(std::lround(display[1]))};
    }
    int ActorsInView(xGingivaSlotWidget &slot) const
    {
        int count = main->GetMainRenderer()->HasViewProp(slot.GetSlotActor()) ? 1 : 0;
        for (int i = 0; i < xGingivaSlotWidget::kHandleCount; ++i)
            count += main->GetMainRenderer()->HasViewProp(slot.GetHandleActor(i)) ? 1 : 0;
        return count;
    }
    // A drag of handle from its place towards its place moved by the world offset, with
    // the modifier code.
    void Drag(xGingivaSlotWidget &slot, int handle, const Point &offset, int modifiers)
    {
        const Point from = slot.GetHandlePosition(handle);
        const auto at = Display(from);
        const auto to = Display({from[0] + offset[0], from[1] + offset[1], from[2] + offset[2]});
        slot.OnLeftButtonDown(at[0], at[1], modifiers, main);
        ASSERT_EQ(slot.GetDraggedHandle(), handle);
        for (int step = 1; step <= 4; ++step)
            EXPECT_TRUE(slot.OnMouseMove(at[0] + (to[0] - at[0]) * step / 4, at[1] + (to[1] - at[1]) * step / 4,
                                         modifiers, main));
        EXPECT_FALSE(slot.OnLeftButtonUp(to[0], to[1], modifiers, main));
        EXPECT_EQ(slot.GetDraggedHandle(), -1);
    }

    x3DViewWidget *main = nullptr;
};

TEST_F(GingivaSlotTest, OutlineFromALineAndNothingDrawnBeforeAView)
{
    xGingivaSlotWidget slot;
    EXPECT_EQ(slot.GetName(), "Gingiva Slot Widget");
    EXPECT_FALSE(slot.OnMouseMove(10, 10, 0, main));
    EXPECT_TRUE(slot.SetDepth(4));
    EXPECT_EQ(ActorsInView(slot), 0);

    const double start[3] = {0, 0, 0};
    double end[3] = {4, 0, 3};
    slot.SetFromLine(start, end, main);
    EXPECT_EQ(end[2], 0.0); // the caller's end point is projected
    ExpectNear(slot.GetCorner(0), {0, 3, 0}, 1e-12, "P0");
    ExpectNear(slot.GetCorner(1), {0, -3, 0}, 1e-12, "P1");
    ExpectNear(slot.GetCorner(2), {4, -3, 0}, 1e-12, "P2");
    ExpectNear(slot.GetCorner(3), {4, 3, 0}, 1e-12, "P3");
    ExpectNear(slot.GetHandlePosition(6), {2, 0, 4}, 1e-12, "D");
    EXPECT_EQ(ActorsInView(slot), 8);

    // Start and end together: an outline of no size at the start.
    double same[3] = {1, 2, 0};
    slot.SetFromLine(same, same, main);
    for (int i = 0; i < 4; ++i)
        ExpectNear(slot.GetCorner(i), {1, 2, 0}, 1e-12, "corner");
    main->ForceRender();
    // Overlapping handles: the lowest index wins.
    const auto at = Display({1, 2, 0});
    EXPECT_EQ(slot.PickHandle(at[0], at[1]), 0);
}

TEST_F(GingivaSlotTest, DragRules)
{
    xGingivaSlotWidget slot;
    const double start[3] = {-4, 0, 0};
    double end[3] = {4, 0, 0};
    slot.UpdateRenderProperty(main, 2);
    slot.SetFromLine(start, end, main);
    main->ForceRender();

    // Hover reports a change of handle only.
    const auto onDepth = Display(slot.GetHandlePosition(6));
    EXPECT_TRUE(slot.OnMouseMove(onDepth[0], onDepth[1], 0, main));
    EXPECT_EQ(slot.GetHoveredHandle(), 6);
    EXPECT_FALSE(slot.OnMouseMove(onDepth[0], onDepth[1], 0, main));

    // The depth handle moves everything by the world drag.
    const Point before0 = slot.GetCorner(0), beforeD = slot.GetHandlePosition(6);
    Drag(slot, 6, {3, 0, 0}, 0);
    const Point afterD = slot.GetHandlePosition(6);
    const Point shift{afterD[0] - beforeD[0], afterD[1] - beforeD[1], afterD[2] - beforeD[2]};
    EXPECT_GT(shift[0], 1.0);
    ExpectNear(slot.GetCorner(0), {before0[0] + shift[0], before0[1] + shift[1], before0[2] + shift[2]}, 1e-9,
               "P0 follows");

    // Alt on a corner while looking along N: the drag lies in the screen plane, depth kept.
    const double depth = slot.GetDepth();
    Drag(slot, 2, {2, 2, 0}, 5);
    EXPECT_NEAR(slot.GetDepth(), depth, 1e-6);

    // Control on a corner slides it along its end edge (y here), nothing else.
    const Point p2 = slot.GetCorner(2), p3 = slot.GetCorner(3);
    Drag(slot, 2, {2, 2, 0}, 3);
    EXPECT_NEAR(slot.GetCorner(2)[0], p2[0], 1e-6);
    EXPECT_GT(std::abs(slot.GetCorner(2)[1] - p2[1]), 0.5);
    ExpectNear(slot.GetCorner(3), p3, 1e-12, "P3 stays");

    // An edge handle moves its edge across itself only.
    const Point p0 = slot.GetCorner(0), p1 = slot.GetCorner(1);
    Drag(slot, 4, {0, 2, 0}, 0); // along the edge: no move
    ExpectNear(slot.GetCorner(0), p0, 1e-6, "P0 along");
    Drag(slot, 4, {-2, 0, 0}, 0);
    EXPECT_LT(slot.GetCorner(0)[0], p0[0] - 0.5);
    EXPECT_NEAR(slot.GetCorner(0)[0] - p0[0], slot.GetCorner(1)[0] - p1[0], 1e-9);
    EXPECT_NEAR(slot.GetCorner(0)[1], p0[1], 1e-6);

    // A plain corner drag turns its end edge about the edge's midpoint, keeping its length.
    const Point m23 = slot.GetHandlePosition(5);
    const double length = std::hypot(slot.GetCorner(2)[0] - slot.GetCorner(3)[0], slot.GetCorner(2)[1] - slot.GetCorner(3)[1]);
    Drag(slot, 2, {2, 0, 0}, 0);
    ExpectNear(slot.GetHandlePosition(5), m23, 1e-9, "M23 stays");
    EXPECT_NEAR(std::hypot(slot.GetCorner(2)[0] - slot.GetCorner(3)[0], slot.GetCorner(2)[1] - slot.GetCorner(3)[1]),
                length, 1e-9);
    EXPECT_GT(std::abs(slot.GetCorner(2)[0] - m23[0]), 0.1);
}

TEST_F(GingivaSlotTest, RemovedOrDestroyedSlotsLeaveNoActor)
{
    auto slot = std::make_unique<xGingivaSlotWidget>();
    slot->UpdateRenderProperty(xViewLayout::Get()->GetView(1), 2); // not the main 3D view
    EXPECT_EQ(slot->GetView(), nullptr);
    slot->UpdateRenderProperty(main, 2);
    EXPECT_EQ(ActorsInView(*slot), 8);
    slot->UpdateRenderProperty(main, 3);
    EXPECT_EQ(ActorsInView(*slot), 0);
    slot->UpdateRenderProperty(main, 2);
    const int props = main->GetMainRenderer()->GetViewProps()->GetNumberOfItems();
    slot.reset();
    EXPECT_EQ(main->GetMainRenderer()->GetViewProps()->GetNumberOfItems(), props - 8);
}

TEST_F(GingivaSlotTest, HandlesKeepTheirScreenSizeWhenTheCameraZooms)
{
    xGingivaSlotWidget slot;
    slot.UpdateRenderProperty(main, 2);
    const double scale = slot.GetHandleActor(6)->GetScale()[0];
    main->GetCamera()->Zoom(0.25);
    EXPECT_GT(slot.GetHandleActor(6)->GetScale()[0], 2 * scale);
}

} // namespace
