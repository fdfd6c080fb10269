#include "GeometryFixtures.h"

#include "OrvanCAD/geometry/xAdaptiveSubdivisionFilter.h"
#include "OrvanCAD/vtk/xCellArrayView.h"

#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkFloatArray.h>
#include <vtkMath.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <array>
#include <cmath>
#include <map>
#include <utility>

using namespace geometry_fixtures;

namespace {

vtkSmartPointer<vtkPolyData> Subdivide(vtkPolyData *mesh, double length, vtkIdType passes = VTK_ID_MAX,
                                       vtkIdType triangles = VTK_ID_MAX)
{
    vtkNew<xAdaptiveSubdivisionFilter> filter;
    filter->SetInputData(mesh);
    filter->SetMaximumEdgeLength(length);
    filter->SetMaximumNumberOfPasses(passes);
    filter->SetMaximumNumberOfTriangles(triangles);
    filter->Update();
    auto result = vtkSmartPointer<vtkPolyData>::New();
    result->DeepCopy(filter->GetOutput());
    return result;
}

// Every edge of a closed input stays shared by exactly two triangles, in opposite
// directions (no cracks, no T-junctions), and no edge exceeds the limit.
void ExpectClosedAndShort(vtkPolyData *mesh, double limit)
{
    std::map<std::pair<vtkIdType, vtkIdType>, int> directed;
    for (const auto &t : Triangles(mesh))
        for (int e = 0; e < 3; ++e)
            ++directed[{t[e], t[(e + 1) % 3]}];
    for (const auto &[edge, count] : directed) {
        ASSERT_EQ(count, 1);
        ASSERT_EQ(directed.count({edge.second, edge.first}), 1u) << edge.first << "-" << edge.second;
        if (limit > 0) {
            double a[3], b[3];
            mesh->GetPoint(edge.first, a);
            mesh->GetPoint(edge.second, b);
            ASSERT_LE(std::sqrt(vtkMath::Distance2BetweenPoints(a, b)), limit * (1 + 1e-6));
        }
    }
}

} // namespace

TEST(xAdaptiveSubdivisionFilter, ShortEdgesPassThroughUnchanged)
{
    auto mesh = LPrism(1.0f);
    vtkNew<vtkFloatArray> cellValues;
    cellValues->SetName("Cells");
    for (vtkIdType c = 0; c < mesh->GetNumberOfPolys(); ++c)
        cellValues->InsertNextValue(static_cast<float>(c));
    mesh->GetCellData()->AddArray(cellValues);
    auto out = Subdivide(mesh, 10.0);
    EXPECT_EQ(out->GetNumberOfPoints(), mesh->GetNumberOfPoints());
    EXPECT_EQ(Triangles(out), Triangles(mesh));
    EXPECT_EQ(out->GetCellData()->GetArray("Cells")->GetComponent(5, 0), 5.0);
    // an edge exactly at the limit is not split: the prism's unit edges with limit 1
    // leave only the longer edges (length 2 and the diagonals) to split
    auto unit = Subdivide(LPrism(1.0f), 1.0, 1);
    for (const auto &t : Triangles(unit))
        for (vtkIdType id : t)
            EXPECT_LT(id, unit->GetNumberOfPoints());
    EXPECT_GT(unit->GetNumberOfPolys(), mesh->GetNumberOfPolys());
}

