// Slice indicators of the MPR views and the cursor widget that drags them: lines through
// the slice centre, orientation letters, handle drags moving the shared planes, hover
// highlighting and the contrast cursor.
#include "CADVolumeFixture.h"

#include "OrvanCAD/core/x2DSliceIndicators.h"
#include "OrvanCAD/core/x2DViewWidget.h"
#include "OrvanCAD/core/xCADVolume.h"
#include "OrvanCAD/core/xCursorWidget.h"
#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xInputMode.h"
#include "OrvanCAD/core/xPickWidget.h"
#include "OrvanCAD/core/xViewLayout.h"
#include "OrvanCAD/vtk/xPlane.h"

#include "support/TestSupport.h"

#include <QWidget>

#include <vtkCamera.h>
#include <vtkImageData.h>

#include <gtest/gtest.h>

namespace {

TEST(SliceIndicatorGeometryTest, SegmentsAreClippedToTheView)
{
    struct Case {
        double a[2], b[2];
        bool inside;
        double a2[2], b2[2];
    };
    const double rect[4] = {0, 0, 100, 50};
    const Case cases[] = {
        {{-100, 25}, {200, 25}, true, {0, 25}, {100, 25}}, // across
        {{10, 10}, {20, 20}, true, {10, 10}, {20, 20}},    // wholly inside
        {{50, -10}, {50, 60}, true, {50, 0}, {50, 50}},    // vertical
        {{-10, 60}, {200, 60}, false, {0, 0}, {0, 0}},     // above
        {{-50, -50}, {150, 50}, true, {50, 0}, {100, 25}}, // diagonal through a corner region
    };
    for (const Case &c : cases) {
        double a[2] = {c.a[0], c.a[1]}, b[2] = {c.b[0], c.b[1]};
        ASSERT_EQ(ClipLineToViewRect(a, b, rect), c.inside);
        if (!c.inside)
            continue;
        EXPECT_NEAR(a[0], c.a2[0], 1e-9);
        EXPECT_NEAR(a[1], c.a2[1], 1e-9);
        EXPECT_NEAR(b[0], c.b2[0], 1e-9);
        EXPECT_NEAR(b[1], c.b2[1], 1e-9);
    }
}

TEST(SliceIndicatorGeometryTest, OrientationLettersFollowViewUpAndNormal)
{
    struct Case {
        double up[3], normal[3];
        const char *letters;
    };
    const Case cases[] = {
        {{0, 0, 1}, {0, -1, 0}, "SILR"}, // top S, bottom I, left L, right R
        {{0, 0, 1}, {1, 0, 0}, "SIPA"},
        {{0, -1, 0}, {0, 0, -1}, "APLR"},
        {{0.5, 0.4, 0.75}, {0, -1, 0}, "  "}, // no close axis for the view-up
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.letters);
        const QString letters = MPROrientationLetters(c.up, c.normal);
        if (QString(c.letters).size() == 2)
            EXPECT_EQ(letters.left(2), c.letters);
        else
            EXPECT_EQ(letters, c.letters);
    }
}

class SliceIndicatorsTest : public CADVolumeFixture
{
protected:
    void SetUp() override { Start(Uniform(41, 1.0, 500), 4000, 1000); }
    static xMPRViewWidget *View(int kind) { return qobject_cast<xMPRViewWidget *>(xViewLayout::Get()->GetView(kind)); }
    static xCursorWidget *Cursor()
    {
        return dynamic_cast<xCursorWidget *>(xInputMode::Get()->GetCursorWidgetRef().get());
    }
};

TEST_F(SliceIndicatorsTest, LinesCrossAtTheSliceCentreAndLettersAreShown)
{
    xMPRViewWidget *view = View(3); // the z slice shows the x and y planes
    ASSERT_TRUE(view && view->isVisible());
    double centre[3];
    const std::array<double, 3> c = Record()->GetFirstItemPoint();
    view->WorldToDisplay(c.data(), centre);
    for (int line = 0; line < 2; ++line) {
        double d0[2], d1[2];
        ASSERT_TRUE(view->GetLineEnds(line, d0, d1)) << line;
        // The centre lies on the line.
        const double cross = (d1[0] - d0[0]) * (centre[1] - d0[1]) - (d1[1] - d0[1]) * (centre[0] - d0[0]);
        EXPECT_NEAR(cross / std::hypot(d1[0] - d0[0], d1[1] - d0[1]), 0.0, 1e-6);
    }
    EXPECT_EQ(view->GetShownLetters(), view->GetOrientationLetters());
    EXPECT_EQ(view->GetShownLetters().size(), 4);
}

