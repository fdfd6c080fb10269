#include "OrvanCAD/geodesic/crest/Crest.h"
#include "OrvanCAD/geodesic/crest/CrestFeatures.h"

#include "RoundedBoxMesh.h"

#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

namespace {

// A cube [-1, 1]^3 with edges rounded to radius r, m grid steps per face side, with its exact
// outward normals.
vtkSmartPointer<vtkPolyData> MakeRoundedCube(int m, double r)
{
    return crest_test::RoundedBoxMesh(m, 1.0, r, false);
}

TEST(CrestLinesTest, RidgesOfARoundedCubeFollowItsEdges)
{
    const int m = 24;
    const double r = 0.25, h = 2.0 / m;
    auto mesh = MakeRoundedCube(m, r);
    CrestCurvatureFields fields(static_cast<int>(mesh->GetNumberOfPoints()));
    Crest crest;
    ASSERT_TRUE(crest.Compute(mesh, &fields, true));
    ASSERT_TRUE(fields.ridges && fields.ravines);
    const CrestLineSet &ridges = *fields.ridges;
    ASSERT_GT(ridges.PointCount, 0);

    // Nearly every ridge point lies on the rounded band of an edge (or a corner).
    int onBand = 0;
    for (int64_t p = 0; p < ridges.PointCount; ++p) {
        int large = 0;
        for (int k = 0; k < 3; ++k)
            large += std::fabs(ridges.Positions[3 * p + k]) > 1.0 - r - h;
        onBand += large >= 2;
    }
    EXPECT_GE(onBand, 0.95 * ridges.PointCount);

    // Every edge is followed along its length, near the middle of its rounding.
    const double crestOffset = 1.0 - r + r / std::sqrt(2.0);
    for (int axis = 0; axis < 3; ++axis) {
        for (int s1 : {-1, 1}) {
            for (int s2 : {-1, 1}) {
                for (double t : {-0.6, -0.3, 0.0, 0.3, 0.6}) {
                    double target[3];
                    target[axis] = t;
                    target[(axis + 1) % 3] = s1 * crestOffset;
                    target[(axis + 2) % 3] = s2 * crestOffset;
                    double nearest = 1e9;
                    for (int64_t p = 0; p < ridges.PointCount; ++p) {
                        double d2 = 0.0;
                        for (int k = 0; k < 3; ++k)
                            d2 += std::pow(ridges.Positions[3 * p + k] - target[k], 2);
                        nearest = std::min(nearest, std::sqrt(d2));
                    }
                    EXPECT_LT(nearest, 1.5 * h) << "axis " << axis << " signs " << s1 << s2 << " at " << t;
                }
            }
        }
    }

    // The delivered set is consistent: lines numbered densely, segments within one line,
    // the triangle -1 only for segments that join line ends, measures finite.
    for (int64_t p = 0; p < ridges.PointCount; ++p) {
        ASSERT_GE(ridges.PointLines[p], 0);
        ASSERT_LT(ridges.PointLines[p], ridges.LineCount);
    }
    for (int64_t s = 0; s < ridges.SegmentCount; ++s) {
        const int64_t a = ridges.Segments[3 * s], b = ridges.Segments[3 * s + 1], t = ridges.Segments[3 * s + 2];
        ASSERT_EQ(ridges.PointLines[a], ridges.PointLines[b]);
        ASSERT_GE(t, -1);
        ASSERT_LT(t, mesh->GetNumberOfPolys());
    }
    for (float measure : ridges.LineMeasures)
        ASSERT_TRUE(std::isfinite(measure));
    // A convex solid has no concave crease.
    EXPECT_LT(fields.ravines->PointCount, ridges.PointCount / 10);
}

// A Features with explicit points (each on the mesh edge given) and segments, indexed.
struct Line {
    std::array<double, 3> position;
    int vertexA = -1, vertexB = -1;
};

void Fill(Features &features, const std::vector<Line> &points, const std::vector<std::array<int, 2>> &segments)
{
    for (size_t i = 0; i < points.size(); ++i) {
        const Line &p = points[i];
        features.AddPoint(static_cast<int>(i), p.position[0], p.position[1], p.position[2], p.vertexA, p.vertexB,
                          1.0, 1.0);
    }
    for (const auto &s : segments)
        features.AddSegment(s[0], s[1], 0);
    features.BuildIndex();
}

TEST(CrestLinesTest, PruningDropsTinyEndsAndSurvivesTinyClusters)
{
    const double tiny = 1e-8;
    {
        // A two-point line shorter than the tolerance vanishes; a longer one stays.
        Features features;
        Fill(features, {{{0, 0, 0}}, {{tiny, 0, 0}}, {{5, 0, 0}}, {{6, 0, 0}}}, {{0, 1}, {2, 3}});
        features.PruneShortEnds(1e-7);
        EXPECT_EQ(features.GetPointCount(), 2);
        EXPECT_EQ(features.GetSegmentCount(), 1);
        EXPECT_EQ(features.GetPoint(0)->x, 5.0);
    }
    {
        // Exactly the tolerance is not shorter than it.
        const double epsilon = std::ldexp(1.0, -20);
        Features features;
        Fill(features, {{{0, 0, 0}}, {{epsilon, 0, 0}}}, {{0, 1}});
        features.PruneShortEnds(epsilon);
        EXPECT_EQ(features.GetPointCount(), 2);
    }
    {
        // Three tiny ends around one point: the walk from the first end deletes the centre
        // and the second end; the third end then finds its neighbour gone and is left as a
        // line of its own point, whose cylindricity is 0.
        Features features;
        // Each point lies on the mesh edge 0-1, whose vertex measures the line measures blend.
        Fill(features, {{{tiny, 0, 0}, 0, 1}, {{0, tiny, 0}, 0, 1}, {{0, 0, 3 * tiny}, 0, 1}, {{0, 0, 0}, 0, 1}},
             {{0, 3}, {1, 3}, {2, 3}});
        features.PruneShortEnds(1e-7);
        ASSERT_EQ(features.GetPointCount(), 1);
        EXPECT_EQ(features.GetSegmentCount(), 0);
        EXPECT_EQ(features.GetPoint(0)->z, 3 * tiny);
        features.LabelLines();
        ASSERT_EQ(features.GetLineCount(), 1);
        const std::vector<double> one(2, 1.0);
        features.ComputeLineMeasures(one, one, one, {});
        EXPECT_EQ(features.GetLineCylindricities()[0], 0.0);
        CrestLineSet set(features.GetPointCount(), features.GetSegmentCount(), features.GetLineCount());
        features.CopyToLineSet(set);
        EXPECT_EQ(set.PointLines[0], 0);
    }
    {
        // A tiny cycle: the walk comes back to the end it started from and stops.
        Features features;
        Fill(features, {{{0, 0, 0}}, {{tiny, 0, 0}}, {{0, tiny, 0}}, {{tiny, tiny, 0}}, {{1, 1, 0}}},
             {{0, 1}, {1, 2}, {2, 3}, {3, 1}, {3, 4}});
        features.PruneShortEnds(1e-7);
        ASSERT_EQ(features.GetPointCount(), 2);
        EXPECT_EQ(features.GetSegmentCount(), 1);
        EXPECT_EQ(features.GetPoint(1)->x, 1.0);
    }
}

TEST(CrestLinesTest, CentrePointMakesAThreeWayJunction)
{
    Features features;
    Fill(features, {{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}}, {{0, 1}});
    features.AddCentrePoint(0, 1, 2, 0.3, 0.3, 0.0, 7);
    features.Reindex();
    ASSERT_EQ(features.GetPointCount(), 4);
    ASSERT_EQ(features.GetSegmentCount(), 3);
    EXPECT_EQ(features.GetDegree(3), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(features.GetAdjacency(i), std::vector<int>{3});
    for (const Edge &segment : features.GetSegments())
        EXPECT_EQ(segment.triangle, 7);
    EXPECT_EQ(features.GetPoint(3)->centre, 1);
}

TEST(CrestLinesTest, MergingCollapsesSegmentsUpToTheTolerance)
{
    const double epsilon = std::ldexp(1.0, -20);
    Features features;
    Fill(features, {{{0, 0, 0}}, {{1, 0, 0}}, {{1 + epsilon, 0, 0}}, {{2, 0, 0}}}, {{0, 1}, {1, 2}, {2, 3}});
    ASSERT_TRUE(features.MergeShortSegments(epsilon));
    features.Reindex();
    ASSERT_EQ(features.GetPointCount(), 3);
    ASSERT_EQ(features.GetSegmentCount(), 2);
    EXPECT_EQ(features.GetDegree(1), 2);
    EXPECT_EQ(features.GetPoint(1)->x, 1 + epsilon);
    EXPECT_FALSE(features.MergeShortSegments(epsilon / 2));
}

TEST(CrestLinesTest, EndsAreJoinedOnlyWhenTheyBelongToDifferentPaths)
{
    const std::vector<Point3d> mesh = {Point3d(0, 0, 0), Point3d(1, 0, 0), Point3d(5, 5, 0)};
    {
        // Two ends of one two-segment path, nearest to the same vertex: not joined.
        Features features;
        Fill(features, {{{0.1, 0.1, 0}, 0, 2}, {{0.1, -0.1, 0}, 0, 2}, {{-1, 0, 0}}}, {{0, 2}, {1, 2}});
        features.JoinEndsAtVertex(3, mesh);
        EXPECT_EQ(features.GetSegmentCount(), 2);
    }
    {
        // Two separate lines with ends at the same vertex: joined by a segment without triangle.
        Features features;
        Fill(features, {{{0.1, 0.1, 0}, 0, 2}, {{-1, 1, 0}}, {{0.1, -0.1, 0}, 0, 2}, {{-1, -1, 0}}}, {{0, 1}, {2, 3}});
        features.JoinEndsAtVertex(3, mesh);
        ASSERT_EQ(features.GetSegmentCount(), 3);
        EXPECT_EQ(features.GetSegments().back().triangle, -1);
        features.LabelLines();
        EXPECT_EQ(features.GetLineCount(), 1);
    }
}

TEST(CrestLinesTest, EndsFacingEachOtherAcrossAnEdgeAreJoined)
{
    const std::vector<Point3d> mesh = {Point3d(0, 0, 0), Point3d(1, 0, 0), Point3d(5, 5, 0)};
    const std::vector<std::vector<int>> oneRings = {{1, 2}, {0, 2}, {0, 1}};
    struct Case {
        const char *name;
        double secondLineFrom; // x of the second line's inner point; its end is at 0.9
        int segments;
    };
    for (const Case &c : {Case{"facing", 1.5, 3}, Case{"parallel", 0.4, 2}}) {
        SCOPED_TRACE(c.name);
        Features features;
        Fill(features, {{{-0.5, 0, 0}}, {{0.1, 0, 0}, 0, 2}, {{0.9, 0, 0}, 1, 2}, {{c.secondLineFrom, 0.01, 0}}},
             {{0, 1}, {3, 2}});
        features.JoinEndsAcrossEdges(M_PI / 2, M_PI / 3, 3, mesh, oneRings);
        EXPECT_EQ(features.GetSegmentCount(), c.segments);
        if (c.segments == 3) {
            EXPECT_EQ(features.GetSegments().back().triangle, -1);
        }
    }
}

} // namespace
