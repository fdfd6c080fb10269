#include "OrvanCAD/mesh/xGeometry.h"

#include <gtest/gtest.h>

#include <QRect>

#include <vtkNew.h>
#include <vtkTransform.h>

#include <cmath>

TEST(xGeometry, ScalarsAndSpaces)
{
    EXPECT_EQ(LinearSpace(0, 1, 5), (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
    EXPECT_EQ(LinearSpace(2, 3, 1), (std::vector<double>{2}));
    EXPECT_TRUE(LinearSpace(2, 3, 0).empty());
    for (float k : {-0.9f, 0.0f, 0.5f, 0.9f}) {
        EXPECT_FLOAT_EQ(TunableSigmoid(1.0f, k), 1.0f);
        EXPECT_FLOAT_EQ(TunableSigmoid(0.0f, k), 0.0f);
    }
    double r = 0.2, t = 0;
    ComputeManipulatorSizes(r, t);
    EXPECT_DOUBLE_EQ(r, 1.5);
    EXPECT_DOUBLE_EQ(t, 0.5);
    r = 10;
    ComputeManipulatorSizes(r, t);
    EXPECT_NEAR(t, 4.3375, 1e-4);
    EXPECT_NEAR(r, 14.6247, 1e-4);
}

TEST(xGeometry, RotationsBetweenDirections)
{
    const double x[3] = {1, 0, 0}, mx[3] = {-1, 0, 0};
    EXPECT_NEAR(AngleBetween(x, mx), M_PI, 1e-12);
    vtkNew<vtkTransform> t;
    RotateTransformFromTo(x, mx, t);
    double out[3];
    t->TransformVector(x, out);
    EXPECT_NEAR(out[0], -1.0, 1e-9);
    // the axis comes from h = (1, 0.5, 0): (1,0,0) x h points along +z
    const double y[3] = {0, 1, 0};
    t->TransformVector(y, out);
    EXPECT_NEAR(out[1], -1.0, 1e-9);

    vtkNew<vtkTransform> same;
    RotateTransformFromTo(x, x, same);
    EXPECT_TRUE(same->GetMatrix()->IsIdentity());

    const float a[3] = {0.3f, -0.2f, 0.9f}, z[3] = {0, 0, 1};
    vtkNew<vtkTransform> f;
    RotateTransformFromToF(a, z, f);
    float img[3];
    f->TransformVector(a, img);
    EXPECT_NEAR(img[0], 0.0f, 1e-6);
    EXPECT_NEAR(img[1], 0.0f, 1e-6);
    EXPECT_GT(img[2], 0.0f);
}

TEST(xGeometry, PlanesSegmentsAndPolylines)
{
    const double n[3] = {0, 0, 1}, o[3] = {0, 0, 0};
    double out[3];
    const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {0, 0, 1}, d[3] = {1, 0, 1};
    EXPECT_EQ(IntersectSegmentPlane(n, o, a, b, out), 2);
    EXPECT_EQ(IntersectSegmentPlane(n, o, c, d, out), -2);
    const double below[3] = {0, 0, -1};
    EXPECT_EQ(IntersectSegmentPlane(n, o, below, c, out), 0);
    EXPECT_NEAR(out[2], 0.0, 1e-12);

    float t = -1;
    long long index = -7;
    EXPECT_EQ(ClosestSegmentOfClosedPolylineF(0, nullptr, std::array<float, 3>{0, 0, 0}.data(), t, index),
              3.4028235e38f);
    EXPECT_EQ(index, -7);
    const float square[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const float p[3] = {-0.5f, 0.5f, 0};
    EXPECT_NEAR(ClosestSegmentOfClosedPolylineF(4, square, p, t, index), 0.25f, 1e-6);
    EXPECT_EQ(index, 0); // the closing segment, last point to first
}

TEST(xGeometry, TwoDimensionalTests)
{
    QRect rect(0, 0, 11, 11); // left 0, right 10, top 0, bottom 10
    double q1[2], q2[2];
    const double d1[2] = {0, 0}, d2[2] = {10, 10};
    EXPECT_FALSE(ClipLineToRect(d1, d2, rect, q1, q2));
    const double v1[2] = {3, 2}, v2[2] = {3, 5};
    ASSERT_TRUE(ClipLineToRect(v1, v2, rect, q1, q2));
    EXPECT_EQ(q1[1], 0.0);
    EXPECT_EQ(q2[1], 10.0);

    // the point on the shared edge of two triangles belongs to exactly one of them
    const double a[2] = {0, 0}, b[2] = {1, 0}, c[2] = {1, 1}, e[2] = {0, 1}, p[2] = {0.5, 0.5};
    double w0, w1, w2;
    const bool first = PointInTriangle2D(p, a, b, c, w0, w1, w2);
    const bool second = PointInTriangle2D(p, a, c, e, w0, w1, w2);
    EXPECT_NE(first, second);

    double r;
    double centre[3];
    const double t0[3] = {1, 0, 0}, t1[3] = {0, 1, 0}, t2[3] = {-1, 0, 0};
    ASSERT_TRUE(Circumcircle(t0, t1, t2, r, centre));
    EXPECT_NEAR(r, 1.0, 1e-12);
    EXPECT_NEAR(centre[0], 0.0, 1e-12);
    EXPECT_NEAR(centre[1], 0.0, 1e-12);
}

TEST(xGeometry, PlaneCoordinatesTurnTheNormalOntoZ)
{
    struct Case {
        float normal[3], point[3], expected[3];
    };
    const float origin[3] = {1, 2, 3};
    const Case cases[] = {
        {{0, 0, 1}, {2, 4, 3}, {1, 2, 0}},    // identity
        {{0, 0, -1}, {2, 4, 5}, {-1, -2, -2}}, // all three negated
        {{2, 0, 0}, {4, 2, 3}, {0, 0, 3}},    // along the normal: onto +z
        {{0, 1, 0}, {1, 2, 7}, {0, -4, 0}},   // turned about x: z goes to -y
    };
    for (const Case &c : cases) {
        float out[3];
        PlaneCoordinatesF(origin, c.normal, c.point, out);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(out[i], c.expected[i], 1e-5) << c.normal[0] << c.normal[1] << c.normal[2] << " " << i;
    }
}