TEST_F(SliceIndicatorsTest, HandleDragMovesAlongThePlaneNormalAndStopsAtTheBoundary)
{
    xMPRViewWidget *view = View(3);
    // Handle 0 ends line 0, drawn along plane 1's normal (x): the trace of plane 2, which
    // the handle moves along its normal (y) only.
    const double from[3] = {20, 20, 20}, to[3] = {23, 27, 20};
    view->Drag(0, from, to, 0);
    std::array<double, 3> centre = Record()->GetFirstItemPoint();
    EXPECT_DOUBLE_EQ(centre[0], 20);
    EXPECT_DOUBLE_EQ(centre[1], 27);
    EXPECT_DOUBLE_EQ(centre[2], 20);

    const double far[3] = {23, 500, 20};
    view->Drag(0, to, far, 0);
    centre = Record()->GetFirstItemPoint();
    EXPECT_DOUBLE_EQ(centre[1], 40); // clamped to the image
    EXPECT_DOUBLE_EQ(centre[0], 20);
}

TEST_F(SliceIndicatorsTest, CursorWidgetHighlightsAndDragsAHandle)
{
    xMPRViewWidget *view = View(3);
    xCursorWidget *cursor = Cursor();
    ASSERT_NE(cursor, nullptr);
    double d0[2], d1[2];
    ASSERT_TRUE(view->GetLineEnds(1, d0, d1));
    const int x = int(std::lround(d0[0])), y = int(std::lround(d0[1]));

    // A modifier never highlights.
    EXPECT_FALSE(cursor->OnMouseMove(x, y, 1, view));
    EXPECT_EQ(view->GetHighlightedPart(), -1);
    EXPECT_TRUE(cursor->OnMouseMove(x, y, 0, view));
    EXPECT_EQ(view->GetHighlightedPart(), 2);
    EXPECT_EQ(cursor->GetPartIndex(), 2);
    ASSERT_TRUE(cursor->GetPendingCursor().has_value());
    EXPECT_EQ(cursor->GetPendingCursor()->shape(), Qt::PointingHandCursor);

    // Press and drag through the pick widget's points: the line of plane 2 (normal y)
    // moves along plane 1's normal (x).
    auto *pick = dynamic_cast<xPickWidget *>(xInputMode::Get()->GetPickWidgetRef().get());
    ASSERT_NE(pick, nullptr);
    pick->PickAt(x, y, view);
    const std::array<double, 3> before = Record()->GetFirstItemPoint();
    EXPECT_TRUE(cursor->OnLeftButtonDown(x, y, 0, view));
    EXPECT_TRUE(cursor->IsDragging());
    pick->PickAt(x + 40, y, view);
    EXPECT_TRUE(cursor->OnMouseMove(x + 40, y, 0, view));
    const std::array<double, 3> after = Record()->GetFirstItemPoint();
    EXPECT_GT(std::abs(after[0] - before[0]), 1.0);
    EXPECT_DOUBLE_EQ(after[1], before[1]);
    EXPECT_TRUE(cursor->OnLeftButtonUp(x + 40, y, 0, view));
    EXPECT_FALSE(cursor->IsDragging());

    // Leaving for a view without indicators forgets the highlight.
    cursor->OnMouseMove(x, y, 0, view);
    cursor->OnMouseMove(5, 5, 0, xViewLayout::GetMain3DView());
    EXPECT_EQ(view->GetHighlightedPart(), -1);
}

TEST_F(SliceIndicatorsTest, CtrlShowsTheContrastCursorInSliceViewsOnly)
{
    xCursorWidget *cursor = Cursor();
    EXPECT_FALSE(cursor->OnKeyPress(QStringLiteral("Control_L"), false, 3, xViewLayout::GetMain3DView()));
    EXPECT_FALSE(cursor->IsCtrlHeld());
    EXPECT_TRUE(cursor->OnKeyPress(QStringLiteral("Control_L"), false, 3, View(1)));
    EXPECT_TRUE(cursor->IsContrastActive(View(1)));
    EXPECT_FALSE(cursor->IsContrastActive(xViewLayout::GetMain3DView()));
    EXPECT_TRUE(cursor->IsContrastActive(nullptr)); // counts as a slice view
    // Any release ends it, even with Ctrl still down together with another key.
    EXPECT_FALSE(cursor->OnKeyRelease(QStringLiteral("a"), false, 3, View(1)));
    EXPECT_FALSE(cursor->IsContrastActive(View(1)));

    cursor->SetContrastMode(true);
    EXPECT_TRUE(cursor->IsContrastActive(View(2)));
    EXPECT_TRUE(cursor->OnLeftButtonUp(0, 0, 0, View(2))); // the contrast cursor shows
    cursor->SetContrastMode(false);
}

} // namespace
