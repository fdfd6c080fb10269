// The dental-curve slice view: indicators through the slice centre mapped into the
// panoramic image, tilted with the axial plane, handle drags that move the CAD volume's
// planes along the curve; the curve overlay of the axial MPR view.
#include "OrvanCAD/core/x2DViewWidget.h"
#include "OrvanCAD/core/xCADVolume.h"
#include "OrvanCAD/core/xDentalCurveReslice.h"
#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xInteractorStyle.h"
#include "OrvanCAD/core/xViewLayout.h"
#include "OrvanCAD/vtk/xPlane.h"

#include "support/TestSupport.h"

#include <QWidget>

#include <vtkActor2D.h>
#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkMath.h>
#include <vtkPointData.h>
#include <vtkPoints.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

TEST(QuaternionRotationTest, TurnsAboutTheAxisByTwiceTheHalfAngle)
{
    const double h = vtkMath::Pi() / 8; // a quarter turn in halves of 45 degrees
    const double q[4] = {std::cos(h * 2), 0.0, std::sin(h * 2), 0.0};
    const double x[3] = {1, 0, 0};
    double out[3];
    RotateVectorByQuaternion(q, x, out); // 90 degrees about y: x goes to -z
    EXPECT_NEAR(out[0], 0.0, 1e-12);
    EXPECT_NEAR(out[1], 0.0, 1e-12);
    EXPECT_NEAR(out[2], -1.0, 1e-12);
    const double identity[4] = {1, 0, 0, 0};
    const double v[3] = {0.3, -2, 5};
    RotateVectorByQuaternion(identity, v, out);
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(out[i], v[i]);
}

class CurveViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(1200, 800);
        window.show();
        document = std::make_unique<xDocument>(praxolite::test::HomeFolder(), &window);
        auto image = vtkSmartPointer<vtkImageData>::New();
        image->SetDimensions(41, 41, 41);
        image->AllocateScalars(VTK_SHORT, 1);
        image->GetPointData()->GetScalars()->Fill(100);
        auto *volume = new xCADVolume;
        volume->SetWindowLevel(2000, 0);
        volume->SetImage(image);
        document->SetVolume(volume);
        auto *reslice = new xDentalCurveReslice;
        document->SetReslice(reslice);
        vtkNew<vtkPoints> points; // straight along x through the volume's middle
        for (double x : {4.0, 20.0, 36.0})
            points->InsertNextPoint(x, 20, 20);
        const double up[3] = {0, 0, 1}, origin[3] = {0, 0, 0};
        reslice->Setup(points, up, origin, 30);
        document->CreateCADEnvironment(7);
        xViewLayout::Get()->SetArea(0, 0, 1200, 800, true);
        praxolite::test::WaitFor([] { return false; }, 50);
    }
    void TearDown() override
    {
        if (document && xViewLayout::Get())
            document->DestroyCADEnvironment();
        document.reset();
    }
    static xDentalCurveViewWidget *CurveView()
    {
        return qobject_cast<xDentalCurveViewWidget *>(xViewLayout::Get()->GetView(5));
    }
    static xCADVolume *Volume() { return xDocument::GetVolumeRef()->get(); }
    static xDentalCurveReslice *Reslice() { return xDocument::GetResliceRef()->get(); }
    static std::array<double, 3> MappedCentre()
    {
        std::array<double, 3> mapped{};
        const std::array<double, 3> c = Volume()->GetFirstItemPoint();
        Reslice()->MapPoint(c.data(), mapped.data());
        return mapped;
    }

    QWidget window;
    std::unique_ptr<xDocument> document;
};

TEST_F(CurveViewTest, IndicatorsCrossAtTheMappedCentreWithFixedLetters)
{
    xDentalCurveViewWidget *view = CurveView();
    ASSERT_TRUE(view && view->isVisible());
    EXPECT_EQ(view->GetShownLetters(), QStringLiteral("SIRL"));
    const std::array<double, 3> c = MappedCentre();
    double centre[3];
    view->WorldToDisplay(c.data(), centre);
    for (int line = 0; line < 2; ++line) {
        double d0[2], d1[2];
        ASSERT_TRUE(view->GetLineEnds(line, d0, d1)) << line;
        const double cross = (d1[0] - d0[0]) * (centre[1] - d0[1]) - (d1[1] - d0[1]) * (centre[0] - d0[0]);
        EXPECT_NEAR(cross / std::hypot(d1[0] - d0[0], d1[1] - d0[1]), 0.0, 1e-6) << line;
    }
    // Upright planes: line 0 along the curve, line 1 vertical.
    EXPECT_DOUBLE_EQ(view->GetIndicatorDirection(0)[0], 1.0);
    EXPECT_DOUBLE_EQ(view->GetIndicatorDirection(1)[2], 1.0);
}

