// The sample form of the panoramic surface function: nearest-sample search, values and
// gradients, and re-copies only when the curve or the frame moved.
#include "OrvanView/ImageAnalysis/xCPRPlaneFunction.h"
#include "OrvanView/scene/TCurveSource.h"

#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkTransform.h>

#include <gtest/gtest.h>

namespace {

// n samples 1 apart along x; the across-surface normal is +y.
void StraightCurve(TCurveSource &curve, int n)
{
    curve.SetNumberOfPoints(n);
    for (int i = 0; i < n; ++i) {
        double *p = curve.Point(i), *normal = curve.Normal(i);
        p[0] = i;
        p[1] = p[2] = 0.0;
        normal[0] = normal[2] = 0.0;
        normal[1] = 1.0;
    }
}

TEST(PanoramicSurfaceFunction, NearestSampleSearchLooksAtEveryTenthThenTheWindowAroundIt)
{
    TCurveSource curve;
    StraightCurve(curve, 25);
    vtkNew<xCPRPlaneFunction> surface;
    EXPECT_TRUE(surface->SetCurve(&curve, nullptr));
    EXPECT_EQ(surface->GetNumberOfSamples(), 25);
    struct Case {
        double x[3];
        int nearest;
    };
    const Case cases[] = {
        {{24.0, 3, 0}, 24}, // best of 0, 10, 20 is 20; the window 10..29 finds 24
        {{5.0, 0, 0}, 5},   // 0 and 10 tie: the earlier, 0; the window 0..9 finds 5
        {{13.0, 0, 0}, 13},
        {{-100, 0, 0}, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(surface->FindNearest(c.x), c.nearest) << c.x[0];
    // Equally far from samples 3 and 7 (with 4..6 moved away): the earlier wins.
    TCurveSource bent;
    StraightCurve(bent, 11);
    for (int i = 4; i <= 6; ++i)
        bent.Point(i)[1] = 50.0;
    surface->SetCurve(&bent, nullptr);
    const double between[3] = {5, 0, 0};
    EXPECT_EQ(surface->FindNearest(between), 3);

    // Value: signed distance from the plane of the nearest sample; gradient: its normal.
    surface->SetCurve(&curve, nullptr);
    double x[3] = {7.2, 2.5, 40};
    EXPECT_DOUBLE_EQ(surface->FunctionValue(x), 2.5);
    double gradient[3];
    surface->FunctionGradient(x, gradient);
    EXPECT_DOUBLE_EQ(gradient[1], 1.0);

    // An empty curve: no sample, value 1, zero gradient.
    TCurveSource empty;
    surface->SetCurve(&empty, nullptr);
    EXPECT_EQ(surface->FindNearest(x), -1);
    EXPECT_EQ(surface->FunctionValue(x), 1.0);
    surface->FunctionGradient(x, gradient);
    EXPECT_EQ(gradient[0] + gradient[1] + gradient[2], 0.0);
}

TEST(PanoramicSurfaceFunction, UpdateCopiesAgainOnlyWhenTheCurveOrTheFrameMoved)
{
    TCurveSource curve;
    StraightCurve(curve, 30);
    vtkNew<vtkTransform> toFrame;
    toFrame->Translate(100, 0, 0);
    toFrame->Scale(2, 1, 1); // the normal map renormalises
    vtkNew<xCPRPlaneFunction> surface;
    ASSERT_TRUE(surface->SetCurve(&curve, toFrame));
    const vtkMTimeType built = surface->GetMTime();
    EXPECT_FALSE(surface->Update());
    EXPECT_EQ(surface->GetMTime(), built); // nothing changed: the cutter keeps its cut

    curve.Point(17)[2] += 4e-6; // below the threshold
    EXPECT_FALSE(surface->Update());
    curve.Point(17)[2] += 2e-5;
    EXPECT_TRUE(surface->Update());
    toFrame->Translate(0, 0, 1); // the object moved
    EXPECT_TRUE(surface->Update());
    EXPECT_FALSE(surface->Update());

    TCurveSource longer;
    StraightCurve(longer, 31); // one more sample
    EXPECT_TRUE(surface->SetCurve(&longer, toFrame));
    EXPECT_EQ(surface->GetNumberOfSamples(), 31);

    // With a transform the gradient is of unit length.
    double x[3] = {130, 1, 1}, gradient[3];
    surface->FunctionGradient(x, gradient);
    EXPECT_NEAR(vtkMath::Norm(gradient), 1.0, 1e-12);
}

} // namespace
