#include "OrvanCAD/core/x2DViewWidget.h"
#include "OrvanCAD/core/xColorScheme.h"
#include "OrvanCAD/core/xFrameWidget.h"
#include "OrvanCAD/core/xInputMode.h"
#include "OrvanCAD/core/xViewLayout.h"
#include "OrvanCAD/core/xViewWidget.h"

#include "support/TestSupport.h"

#include <QWidget>
#include <vtkCamera.h>

#include <gtest/gtest.h>

#include <map>

namespace {

struct LayoutListener : IxViewLayoutChangeEvent {
    std::vector<std::pair<int, int>> typeChanges;
    int placed = 0;
    std::vector<bool> switched;
    void OnLayoutTypeChanged(void *, int n, int o) override { typeChanges.emplace_back(n, o); }
    void OnViewsPlaced(xViewLayout *, int) override { ++placed; }
    void OnUpdatesSwitched(xViewLayout *, bool enabled) override { switched.push_back(enabled); }
};

class xViewLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        *xInputMode::Instance() = std::make_unique<xInputMode>();
        xInputMode::Get()->xViewLayoutChangeSource::Add(&listener);
        parent.resize(1400, 1000);
        parent.show();
        layout = std::make_unique<xViewLayout>(0, &parent);
    }
    void TearDown() override
    {
        layout.reset();
        xInputMode::Instance()->reset();
        xColorScheme::Instance().SetViewSpacing(2);
    }
    QRect Geometry(int kind) const { return layout->FindView(kind)->geometry(); }

    QWidget parent;
    std::unique_ptr<xViewLayout> layout;
    LayoutListener listener;
};

TEST_F(xViewLayoutTest, FramesAndViewsByKind)
{
    for (int kind : {0, 1, 2, 3, 5})
        ASSERT_NE(layout->FindView(kind), nullptr) << kind;
    EXPECT_EQ(layout->FindView(7), nullptr);
    EXPECT_EQ(layout->GetView(4), nullptr);
    EXPECT_NE(layout->Get3DView(0), nullptr);
    EXPECT_EQ(layout->Get3DView(1), nullptr); // a slice view
    EXPECT_TRUE(qobject_cast<xDentalCurveViewWidget *>(layout->GetView(5)));
    EXPECT_FALSE(layout->FindView(0)->isVisible());

    layout->CreateView(8, &parent); // no view for kind 8, but a working frame
    EXPECT_EQ(layout->GetView(8), nullptr);
    layout->RemoveView(8);
    EXPECT_EQ(layout->FindView(8), nullptr);
}

TEST_F(xViewLayoutTest, GridGeometryOfTypes6And7)
{
    layout->SetArea(0, 0, 1200, 900, false);
    layout->SetLayoutType(6, false, nullptr);
    EXPECT_EQ(Geometry(0), QRect(0, 1, 596, 448));
    EXPECT_EQ(Geometry(2), QRect(600, 1, 600, 448));
    EXPECT_EQ(Geometry(3), QRect(0, 453, 596, 448));
    EXPECT_EQ(Geometry(1), QRect(600, 453, 600, 448));
    EXPECT_TRUE(layout->FindView(0)->isVisible());
    EXPECT_FALSE(layout->FindView(5)->isVisible());
    EXPECT_EQ(listener.typeChanges.back(), std::make_pair(6, 0));

    xColorScheme::Instance().SetViewSpacing(3);
    layout->SetArea(0, 0, 1000, 600, false);
    layout->SetLayoutType(7, false, nullptr);
    const std::map<int, QRect> expected = {{0, QRect(0, 1, 660, 397)},
                                           {5, QRect(0, 404, 660, 197)},
                                           {2, QRect(666, 1, 333, 197)},
                                           {1, QRect(666, 204, 333, 197)},
                                           {3, QRect(666, 404, 333, 197)}};
    for (const auto &[kind, rect] : expected)
        EXPECT_EQ(Geometry(kind), rect) << kind;
    EXPECT_EQ(layout->GetTopLeftFrame(), layout->FindView(0));
}

