#include "OrvanCAD/image/xGammaInterpolation.h"
#include "OrvanCAD/image/xImageResliceMapper.h"

#include <gtest/gtest.h>

#include <vtkNew.h>
#include <vtkSmartPointer.h>

namespace {

TEST(xGammaInterpolationTest, EndsAlongAndAcross)
{
    const float a[3] = {1, 2, 3}, b[3] = {5, 6, 3}, d[3] = {2, 0, 0};
    for (float power : {0.5f, 1.0f, 2.0f}) {
        xGammaInterpolation curve(a, b, d, power);
        float p[3];
        curve.Evaluate(0.0f, p);
        EXPECT_EQ(p[0], 1.0f);
        EXPECT_EQ(p[1], 2.0f);
        curve.Evaluate(1.0f, p);
        EXPECT_EQ(p[0], 5.0f);
        EXPECT_EQ(p[1], 6.0f);
    }
    // Power 2 at t = 0.5: half the part along D, a quarter of the part across it.
    xGammaInterpolation bent(a, b, d, 2.0f);
    float p[3];
    bent.Evaluate(0.5f, p);
    EXPECT_FLOAT_EQ(p[0], 1.0f + 0.5f * 4.0f);
    EXPECT_FLOAT_EQ(p[1], 2.0f + 0.25f * 4.0f);
    EXPECT_FLOAT_EQ(p[2], 3.0f);
    // A zero direction puts the whole difference across.
    const float zero[3] = {0, 0, 0};
    xGammaInterpolation across(a, b, zero, 2.0f);
    across.Evaluate(0.5f, p);
    EXPECT_FLOAT_EQ(p[0], 1.0f + 0.25f * 4.0f);
    EXPECT_FLOAT_EQ(p[1], 2.0f + 0.25f * 4.0f);
    EXPECT_EQ(across.GetAlong()[0], 0.0f);
}

TEST(xImageResliceMapperTest, IsTheResliceMapperUnderItsOwnName)
{
    vtkNew<xImageResliceMapper> mapper;
    EXPECT_STREQ(mapper->GetClassName(), "xImageResliceMapper");
    EXPECT_TRUE(mapper->IsA("vtkImageResliceMapper"));
    EXPECT_TRUE(mapper->IsA("vtkImageMapper3D"));
    vtkSmartPointer<vtkObjectBase> copy = vtkSmartPointer<vtkObjectBase>::Take(mapper->NewInstance());
    EXPECT_TRUE(copy->IsA("xImageResliceMapper"));
}

} // namespace