TEST_F(CurveViewTest, TiltedAxialPlaneTiltsTheIndicators)
{
    xDentalCurveViewWidget *view = CurveView();
    const double across[3] = {0, 1, 0}; // turns the axial plane's normal in the x-z plane
    Volume()->RotateSlicePlanes(20, across);
    view->UpdateIndicators();
    const double *vertical = view->GetIndicatorDirection(1);
    const double z[3] = {0, 0, 1};
    EXPECT_NEAR(vtkMath::DegreesFromRadians(vtkMath::AngleBetweenVectors(vertical, z)), 0.0, 1e-6)
        << "a turn about the across axis is a turn about the curve's normal, seen from the side";

    const double along[3] = {1, 0, 0}; // a tilt about the curve shows in the cross-section
    Volume()->RotateSlicePlanes(-20, across);
    Volume()->RotateSlicePlanes(25, along);
    view->UpdateIndicators();
    EXPECT_NEAR(vtkMath::DegreesFromRadians(vtkMath::AngleBetweenVectors(view->GetIndicatorDirection(1), z)), 25.0,
                1e-6);
    EXPECT_NEAR(vtkMath::Dot(view->GetIndicatorDirection(0), view->GetIndicatorDirection(1)), 0.0, 1e-12);
}

TEST_F(CurveViewTest, HandleDragsMoveThePlanesAlongTheCurveAndClampToIt)
{
    xDentalCurveViewWidget *view = CurveView();
    const std::array<double, 3> start = MappedCentre();
    const double s = Reslice()->GetSpacing()[0];
    // Handle 2 ends line 1 (vertical): pressed at x = 10 samples, the centre keeps its height.
    const double press[3] = {10 * s, start[1], start[2] + 7};
    view->DragStart(2, press);
    EXPECT_DOUBLE_EQ(view->GetDragAxis(1)[0], 1.0);
    EXPECT_DOUBLE_EQ(view->GetDragAxis(0)[2], 1.0);
    std::array<double, 3> c = MappedCentre();
    EXPECT_NEAR(c[0], 10 * s, 1e-6);
    EXPECT_NEAR(c[2], start[2], s);
    // The planes stand across the curve: plane 2's normal is against the curve direction.
    const double *normal = Volume()->GetItem(2)->GetNormal();
    EXPECT_NEAR(std::abs(normal[0]), 1.0, 1e-6);

    // A drag along the curve moves by the drag's x only; far beyond the end it stops at
    // the last sample.
    const double from[3] = {10 * s, 0, 0}, to[3] = {15 * s, 3, 9};
    view->Drag(2, from, to, 0);
    c = MappedCentre();
    EXPECT_NEAR(c[0], 15 * s, 1e-6);
    EXPECT_NEAR(c[2], start[2], s);
    const double far[3] = {1e4, 0, 0};
    view->Drag(3, from, far, 0);
    EXPECT_NEAR(MappedCentre()[0], double(Reslice()->GetSampleCount() - 1) * s, 1e-6);

    // Line 0 (handles 0 and 1) moves up and down.
    view->DragStart(0, press);
    const double up0[3] = {0, 0, 0}, up1[3] = {4, 0, 5};
    const double before = MappedCentre()[2];
    view->Drag(0, up0, up1, 0);
    EXPECT_NEAR(MappedCentre()[2], before + 5, s);
    view->Drag(4, up0, up1, 0); // no such handle
}

TEST_F(CurveViewTest, NavigatingToAPanoramicPointMovesTheCentreOntoTheCurve)
{
    xInteractorStyle *style = CurveView()->GetInteractorStyle();
    ASSERT_NE(style, nullptr);
    const double s = Reslice()->GetSpacing()[0];
    const std::array<int, 3> &dims = Reslice()->GetDimensions();
    const double point[3] = {12 * s, dims[1] / 2 * Reslice()->GetSpacing()[1], (dims[2] / 2 + 3) * s};
    EXPECT_TRUE(style->NavigateToPoint(true, point));
    const std::array<double, 3> c = MappedCentre();
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(c[i], point[i], 1e-6) << i;
    const double outside[3] = {-5 * s, point[1], point[2]};
    EXPECT_FALSE(style->NavigateToPoint(true, outside));
}

TEST_F(CurveViewTest, AxialViewShowsTheCurveOnlyInCurveLayouts)
{
    auto *axial = qobject_cast<xMPRViewWidget *>(xViewLayout::Get()->GetView(3));
    ASSERT_NE(axial, nullptr);
    ASSERT_NE(axial->GetCurveOverlay(), nullptr);
    EXPECT_TRUE(axial->GetCurveOverlay()->GetVisibility());
    axial->OnLayoutTypeChanged(nullptr, 6, 7);
    EXPECT_FALSE(axial->GetCurveOverlay()->GetVisibility());
    axial->OnLayoutTypeChanged(nullptr, 9, 6);
    EXPECT_TRUE(axial->GetCurveOverlay()->GetVisibility());
    EXPECT_EQ(qobject_cast<xMPRViewWidget *>(xViewLayout::Get()->GetView(2))->GetCurveOverlay(), nullptr);
}

} // namespace