TEST_F(xViewLayoutTest, TypesNeedingExtraFramesAndMaximise)
{
    layout->SetArea(0, 0, 800, 600, true);
    layout->SetLayoutType(13, false, nullptr);
    for (int kind : {0, 1, 2, 3, 5})
        EXPECT_EQ(layout->FindView(kind)->isVisible(), kind == 0) << kind;
    layout->CreateView(7, &parent);
    layout->SetLayoutType(13, false, nullptr);
    EXPECT_EQ(Geometry(7), QRect(0, 1, 396, 600));
    EXPECT_EQ(Geometry(0), QRect(0, 1, 800, 600));
    layout->SetLayoutType(14, false, nullptr);
    for (int kind : {0, 1, 2, 3, 5, 7})
        EXPECT_FALSE(layout->FindView(kind)->isVisible());

    layout->SetLayoutType(5, false, nullptr);
    xFrameWidget *slice = layout->FindView(2);
    const QRect gridGeometry = slice->geometry();
    layout->ToggleMaximize(slice);
    EXPECT_EQ(layout->GetMaximizedFrame(), slice);
    EXPECT_EQ(slice->geometry(), QRect(0, 1, 800, 600));
    EXPECT_FALSE(layout->FindView(0)->isVisible());
    EXPECT_EQ(layout->GetTopLeftFrame(), slice);
    layout->ToggleMaximize(slice);
    EXPECT_EQ(layout->GetMaximizedFrame(), nullptr);
    EXPECT_EQ(slice->geometry(), gridGeometry);
    EXPECT_TRUE(layout->FindView(0)->isVisible());
}

TEST_F(xViewLayoutTest, TypeChangesAreIgnoredWhileUpdatesAreOff)
{
    layout->SetArea(0, 0, 800, 600, true);
    layout->SetUpdatesEnabled(false);
    const auto changes = listener.typeChanges.size();
    layout->SetLayoutType(6, false, nullptr);
    EXPECT_EQ(layout->GetLayoutType(), 0);
    EXPECT_EQ(listener.typeChanges.size(), changes);
    layout->SetUpdatesEnabled(true);
    EXPECT_EQ(listener.switched, (std::vector<bool>{false, true}));
}

TEST_F(xViewLayoutTest, ViewsRenderAndReportCameraChanges)
{
    layout->SetArea(0, 0, 800, 600, true);
    layout->SetLayoutType(6, false, nullptr);
    xFrameWidget *frame = layout->FindView(0);
    std::vector<void *> cameras;
    QObject::connect(frame, &xFrameWidget::NotifyCameraChange, [&](void *camera) { cameras.push_back(camera); });
    ASSERT_TRUE(praxolite::test::WaitFor([&] { return frame->GetView()->isVisible(); }));
    frame->GetView()->GetCamera()->Zoom(1.5);
    ASSERT_EQ(cameras.size(), 1u);
    EXPECT_EQ(cameras[0], frame->GetView()->GetCamera());

    const int before = frame->GetView()->GetUpdateCount();
    layout->UpdateViews(true, nullptr);
    EXPECT_EQ(frame->GetView()->GetUpdateCount(), before + 1);
    layout->RenderViews(nullptr);
    const double bounds[6] = {-1, 1, -1, 1, -1, 1};
    layout->ResetCamerasToBounds(bounds, frame->GetView());
    const double point[3] = {5, 5, 5};
    layout->CenterViewsOn(point);
    double focal[3];
    frame->GetView()->GetCamera()->GetFocalPoint(focal);
    EXPECT_DOUBLE_EQ(focal[0], 5.0);
    layout->CenterViewsOn(nullptr);

    auto *slice = qobject_cast<xMPRViewWidget *>(layout->GetView(1));
    const double window = slice->GetWindow();
    layout->ChangeWindowLevel(30, 0);
    EXPECT_DOUBLE_EQ(slice->GetWindow(), window + 60); // both ends move by the change
}

} // namespace
