#include "MeshFixtures.h"

#include "OrvanCAD/mesh/xFeatureEdgeNormals.h"
#include "OrvanCAD/meshalgo/xPointCellLinks.h"

#include <gtest/gtest.h>

#include <tbb/global_control.h>

#include <vtkCellData.h>
#include <vtkCleanPolyData.h>
#include <vtkCylinderSource.h>
#include <vtkFloatArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkSphereSource.h>
#include <vtkTriangleFilter.h>

#include <array>
#include <cmath>

using namespace mesh_fixtures;

namespace {

// Triangulated, with coincident points merged (sources repeat points along seams).
vtkSmartPointer<xPolyData> FromSource(vtkPolyDataAlgorithm *source)
{
    vtkNew<vtkCleanPolyData> clean;
    clean->SetInputConnection(source->GetOutputPort());
    vtkNew<vtkTriangleFilter> triangles;
    triangles->SetInputConnection(clean->GetOutputPort());
    triangles->Update();
    auto mesh = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    std::vector<float> xyz = Coordinates(triangles->GetOutput()->GetPoints());
    xTriangleCells cells(triangles->GetOutput()->GetPolys());
    std::vector<vtkIdType> ids(cells.Data(), cells.Data() + 3 * cells.GetNumberOfTriangles());
    return MakeMesh(xyz, ids);
}

struct Split {
    xPointCellLinks links;
    xFeatureEdgeNormals normals;
    vtkSmartPointer<xPolyData> display = vtkSmartPointer<xPolyData>::Take(xPolyData::New());

    void Full(xPolyData *mesh)
    {
        links.Build(mesh);
        xPolyData::ComputeNormalsWithLinks(mesh, &links, false);
        normals.Clear();
        ASSERT_TRUE(normals.FindSharpEdges(mesh, &links, 0, static_cast<int32_t>(mesh->GetNumberOfPoints())));
        normals.BuildOutput(mesh, display, &links);
    }
};

const float *Normal(vtkPolyData *mesh, vtkIdType point)
{
    return xPolyData::GetPointNormalsPointer(mesh) + 3 * point;
}

// Per triangle and corner: original ids must match; copies may be numbered differently
// but must sit at the same place with the same normal.
void ExpectSameDisplay(vtkPolyData *a, vtkPolyData *b, vtkIdType originalPoints)
{
    ASSERT_EQ(a->GetNumberOfPoints(), b->GetNumberOfPoints());
    xTriangleCells ta(a->GetPolys()), tb(b->GetPolys());
    ASSERT_EQ(ta.GetNumberOfTriangles(), tb.GetNumberOfTriangles());
    for (vtkIdType t = 0; t < ta.GetNumberOfTriangles(); ++t)
        for (int k = 0; k < 3; ++k) {
            const vtkIdType i = ta[t][k], j = tb[t][k];
            if (i < originalPoints || j < originalPoints) {
                ASSERT_EQ(i, j) << "triangle " << t;
            } else {
                double p[3], q[3];
                a->GetPoint(i, p);
                b->GetPoint(j, q);
                for (int c = 0; c < 3; ++c)
                    EXPECT_EQ(p[c], q[c]);
            }
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(Normal(a, i)[c], Normal(b, j)[c], 1e-6f);
        }
}

} // namespace

TEST(xFeatureEdgeNormals, SmoothSurfaceIsNotSplit)
{
    vtkNew<vtkSphereSource> source;
    source->SetThetaResolution(40);
    source->SetPhiResolution(40);
    auto sphere = FromSource(source);
    Split split;
    split.Full(sphere);
    ASSERT_EQ(split.normals.SplitRecords.size(), 1u);
    EXPECT_EQ(split.normals.SplitRecords[0].Vertex, -1);
    EXPECT_EQ(split.normals.SplitRecords[0].FirstNewPoint, 0);
    EXPECT_EQ(split.normals.SplitRecords[0].FirstRef, 0);
    EXPECT_TRUE(split.normals.PolygonRefs.empty());
    ASSERT_EQ(split.display->GetNumberOfPoints(), sphere->GetNumberOfPoints());
    xTriangleCells a(sphere->GetPolys()), b(split.display->GetPolys());
    EXPECT_TRUE(std::equal(a.Data(), a.Data() + 3 * a.GetNumberOfTriangles(), b.Data()));
    for (vtkIdType i = 0; i < sphere->GetNumberOfPoints(); ++i)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(Normal(sphere, i)[c], Normal(split.display, i)[c]);
}

TEST(xFeatureEdgeNormals, CubeCornersSplitIntoTheirFaces)
{
    auto cube = Cube();
    Split split;
    split.Full(cube);
    EXPECT_EQ(split.normals.GetNumberOfNewPoints(), 16);
    ASSERT_EQ(split.display->GetNumberOfPoints(), 24);
    // every corner of every triangle carries the normal of its own face
    xTriangleCells cells(split.display->GetPolys());
    const float *faces = xPolyData::GetCellNormalsPointer(split.display);
    for (vtkIdType t = 0; t < 12; ++t)
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(Normal(split.display, cells[t][k])[c], faces[3 * t + c], 1e-6f);
}

