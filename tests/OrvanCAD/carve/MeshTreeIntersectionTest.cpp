#include "OrvanCAD/carve/MeshTreeIntersection.h"

#include <vtkCellArray.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>
#include <vtkTransform.h>
#include <vtkTriangle.h>

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

namespace {

vtkSmartPointer<vtkPolyData> Sphere(double radius, int resolution)
{
    vtkNew<vtkSphereSource> sphere;
    sphere->SetRadius(radius);
    sphere->SetThetaResolution(resolution);
    sphere->SetPhiResolution(resolution);
    sphere->Update();
    return sphere->GetOutput();
}

// Every triangle pair in world coordinates: the answer the trees must give.
bool BruteForce(vtkPolyData *a, vtkMatrix4x4 *ma, vtkPolyData *b, vtkMatrix4x4 *mb)
{
    auto corners = [](vtkPolyData *mesh, vtkMatrix4x4 *m, vtkIdType cell, double out[3][3]) {
        vtkIdType count;
        const vtkIdType *ids;
        mesh->GetPolys()->GetCellAtId(cell, count, ids);
        for (int v = 0; v < 3; ++v) {
            double p[4] = {0, 0, 0, 1};
            mesh->GetPoint(ids[v], p);
            p[3] = 1;
            double q[4];
            m->MultiplyPoint(p, q);
            for (int k = 0; k < 3; ++k)
                out[v][k] = q[k];
        }
    };
    for (vtkIdType i = 0; i < a->GetPolys()->GetNumberOfCells(); ++i) {
        double p[3][3];
        corners(a, ma, i, p);
        for (vtkIdType j = 0; j < b->GetPolys()->GetNumberOfCells(); ++j) {
            double q[3][3];
            corners(b, mb, j, q);
            if (vtkTriangle::TrianglesIntersect(p[0], p[1], p[2], q[0], q[1], q[2]))
                return true;
        }
    }
    return false;
}

TEST(MeshTreeIntersection, AgreesWithEveryTrianglePairOverRandomPoses)
{
    auto big = Sphere(3.0, 16);
    auto small = Sphere(1.0, 10);
    xMeshTree bigTree, smallTree;
    ASSERT_TRUE(BuildMeshTree(big, bigTree));
    ASSERT_TRUE(BuildMeshTree(small, smallTree));
    std::mt19937 random(7);
    std::uniform_real_distribution<double> offset(-5.0, 5.0), angle(-180.0, 180.0);
    int hits = 0, misses = 0;
    for (int trial = 0; trial < 60; ++trial) {
        vtkNew<vtkTransform> first, second;
        first->Translate(offset(random), offset(random), offset(random));
        first->RotateWXYZ(angle(random), 1, 2, 3);
        // The small sphere goes near the big one's surface: crossing it, inside it or out.
        second->Translate(first->GetPosition());
        second->Translate(offset(random) * 0.9, offset(random) * 0.3, offset(random) * 0.3);
        second->RotateWXYZ(angle(random), 3, -1, 2);
        second->Scale(1.0, 1.5, 0.7);
        const bool expected = BruteForce(big, first->GetMatrix(), small, second->GetMatrix());
        (expected ? hits : misses)++;
        SCOPED_TRACE(trial);
        for (int depth : {0, 6})
            EXPECT_EQ(MeshTreesIntersect(big, bigTree, first->GetMatrix(), small, smallTree, second->GetMatrix(), depth),
                      expected);
        EXPECT_EQ(MeshTreesIntersect(small, smallTree, second->GetMatrix(), big, bigTree, first->GetMatrix()),
                  expected);
    }
    // The poses cover both answers.
    EXPECT_GT(hits, 5);
    EXPECT_GT(misses, 5);
}

TEST(MeshTreeIntersection, TouchingFacesCountAndWrongTreesAreRefused)
{
    // Two unit squares (two triangles each) meeting along an edge touch.
    auto square = [](double x0) {
        vtkNew<vtkPoints> points;
        points->InsertNextPoint(x0, 0, 0);
        points->InsertNextPoint(x0 + 1, 0, 0);
        points->InsertNextPoint(x0 + 1, 1, 0);
        points->InsertNextPoint(x0, 1, 0);
        vtkNew<vtkCellArray> cells;
        const vtkIdType t1[3] = {0, 1, 2}, t2[3] = {0, 2, 3};
        cells->InsertNextCell(3, t1);
        cells->InsertNextCell(3, t2);
        auto mesh = vtkSmartPointer<vtkPolyData>::New();
        mesh->SetPoints(points);
        mesh->SetPolys(cells);
        return mesh;
    };
    auto left = square(0.0), right = square(1.0), apart = square(1.001);
    xMeshTree l, r, a;
    ASSERT_TRUE(BuildMeshTree(left, l));
    ASSERT_TRUE(BuildMeshTree(right, r));
    ASSERT_TRUE(BuildMeshTree(apart, a));
    EXPECT_TRUE(MeshTreesIntersect(left, l, nullptr, right, r, nullptr));
    EXPECT_FALSE(MeshTreesIntersect(left, l, nullptr, apart, a, nullptr));

    // No triangles: no tree; an unbuilt tree or one of another mesh is refused.
    vtkNew<vtkPolyData> points;
    points->SetPoints(left->GetPoints());
    xMeshTree none;
    EXPECT_FALSE(BuildMeshTree(points, none));
    EXPECT_FALSE(BuildMeshTree(nullptr, none));
    EXPECT_THROW(MeshTreesIntersect(left, l, nullptr, points, none, nullptr), std::logic_error);
    auto sphere = Sphere(1.0, 8);
    EXPECT_THROW(MeshTreesIntersect(sphere, l, nullptr, right, r, nullptr), std::invalid_argument);
}

} // namespace
