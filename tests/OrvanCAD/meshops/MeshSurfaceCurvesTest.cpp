#include "OrvanCAD/meshops/MeshSurfaceCurves.h"
#include "support/TriangleMeshes.h"

#include <gtest/gtest.h>

#include <vtkAppendPolyData.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <cmath>

using namespace triangle_meshes;

namespace {

vtkIdType ClosestVertex(vtkPolyData *mesh, double x, double y, double z)
{
    vtkIdType best = -1;
    double bestD = 1e300;
    for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i) {
        const double *p = mesh->GetPoint(i);
        const double d = (p[0] - x) * (p[0] - x) + (p[1] - y) * (p[1] - y) + (p[2] - z) * (p[2] - z);
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return best;
}

TEST(GeodesicLoop, ThroughVerticesOfASphereIsClosedAndOnTheSurface)
{
    auto sphere = Sphere(1.0, 32);
    std::vector<vtkIdType> ids;
    for (int k = 0; k < 6; ++k)
        ids.push_back(ClosestVertex(sphere, std::cos(k * 1.0471975511965976), std::sin(k * 1.0471975511965976), 0.0));
    ids.push_back(ids.front());
    vtkNew<vtkPoints> loop;
    GeodesicLoopThroughVertices(sphere, ids, loop);
    ASSERT_GT(loop->GetNumberOfPoints(), 12);
    double first[3], last[3];
    loop->GetPoint(0, first);
    loop->GetPoint(loop->GetNumberOfPoints() - 1, last);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(first[k], last[k]);
    // Every point lies on the (faceted) sphere, and every listed vertex is on the curve.
    for (vtkIdType i = 0; i < loop->GetNumberOfPoints(); ++i) {
        const double *p = loop->GetPoint(i);
        const double r = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        EXPECT_NEAR(r, 1.0, 0.02);
    }
    for (vtkIdType id : ids) {
        const double *v = sphere->GetPoint(id);
        bool found = false;
        for (vtkIdType i = 0; i < loop->GetNumberOfPoints() && !found; ++i) {
            const double *p = loop->GetPoint(i);
            found = p[0] == v[0] && p[1] == v[1] && p[2] == v[2];
        }
        EXPECT_TRUE(found) << id;
    }
}

TEST(GeodesicLoop, DisconnectedOrInvalidVerticesGiveEmptySegmentsWithoutCrashing)
{
    vtkNew<vtkAppendPolyData> append;
    auto a = Sphere(1.0, 12);
    auto b = Box(5, 5, 5, 6, 6, 6);
    append->AddInputData(a);
    append->AddInputData(b);
    append->Update();
    vtkPolyData *both = append->GetOutput();
    const vtkIdType onA = 0, onA2 = 5, onB = a->GetNumberOfPoints();
    std::vector<vtkPoints *> paths;
    GeodesicPathsThroughVertices(both, {onA, onA2, onB, onA}, paths, 1, 10);
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_GT(paths[0]->GetNumberOfPoints(), 1);
    EXPECT_EQ(paths[1]->GetNumberOfPoints(), 0);
    EXPECT_EQ(paths[2]->GetNumberOfPoints(), 0);
    for (vtkPoints *p : paths)
        p->Delete();
    paths.clear();
    GeodesicPathsThroughVertices(both, {onA, 1 << 30, -4}, paths, 1, 10);
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0]->GetNumberOfPoints(), 0);
    for (vtkPoints *p : paths)
        p->Delete();
    // The loop holds the one connected segment without its end, plus its first point.
    vtkNew<vtkPoints> loop;
    GeodesicLoopThroughVertices(both, {onA, onA2, onB}, loop);
    ASSERT_GT(loop->GetNumberOfPoints(), 1);
    const double *p = loop->GetPoint(loop->GetNumberOfPoints() - 1);
    const double *v = both->GetPoint(onA);
    EXPECT_EQ(p[0], v[0]);
    // One id: nothing.
    vtkNew<vtkPoints> none;
    GeodesicLoopThroughVertices(both, {onA}, none);
    EXPECT_EQ(none->GetNumberOfPoints(), 0);
}

TEST(SplineCurveOnSurface, SamplesEachSegmentByStepWithAtLeastThreePoints)
{
    auto grid = Grid(10);
    // The square's corners, closed: four straight segments of length 10.
    const std::vector<vtkIdType> ids{0, 10, 120, 110, 0};
    for (auto [step, perSegment] : {std::pair{1.0f, 10}, std::pair{5.0f, 3}}) {
        vtkNew<vtkPoints> out;
        SplineCurveOnSurface(grid, ids, out, 1, step);
        ASSERT_EQ(out->GetNumberOfPoints(), 4 * perSegment);
        for (vtkIdType i = 0; i < out->GetNumberOfPoints(); ++i) {
            const double *p = out->GetPoint(i);
            EXPECT_NEAR(p[2], 0.0, 1e-6);
            EXPECT_GE(p[0], -1e-6);
            EXPECT_LE(p[0], 10 + 1e-6);
        }
        // The first sample is the first vertex; the segment's end is not sampled.
        EXPECT_NEAR(out->GetPoint(0)[0], 0.0, 1e-5);
        EXPECT_NEAR(out->GetPoint(0)[1], 0.0, 1e-5);
    }
}

} // namespace