TEST(xFeatureEdgeNormals, EdgeAtExactlyTheFeatureAngleIsSharp)
{
    // Two triangles sharing the edge 0-1; the cell normals are set so that their dot
    // product is the cosine of the feature angle itself, then one step above it.
    auto hinge = MakeMesh({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, -1, 1}, {0, 1, 2, 1, 0, 3});
    xPointCellLinks links;
    links.Build(hinge);
    xPolyData::ComputeNormalsWithLinks(hinge, &links, false);
    const float cosine = std::cos(40.0f * 0.017453292f);
    for (float c : {cosine, std::nextafter(cosine, 1.0f)}) {
        float *n = xPolyData::GetCellNormalsPointer(hinge);
        const float s = std::sqrt(1 - c * c);
        const float normals[6] = {0, 0, 1, 0, s, c};
        std::copy(normals, normals + 6, n);
        xFeatureEdgeNormals normalsOf;
        ASSERT_TRUE(normalsOf.FindSharpEdges(hinge, &links, 0, 4));
        EXPECT_EQ(normalsOf.GetNumberOfNewPoints(), c == cosine ? 2 : 0) << c;
    }
}

TEST(xFeatureEdgeNormals, FansOfOpenBordersAndTouchingCones)
{
    // Open fan of four coplanar triangles around vertex 0 (a boundary vertex): one fan.
    auto fan = MakeMesh({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, -1, 1, 0}, {0, 1, 2, 0, 2, 3, 0, 3, 4});
    xPointCellLinks links;
    links.Build(fan);
    xPolyData::ComputeNormalsWithLinks(fan, &links, false);
    xTriangleCells cells(fan->GetPolys());
    std::vector<int> fans;
    const float cosine = std::cos(40.0f * 0.017453292f);
    EXPECT_EQ(xFeatureEdgeNormals::LabelVertexFans(cells.Data(), 0, links, xPolyData::GetCellNormalsPointer(fan),
                                                   cosine, fans),
              1);

    // Two flat fans that only share vertex 0: two fans although every normal agrees.
    auto cones = MakeMesh({0, 0, 0, 1, 0, 0, 1, 1, 0, -1, 0, 0, -1, -1, 0}, {0, 1, 2, 0, 3, 4});
    links.Build(cones);
    xPolyData::ComputeNormalsWithLinks(cones, &links, false);
    xTriangleCells coneCells(cones->GetPolys());
    EXPECT_EQ(xFeatureEdgeNormals::LabelVertexFans(coneCells.Data(), 0, links,
                                                   xPolyData::GetCellNormalsPointer(cones), cosine, fans),
              2);
    Split split;
    split.Full(cones);
    EXPECT_EQ(split.display->GetNumberOfPoints(), 6);
}

TEST(xFeatureEdgeNormals, IncrementalUpdateEqualsAFullPass)
{
    vtkNew<vtkCylinderSource> source;
    source->SetResolution(64);
    source->CappingOn();
    auto cylinder = FromSource(source);
    Split incremental;
    incremental.Full(cylinder);
    ASSERT_GT(incremental.normals.GetNumberOfNewPoints(), 0);

    // Lift a few vertices; every vertex whose triangles changed is touched.
    float *xyz = xPolyData::GetPointsPointer(cylinder);
    std::vector<uint8_t> touched(static_cast<std::size_t>(cylinder->GetNumberOfPoints()), 0);
    xTriangleCells cells(cylinder->GetPolys());
    for (vtkIdType v : {3, 10, 11, 40}) {
        xyz[3 * v + 1] += 0.3f;
        for (int i = 0; i < incremental.links.GetNumberOfCells(v); ++i)
            for (int k = 0; k < 3; ++k)
                touched[static_cast<std::size_t>(cells[incremental.links.GetCells(v)[i]][k])] = 1;
    }
    cylinder->GetPoints()->Modified();
    xPolyData::ComputeNormalsWithLinks(cylinder, &incremental.links, false);
    std::vector<int32_t> list;
    for (std::size_t v = 0; v < touched.size(); ++v)
        if (touched[v])
            list.push_back(static_cast<int32_t>(v));
    incremental.normals.DropVerticesByMask(touched.data(), nullptr);
    ASSERT_TRUE(incremental.normals.FindSharpEdgesInList(cylinder, &incremental.links, list.data(),
                                                         list.data() + list.size()));
    incremental.normals.BuildOutput(cylinder, incremental.display, &incremental.links);

    Split full;
    full.Full(cylinder);
    EXPECT_EQ(incremental.normals.SplitRecords.size(), full.normals.SplitRecords.size());
    ExpectSameDisplay(incremental.display, full.display, cylinder->GetNumberOfPoints());
}

TEST(xFeatureEdgeNormals, NumberingDoesNotDependOnTheThreadCount)
{
    vtkNew<vtkCylinderSource> source;
    source->SetResolution(3000);
    auto cylinder = FromSource(source);
    Split parallel;
    parallel.Full(cylinder);
    Split serial;
    {
        tbb::global_control one(tbb::global_control::max_allowed_parallelism, 1);
        serial.Full(cylinder);
    }
    ASSERT_EQ(parallel.normals.PolygonRefs.size(), serial.normals.PolygonRefs.size());
    for (std::size_t i = 0; i < serial.normals.PolygonRefs.size(); ++i) {
        EXPECT_EQ(parallel.normals.PolygonRefs[i].Cell, serial.normals.PolygonRefs[i].Cell);
        EXPECT_EQ(parallel.normals.PolygonRefs[i].NewPoint, serial.normals.PolygonRefs[i].NewPoint);
    }
}

TEST(xFeatureEdgeNormals, MissingNormalsAndEmptyInput)
{
    auto cube = Cube();
    xPointCellLinks links;
    links.Build(cube);
    xFeatureEdgeNormals normals;
    EXPECT_FALSE(normals.FindSharpEdges(cube, &links, 0, 8)); // no cell normals
    EXPECT_TRUE(normals.SplitRecords.empty());
    auto display = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    auto empty = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    normals.BuildOutput(empty, display, &links);
    EXPECT_EQ(display->GetNumberOfPoints(), 0);
    EXPECT_EQ(display->GetNumberOfCells(), 0);
}