TEST(xAdaptiveSubdivisionFilter, CaseRowsAndMidpointData)
{
    struct Case {
        std::vector<float> xyz;
        std::vector<std::array<vtkIdType, 3>> expected; // local numbers: 0-2 corners, 3.. new points
    };
    // corners 0, 1, 2; the long edges decide the case
    const Case cases[] = {
        {{0, 0, 0, 3, 0, 0, 1.5f, 0.5f, 0}, {{0, 3, 2}, {3, 1, 2}}},                 // edge 0 long: row 1
        {{0, 0, 0, 1.5f, 0, 0, -1, 0.5f, 0}, {{0, 1, 3}, {3, 2, 0}}},                // edge 1 long: row 2
        {{0, 0, 0, 0.5f, 0, 0, 0, 3, 0}, {{4, 3, 2}, {0, 1, 3}, {3, 4, 0}}},         // edges 1, 2: row 6 (0-4 shorter)
        {{0, 0, 0, 1.5f, 3, 0, -0.5f, 0, 0}, {{3, 1, 4}, {0, 3, 4}, {4, 2, 0}}},     // edges 0, 1: row 11 (4-0 shorter)
        {{0, 0, 0, 3, 0, 0, 0, 3, 0}, {{0, 3, 5}, {3, 1, 4}, {5, 3, 4}, {5, 4, 2}}}, // all long: row 7
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        auto mesh = MakeMesh(c.xyz, {0, 1, 2});
        vtkNew<vtkFloatArray> values;
        values->SetName("Values");
        for (float v : {10.0f, 20.0f, 30.0f})
            values->InsertNextValue(v);
        mesh->GetPointData()->AddArray(values);
        auto out = Subdivide(mesh, 2.0, 1);
        ASSERT_EQ(Triangles(out), c.expected) << "case " << i;
        auto *data = out->GetPointData()->GetArray("Values");
        if (i == 0)
            EXPECT_EQ(data->GetComponent(3, 0), 15.0);
        if (i == 1)
            EXPECT_EQ(data->GetComponent(3, 0), 25.0);
    }
}

TEST(xAdaptiveSubdivisionFilter, SharedEdgesShareTheirMidpointAndStayConforming)
{
    auto pair = MakeMesh({0, 0, 0, 4, 0, 0, 2, 0.5f, 0, 2, -0.5f, 0}, {0, 1, 2, 1, 0, 3});
    auto out = Subdivide(pair, 3.0, 1);
    EXPECT_EQ(out->GetNumberOfPoints(), 5);
    EXPECT_EQ(out->GetNumberOfPolys(), 4);

    for (double limit : {0.6, 0.25}) {
        auto sphere = Sphere(1.0, 10);
        auto fine = Subdivide(sphere, limit);
        ExpectClosedAndShort(fine, limit);
        auto prism = Subdivide(LPrism(1.0f), limit);
        ExpectClosedAndShort(prism, limit);
    }
}

TEST(xAdaptiveSubdivisionFilter, LimitsAndRefusedInput)
{
    auto sphere = Sphere(1.0, 10);
    auto once = Subdivide(sphere, 0.05, 1);
    EXPECT_GT(once->GetNumberOfPolys(), sphere->GetNumberOfPolys());
    EXPECT_LE(once->GetNumberOfPolys(), 4 * sphere->GetNumberOfPolys());

    for (vtkIdType limit : {vtkIdType(1), vtkIdType(300), vtkIdType(2000)}) {
        auto limited = Subdivide(sphere, 0.01, VTK_ID_MAX, limit);
        EXPECT_LE(limited->GetNumberOfPolys(), std::max(limit, sphere->GetNumberOfPolys()));
        ExpectClosedAndShort(limited, 0); // stops cleanly: no holes
    }

    auto quads = vtkSmartPointer<vtkPolyData>::New();
    vtkNew<vtkPoints> points;
    for (int i = 0; i < 4; ++i)
        points->InsertNextPoint(3 * (i & 1), 3 * (i >> 1), 0);
    quads->SetPoints(points);
    vtkNew<vtkCellArray> cells;
    const vtkIdType quad[4] = {0, 1, 3, 2};
    cells->InsertNextCell(4, quad);
    quads->SetPolys(cells);
    EXPECT_EQ(Subdivide(quads, 1.0)->GetNumberOfPoints(), 0);

    vtkNew<xAdaptiveSubdivisionFilter> filter;
    filter->SetMaximumEdgeLength(0);
    filter->SetMaximumNumberOfPasses(0);
    EXPECT_EQ(filter->GetMaximumEdgeLength(), 1e-6);
    EXPECT_EQ(filter->GetMaximumNumberOfPasses(), 1);
}
