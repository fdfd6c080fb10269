#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "RaisedGrid.h"

#include "OrvanCAD/meshlabel/xMeshLabel.h"

#include <gtest/gtest.h>

#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkPlaneSource.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>
#include <vtkTriangleFilter.h>

#include <cmath>

namespace {

using label_surface_test::RaisedGrid;

// The id of the triangle whose centroid is nearest (x, y).
vtkIdType TriangleAt(vtkPolyData *mesh, double x, double y)
{
    vtkIdType best = -1;
    double bestD = 1e30;
    vtkNew<vtkIdList> ids;
    for (vtkIdType c = 0; c < mesh->GetNumberOfCells(); ++c) {
        mesh->GetCellPoints(c, ids);
        double cx = 0, cy = 0;
        for (vtkIdType k = 0; k < 3; ++k) {
            cx += mesh->GetPoint(ids->GetId(k))[0] / 3;
            cy += mesh->GetPoint(ids->GetId(k))[1] / 3;
        }
        const double d = std::hypot(cx - x, cy - y);
        if (d < bestD) {
            bestD = d;
            best = c;
        }
    }
    return best;
}

vtkIdType BorderPoints(vtkPolyData *mesh)
{
    vtkNew<vtkPolyData> loops;
    ExtractBoundaryLoops(mesh, loops);
    return loops->GetNumberOfPoints();
}

TEST(xMeshLabelRefinementTest, RefineCellsSplitsOnlyAroundTheSelection)
{
    auto label = RaisedGrid();
    vtkPolyData *mesh = label->GetMesh();
    const vtkIdType cells = mesh->GetNumberOfCells(), border = BorderPoints(mesh);
    vtkNew<vtkPolyData> out;
    xMeshLabel::TriangleHits selection;
    label->RefineCells(out, selection, false, 0.3f, true);
    EXPECT_EQ(out->GetNumberOfCells(), cells); // an empty selection copies
    EXPECT_EQ(out->GetNumberOfPoints(), mesh->GetNumberOfPoints());

    selection[TriangleAt(mesh, 5.3, 5.3)].emplace(0, 1);
    label->RefineCells(out, selection, false, 0.3f, false);
    const vtkIdType without = out->GetNumberOfCells();
    EXPECT_GT(without, cells);
    label->RefineCells(out, selection, false, 0.3f, true);
    EXPECT_GT(out->GetNumberOfCells(), without); // the rings free more edges
    EXPECT_EQ(BorderPoints(out), border);        // far from the border
    EXPECT_EQ(label->GetMesh()->GetNumberOfCells(), cells); // the label is not changed

    // A corner triangle: with keep boundary its border edges stay whole.
    xMeshLabel::TriangleHits corner;
    corner[TriangleAt(mesh, 0.3, 0.3)].emplace(0, 1);
    label->RefineCells(out, corner, true, 0.3f, false);
    EXPECT_EQ(BorderPoints(out), border);
    label->RefineCells(out, corner, false, 0.3f, false);
    EXPECT_GT(BorderPoints(out), border);
}

TEST(xMeshLabelRefinementTest, InsertedPointsBecomeVerticesWhereTheyLie)
{
    auto label = RaisedGrid();
    const vtkIdType before = label->GetNumberOfPoints();
    vtkNew<vtkPolyData> set;
    vtkNew<vtkPoints> points;
    points->InsertNextPoint(3.3, 4.6, 5.4);  // inside a triangle, a little above the surface
    points->InsertNextPoint(6.5, 6.0004, 5); // on a grid edge: nothing inserted
    set->SetPoints(points);
    vtkNew<vtkIdList> ids;
    label->InsertPointsAsVertices(ids, set, true);
    ASSERT_EQ(ids->GetNumberOfIds(), 2);
    EXPECT_EQ(label->GetNumberOfPoints(), before + 1);
    double p[3];
    label->GetMesh()->GetPoint(ids->GetId(0), p);
    EXPECT_NEAR(p[0], 3.3, 1e-5);
    EXPECT_NEAR(p[1], 4.6, 1e-5);
    EXPECT_NEAR(p[2], 0.0, 1e-5); // local, on the surface
    label->GetMesh()->GetPoint(ids->GetId(1), p);
    EXPECT_NEAR(std::hypot(p[0] - 6.5, p[1] - 6.0), 0.5, 1e-5); // the nearest old vertex

    // Local coordinates, and an empty set.
    vtkNew<vtkPoints> local;
    local->InsertNextPoint(7.2, 1.7, 0);
    set->SetPoints(local);
    label->InsertPointsAsVertices(ids, set, false);
    ASSERT_EQ(ids->GetNumberOfIds(), 1);
    EXPECT_EQ(label->GetNumberOfPoints(), before + 2);
    vtkNew<vtkPolyData> none;
    label->InsertPointsAsVertices(ids, none, true);
    EXPECT_EQ(ids->GetNumberOfIds(), 0);
}

} // namespace
