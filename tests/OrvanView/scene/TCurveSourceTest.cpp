#include "OrvanView/scene/TCurveSource.h"

#include "OrvanView/volume/TRawData.h"
#include "common/CXml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(TCurveSource, SimpleSplineOfCollinearPointsTakesItsFrameFromTheUpVector)
{
    TCurveSource curve;
    const double points[9] = {0, 0, 0, 10, 0, 0, 20, 0, 0};
    const double up[3] = {0, 0.6, 0.8};
    curve.SetSimpleSpline(3, points, up);
    ASSERT_EQ(curve.GetNumberOfPoints(), 3);
    for (int i = 0; i < 3; ++i) {
        const double *t = curve.GetTangents() + 3 * i;
        const double *b = curve.GetBinormals() + 3 * i;
        const double *n = curve.GetNormals() + 3 * i;
        EXPECT_NEAR(t[0], -1.0, 1e-12) << i; // from the later point to the earlier one
        EXPECT_NEAR(b[0] * t[0] + b[1] * t[1] + b[2] * t[2], 0.0, 1e-9) << i;
        EXPECT_NEAR(std::hypot(b[0], b[1], b[2]), 1.0, 1e-9) << i;
        EXPECT_NEAR(n[0] * t[0] + n[1] * t[1] + n[2] * t[2], 0.0, 1e-9) << i;
        EXPECT_NEAR(b[1], 0.6, 1e-9) << i;
        EXPECT_NEAR(b[2], 0.8, 1e-9) << i;
    }
    // Fewer than two points leave the source as it was.
    curve.SetSimpleSpline(1, points, up);
    EXPECT_EQ(curve.GetNumberOfPoints(), 3);
}

TEST(TCurveSource, DifferencesFramesIndicesAndNearestSamples)
{
    const double array[12] = {0, 0, 0, 1, 0, 0, 3, 0, 0, 3, 0, 0};
    double out[3];
    ASSERT_TRUE(TCurveSource::DifferenceDirection(0, out, 4, array));
    EXPECT_DOUBLE_EQ(out[0], -1.0);
    // The last two entries coincide: the difference widens to the one before.
    ASSERT_TRUE(TCurveSource::DifferenceDirection(3, out, 4, array));
    EXPECT_DOUBLE_EQ(out[0], -1.0);
    const double same[6] = {2, 2, 2, 2, 2, 2};
    EXPECT_FALSE(TCurveSource::DifferenceDirection(0, out, 2, same));

    TCurveSource curve;
    EXPECT_EQ(curve.FindNearestPoint(array), -1);
    std::vector<double> line;
    for (int i = 0; i < 20; ++i)
        line.insert(line.end(), {double(i), 0.0, 0.0});
    const double up[3] = {0, 0, 1};
    curve.SetSimpleSpline(20, line.data(), up);
    const double probe[3] = {13.4, 2, 0};
    EXPECT_EQ(curve.FindNearestPoint(probe), 13);
    double p[3], n[3], b[3], t[3];
    curve.GetFrame(-5, p, n, b, t);
    EXPECT_DOUBLE_EQ(p[0], 0);
    curve.GetFrame(400, p, n, b, t);
    EXPECT_DOUBLE_EQ(p[0], 19);
    EXPECT_EQ(curve.ClampIndex(-2), 0);
    EXPECT_EQ(curve.ClampIndex(25), 19);

    // Normals whose x never changes sign: the end the normal points away from.
    double middle[3];
    const int index = curve.FindMiddleCrossing(middle);
    EXPECT_EQ(index, curve.GetNormals()[0] > 0 ? 19 : 0);
    EXPECT_TRUE(curve.GetCrossings().empty());

    CXml document;
    curve.Save(document, QStringLiteral("CURVE::"));
    int count = 0;
    EXPECT_EQ(document.GetInt("CURVE::SPLINE_POINT_COUNT", count), 0);
    EXPECT_EQ(count, 20);
    double saved[3];
    EXPECT_EQ(document.GetDoubleArray("CURVE::SPLINE_POINT7", saved, 3), 0);
    EXPECT_DOUBLE_EQ(saved[0], 7);
    EXPECT_TRUE(document.TagExists("CURVE::BINORMAL19"));
}

TEST(TKochanekSpline, OneSamplePerTwoUnitsOfControlPolygon)
{
    struct Case {
        double length;
        int samples;
    };
    for (const Case c : {Case{9.9, 4}, Case{1.9, 0}, Case{20.0, 10}}) {
        TKochanekSpline spline;
        const double points[9] = {0, 0, 0, c.length / 2, 0, 0, c.length, 0, 0};
        spline.SetInputPoints(3, points);
        EXPECT_EQ(spline.GetNumberOfPoints(), c.samples) << c.length;
        if (c.samples < 2)
            continue;
        spline.EvaluateAll();
        EXPECT_NEAR(spline.GetPoints()[0], 0.0, 1e-9);
        EXPECT_NEAR(spline.GetPoints()[3 * (c.samples - 1)], c.length, 1e-9);
        EXPECT_NEAR(spline.GetTangents()[0], -1.0, 1e-9);
    }
}

TEST(TCPRReslicer, SamplesFollowThePanoramicColumns)
{
    // A ramp volume: the value is the voxel's x index.
    const int dims[3] = {60, 40, 30};
    const double spacing[3] = {0.5, 0.5, 0.5};
    std::vector<int16_t> voxels(std::size_t(dims[0]) * dims[1] * dims[2]);
    for (std::size_t i = 0; i < voxels.size(); ++i)
        voxels[i] = int16_t(i % dims[0]);
    std::vector<double> positions(3 * std::size_t(dims[2]), 0.0);
    for (int k = 0; k < dims[2]; ++k)
        positions[2 * std::size_t(dims[2]) + k] = 0.5 * k;
    const double cosines[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    TRawData volume(voxels.data(), dims, spacing, cosines, positions.data(), 0, 100);

    TCPRReslicer reslicer(&volume);
    const double points[6] = {10, 20, 15, 50, 20, 15}; // voxel coordinates, 20 mm along x
    const double ups[6] = {0, 0, 1, 0, 0, 1};
    reslicer.SetHeight(10);
    reslicer.SetInputPoints(2, points, ups);
    reslicer.Compute();
    int size[2];
    reslicer.GetImageSize(size);
    EXPECT_EQ(size[0], 41); // 20 mm at 0.5 mm per column
    EXPECT_EQ(size[1], 21);
    ASSERT_EQ(reslicer.GetNumberOfPoints(), 41);
    EXPECT_NEAR(reslicer.GetPoints()[0], 10, 1e-6);
    EXPECT_NEAR(reslicer.GetPoints()[3 * 40], 50, 1e-6);
    // The binormal points to row 0, against the up vector the image was sampled along.
    EXPECT_NEAR(reslicer.GetBinormals()[2], -1.0, 1e-9);
    const int16_t *image = reslicer.GetImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image[10 * 41 + 20], 30); // column 20 lies at x index 30
}

} // namespace
