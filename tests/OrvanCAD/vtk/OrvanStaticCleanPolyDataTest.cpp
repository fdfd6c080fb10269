#include "OrvanCAD/vtk/OrvanStaticCleanPolyData.h"
#include "LocatorFixtures.h"

#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkFloatArray.h>
#include <vtkInformation.h>
#include <vtkIntArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkStaticCleanPolyData.h>
#include <vtkStreamingDemandDrivenPipeline.h>
#include <vtkTriangleFilter.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace locator_fixtures;
using Cells = std::vector<std::vector<vtkIdType>>;

namespace {

vtkSmartPointer<vtkCellArray> MakeCells(const Cells &cells)
{
    auto a = vtkSmartPointer<vtkCellArray>::New();
    for (const auto &c : cells)
        a->InsertNextCell(static_cast<vtkIdType>(c.size()), c.data());
    return a;
}

Cells ReadCells(vtkCellArray *a)
{
    Cells out;
    if (!a)
        return out;
    vtkIdType npts;
    const vtkIdType *pts;
    for (a->InitTraversal(); a->GetNextCell(npts, pts);)
        out.emplace_back(pts, pts + npts);
    return out;
}

// Points 0..5 where 3 = 0 and 4 = 1 (exact duplicates); 5 differs from 2 in the last bit.
vtkSmartPointer<vtkPolyData> SeamPoints()
{
    const float f = 0.3f;
    const float g = std::nextafter(f, 1.0f);
    return PointsFrom({0, 0, 0, 1, 0, 0, 0, f, 0, 0, 0, 0, 1, 0, 0, 0, g, 0, 2, 2, 2, 3, 3, 3});
}

struct Output {
    int Ok = 0;
    Cells Verts, Lines, Polys, Strips;
    vtkIdType Points = 0;
    std::vector<double> CellTags;
};

Output Clean(vtkPolyData *input, const std::function<void(orvan::vtkStaticCleanPolyData *)> &configure = {})
{
    vtkNew<orvan::vtkStaticCleanPolyData> clean;
    clean->SetInputData(input);
    clean->GlobalWarningDisplayOff();
    if (configure)
        configure(clean);
    Output o;
    o.Ok = clean->GetExecutive()->Update();
    vtkPolyData *out = clean->GetOutput();
    o.Points = out->GetNumberOfPoints();
    o.Verts = ReadCells(out->GetVerts());
    o.Lines = ReadCells(out->GetLines());
    o.Polys = ReadCells(out->GetPolys());
    o.Strips = ReadCells(out->GetStrips());
    if (auto *tags = out->GetCellData()->GetArray("tag"))
        for (vtkIdType c = 0; c < tags->GetNumberOfTuples(); ++c)
            o.CellTags.push_back(tags->GetComponent(c, 0));
    return o;
}

void Tag(vtkPolyData *pd)
{
    vtkNew<vtkIntArray> tag;
    tag->SetName("tag");
    for (vtkIdType c = 0; c < pd->GetNumberOfCells(); ++c)
        tag->InsertNextValue(static_cast<int>(100 + c));
    pd->GetCellData()->AddArray(tag);
}

TEST(OrvanStaticCleanPolyDataTest, MergesRenumbersAndDegradesCells)
{
    auto pd = SeamPoints();                          // after merging: 0 1 2 0 1 3 4 5
    pd->SetVerts(MakeCells({{}, {6, 3, 0}}));        // empty vertex; a poly-vertex keeps its repeats
    pd->SetLines(MakeCells({{0, 3}, {0, 1, 6, 0}})); // a line to one point; a closed polyline
    pd->SetPolys(MakeCells({{0, 1, 3}, {0, 3, 4, 1}, {1, 6, 7, 4}, {0, 3, 0}}));
    pd->SetStrips(MakeCells({{0, 3, 6, 7}, {0, 1, 3, 4}}));
    Tag(pd);
    const Output o = Clean(pd);
    ASSERT_EQ(o.Ok, 1);
    EXPECT_EQ(o.Points, 6);
    // Vertices: own cells first, then converted ones (line, poly) in input order.
    EXPECT_EQ(o.Verts, (Cells{{4, 0, 0}, {0}, {0}}));
    // Lines: own, then from polygons (triangle 0 1 3 -> 0 1; quad 0 3 4 1 -> 0 1).
    EXPECT_EQ(o.Lines, (Cells{{0, 1, 4, 0}, {0, 1}, {0, 1}}));
    // Polygons: the quad whose ends meet loses its closing id; then the strip with a
    // consecutive repeat.
    EXPECT_EQ(o.Polys, (Cells{{1, 4, 5}, {0, 4, 5}}));
    // A strip whose repeats are not consecutive stays a strip of four.
    EXPECT_EQ(o.Strips, (Cells{{0, 1, 0, 1}}));
    // Cell data follows each cell (input cell ids 100 + c; the empty vertex 100 is gone).
    EXPECT_EQ(o.CellTags, (std::vector<double>{101, 102, 107, 103, 104, 105, 106, 108, 109}));
}

TEST(OrvanStaticCleanPolyDataTest, ConversionFlagsStopTheCascade)
{
    auto pd = SeamPoints();
    pd->SetPolys(MakeCells({{0, 1, 3}, {0, 3, 0}}));
    Output o = Clean(pd, [](auto *c) { c->ConvertPolysToLinesOff(); });
    EXPECT_EQ(o.Polys, (Cells{{0, 1}, {0}}));
    o = Clean(pd, [](auto *c) { c->ConvertLinesToPointsOff(); });
    EXPECT_EQ(o.Lines, (Cells{{0, 1}, {0}}));
    EXPECT_TRUE(o.Verts.empty());
    // Joining only: tolerance 0 absolute and all conversions off keep every cell's type.
    o = Clean(pd, [](auto *c) {
        c->ToleranceIsAbsoluteOn();
        c->SetAbsoluteTolerance(0.0);
        c->ConvertLinesToPointsOff();
        c->ConvertPolysToLinesOff();
        c->ConvertStripsToPolysOff();
    });
    EXPECT_EQ(o.Polys.size(), 2u);
    EXPECT_EQ(o.Points, 6);
}

TEST(OrvanStaticCleanPolyDataTest, TolerancesAndSetters)
{
    vtkNew<orvan::vtkStaticCleanPolyData> clean;
    clean->SetTolerance(2);
    EXPECT_EQ(clean->GetTolerance(), 1.0);
    clean->SetTolerance(-1);
    EXPECT_EQ(clean->GetTolerance(), 0.0);
    clean->SetAbsoluteTolerance(-5);
    EXPECT_EQ(clean->GetAbsoluteTolerance(), 0.0);

    // Relative tolerance: points closer than 1e-6 of the diagonal merge.
    auto pd = PointsFrom({0, 0, 0, 1e-8f, 0, 0, 10, 10, 10, 10, 10, 10.001f});
    pd->SetVerts(MakeCells({{0}, {1}, {2}, {3}}));
    Output o = Clean(pd, [](auto *c) { c->SetTolerance(1e-6); });
    EXPECT_EQ(o.Points, 3);
    o = Clean(pd, [](auto *c) {
        c->ToleranceIsAbsoluteOn();
        c->SetAbsoluteTolerance(0.01);
    });
    EXPECT_EQ(o.Points, 2);
    o = Clean(pd);
    EXPECT_EQ(o.Points, 4);
}

TEST(OrvanStaticCleanPolyDataTest, PointTypesAndPointData)
{
    vtkNew<vtkPoints> ints;
    ints->SetDataTypeToInt();
    for (int i : {0, 1, 0, 2})
        ints->InsertNextPoint(i, 0, 0);
    vtkNew<vtkPolyData> pd;
    pd->SetPoints(ints);
    pd->SetLines(MakeCells({{0, 1, 2, 3}}));
    vtkNew<vtkIntArray> label;
    label->SetName("label");
    label->SetNumberOfComponents(2);
    for (int i = 0; i < 4; ++i)
        label->InsertNextTuple2(10 * i, -i);
    pd->GetPointData()->AddArray(label);

    EXPECT_EQ(Clean(pd).Ok, 0); // precision 2 with int points: "Type not supported"
    vtkNew<orvan::vtkStaticCleanPolyData> clean;
    clean->SetInputData(pd);
    clean->SetOutputPointsPrecision(0);
    clean->Update();
    vtkPolyData *out = clean->GetOutput();
    ASSERT_EQ(out->GetNumberOfPoints(), 3);
    EXPECT_EQ(out->GetPoints()->GetDataType(), VTK_FLOAT);
    auto *promoted = vtkFloatArray::SafeDownCast(out->GetPointData()->GetArray("label"));
    ASSERT_NE(promoted, nullptr);
    EXPECT_EQ(promoted->GetNumberOfComponents(), 2);
    // The survivor (the lowest id of a group) supplies the values.
    EXPECT_EQ(promoted->GetComponent(0, 0), 0.0);
    EXPECT_EQ(promoted->GetComponent(2, 0), 30.0);
    EXPECT_EQ(ReadCells(out->GetLines()), (Cells{{0, 1, 0, 2}}));
}

TEST(OrvanStaticCleanPolyDataTest, PieceInvariantRequests)
{
    auto pd = SeamPoints();
    vtkNew<orvan::vtkStaticCleanPolyData> clean;
    clean->SetInputData(pd);
    clean->UpdatePiece(1, 2, 0);
    vtkInformation *in = clean->GetInputInformation();
    EXPECT_EQ(in->Get(vtkStreamingDemandDrivenPipeline::UPDATE_NUMBER_OF_PIECES()), 0);
    clean->UpdatePiece(0, 2, 0);
    EXPECT_EQ(in->Get(vtkStreamingDemandDrivenPipeline::UPDATE_NUMBER_OF_PIECES()), 1);
}

// Where both rules agree (exact merge, triangles), the output has the same points and
// the same cells as the toolkit's own static clean filter.
TEST(OrvanStaticCleanPolyDataTest, AgreesWithTheToolkitsFilter)
{
    auto sphere = Sphere(1.0, 60);
    // Explode the sphere: every triangle gets points of its own, so each vertex occurs
    // up to six times; the clean must restore the shared points.
    vtkNew<vtkPoints> pts;
    vtkNew<vtkCellArray> tris;
    vtkIdType npts;
    const vtkIdType *ids;
    vtkCellArray *polys = sphere->GetPolys();
    for (polys->InitTraversal(); polys->GetNextCell(npts, ids);) {
        vtkIdType t[3];
        for (int k = 0; k < 3; ++k)
            t[k] = pts->InsertNextPoint(sphere->GetPoint(ids[k]));
        tris->InsertNextCell(3, t);
    }
    vtkNew<vtkPolyData> exploded;
    exploded->SetPoints(pts);
    exploded->SetPolys(tris);

    vtkNew<orvan::vtkStaticCleanPolyData> mine;
    mine->SetInputData(exploded);
    mine->SetAbsoluteTolerance(0.0);
    mine->ToleranceIsAbsoluteOn();
    mine->Update();
    vtkNew<::vtkStaticCleanPolyData> theirs;
    theirs->SetInputData(exploded);
    theirs->SetAbsoluteTolerance(0.0);
    theirs->ToleranceIsAbsoluteOn();
    theirs->Update();
    vtkPolyData *a = mine->GetOutput();
    vtkPolyData *b = theirs->GetOutput();
    EXPECT_EQ(a->GetNumberOfPoints(), sphere->GetNumberOfPoints());
    ASSERT_EQ(a->GetNumberOfPoints(), b->GetNumberOfPoints());
    ASSERT_EQ(a->GetNumberOfPolys(), b->GetNumberOfPolys());
    ASSERT_EQ(a->GetNumberOfLines(), b->GetNumberOfLines());
    ASSERT_EQ(a->GetNumberOfVerts(), b->GetNumberOfVerts());
    const Cells ca = ReadCells(a->GetPolys()), cb = ReadCells(b->GetPolys());
    for (size_t c = 0; c < ca.size(); ++c) {
        ASSERT_EQ(ca[c].size(), cb[c].size());
        for (size_t k = 0; k < ca[c].size(); ++k) {
            double pa[3], pb[3];
            a->GetPoint(ca[c][k], pa);
            b->GetPoint(cb[c][k], pb);
            ASSERT_EQ(pa[0], pb[0]);
            ASSERT_EQ(pa[1], pb[1]);
            ASSERT_EQ(pa[2], pb[2]);
        }
    }
}

} // namespace
