#include "poisson/SurfaceChecks.h"
#include "poisson/base/PoissonError.h"
#include "poisson/reconstruct/PoissonReconstruct.h"
#include "poisson/surface/IsoSurfaceExtraction.h"
#include "poisson/surface/SurfaceReconstruction.h"

#include "OrvanCAD/mesh/xPolyData.h"

#include <gtest/gtest.h>
#include <vtkCellArray.h>
#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>

#include <cmath>

using namespace poisson;
using namespace poisson_test;

namespace {

vtkSmartPointer<vtkPolyData> SphereMesh(double radius = 3.0)
{
    vtkNew<vtkSphereSource> source;
    source->SetRadius(radius);
    source->SetThetaResolution(120);
    source->SetPhiResolution(60);
    source->Update();
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->DeepCopy(source->GetOutput());
    return mesh;
}

TriangleSurface Triangles(vtkPolyData *mesh)
{
    TriangleSurface s;
    for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i) {
        double p[3];
        mesh->GetPoint(i, p);
        s.points.push_back({static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])});
    }
    vtkNew<vtkIdList> ids;
    for (vtkIdType c = 0; c < mesh->GetNumberOfCells(); ++c) {
        mesh->GetCellPoints(c, ids);
        EXPECT_EQ(ids->GetNumberOfIds(), 3);
        if (ids->GetNumberOfIds() == 3)
            s.triangles.push_back({static_cast<int>(ids->GetId(0)), static_cast<int>(ids->GetId(1)),
                                   static_cast<int>(ids->GetId(2))});
    }
    return s;
}

xPoissonParameters Small()
{
    xPoissonParameters p;
    p.depth = 6;
    p.threadCount = 2;
    return p;
}

} // namespace

TEST(PoissonReconstruct, ReplacesTheOutputWithAClosedSurface)
{
    vtkSmartPointer<vtkPolyData> input = SphereMesh();
    vtkNew<vtkPolyData> output;
    xPoissonParameters p = Small();
    ASSERT_TRUE(PoissonReconstruct(input, p, output));
    EXPECT_EQ(p.solveDepth, 6); // not given: set to the depth
    EXPECT_TRUE(xPolyData::HasNormals(input)); // computed on the input
    EXPECT_EQ(output->GetPoints()->GetDataType(), VTK_FLOAT);
    EXPECT_EQ(output->GetPointData()->GetNumberOfArrays(), 0);
    const TriangleSurface s = Triangles(output);
    const SurfaceTopology t = Topology(s);
    EXPECT_TRUE(t.closed);
    EXPECT_EQ(t.euler, 2);
    EXPECT_GT(t.signedVolume, 0.0);
    // In the input's coordinates: within a cell of the sphere of radius 3.
    for (const auto &q : s.points)
        ASSERT_NEAR(std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]), 3.0, 6.6 / 64);

    // In place, and with polygon output: still a closed triangle mesh.
    vtkSmartPointer<vtkPolyData> same = SphereMesh();
    p = Small();
    p.polygonOutput = true;
    ASSERT_TRUE(PoissonReconstruct(same, p, same));
    const SurfaceTopology u = Topology(Triangles(same));
    EXPECT_TRUE(u.closed);
    EXPECT_EQ(u.euler, 2);

    // Automatic depth on a 7000-point sphere: depth 6.
    vtkSmartPointer<vtkPolyData> automatic = SphereMesh();
    ASSERT_TRUE(PoissonReconstructAutoDepth(automatic, output));
    EXPECT_TRUE(Topology(Triangles(output)).closed);
}

TEST(PoissonReconstruct, AFailingRunLeavesTheOutputAsItWas)
{
    vtkSmartPointer<vtkPolyData> input = SphereMesh();
    vtkSmartPointer<vtkPolyData> output = SphereMesh(1.0);
    const vtkIdType points = output->GetNumberOfPoints(), cells = output->GetNumberOfCells();
    auto fails = [&](xPoissonParameters p, vtkPolyData *in, int64_t budget = NodeStorage::DefaultNodeBudget()) {
        EXPECT_FALSE(ReconstructPolyData(in, p, output, budget));
        EXPECT_EQ(output->GetNumberOfPoints(), points);
        EXPECT_EQ(output->GetNumberOfCells(), cells);
    };
    xPoissonParameters p = Small();
    p.degree = 5;
    fails(p, input);
    p = Small();
    p.boundaryType = 4;
    fails(p, input);
    p = Small();
    p.depth = 17;
    fails(p, input);
    p = Small();
    p.samplesPerNode = 0;
    fails(p, input);
    fails(Small(), input, 20000); // the tree passes its node budget
    vtkNew<vtkPolyData> empty;
    fails(Small(), empty);
    fails(Small(), nullptr);

    // A failing in-place run keeps the input mesh.
    vtkSmartPointer<vtkPolyData> inPlace = SphereMesh();
    const vtkIdType before = inPlace->GetNumberOfCells();
    p = Small();
    p.degree = 0;
    EXPECT_FALSE(PoissonReconstruct(inPlace, p, inPlace));
    EXPECT_EQ(inPlace->GetNumberOfCells(), before);

    // A container without a triangle, or with a reference outside its points, is refused
    // before the output changes.
    float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    CoredMeshData none;
    EXPECT_THROW(CopyMeshToPolyData(none, identity, output), xPoissonError);
    CoredMeshData broken;
    broken.AddVertex({0, 0, 0});
    broken.AddVertex({1, 0, 0});
    broken.AddPolygonLocked({0, 1, ~2});
    EXPECT_THROW(CopyMeshToPolyData(broken, identity, output), xPoissonError);
    CoredMeshData pair;
    pair.AddVertex({0, 0, 0});
    pair.AddVertex({1, 0, 0});
    pair.AddPolygonLocked({0, 1});
    EXPECT_THROW(CopyMeshToPolyData(pair, identity, output), xPoissonError);
    EXPECT_EQ(output->GetNumberOfPoints(), points);
    EXPECT_EQ(output->GetNumberOfCells(), cells);
}

TEST(PoissonReconstruct, PolygonsAreSplitByLeastAreaWhenCopied)
{
    CoredMeshData mesh;
    mesh.inCoreVertices = {{0, 0, 0}};
    mesh.AddVertex({1, 0, 0});
    mesh.AddVertex({1, 1, 0});
    mesh.AddVertex({0, 1, 0});
    mesh.AddPolygonLocked({0, ~0, ~1, ~2});
    const float shift[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 5, 0, 0, 1};
    vtkNew<vtkPolyData> out;
    CopyMeshToPolyData(mesh, shift, out);
    ASSERT_EQ(out->GetNumberOfPoints(), 4);
    ASSERT_EQ(out->GetNumberOfCells(), 2);
    double p[3];
    out->GetPoint(2, p); // in-core first: out-of-core vertex 1 is point 2
    EXPECT_EQ(p[0], 7.0);
    EXPECT_EQ(p[1], 2.0);
    vtkNew<vtkIdList> ids;
    out->GetCellPoints(1, ids);
    EXPECT_EQ(ids->GetId(0), 2);
    EXPECT_EQ(ids->GetId(1), 3);
    EXPECT_EQ(ids->GetId(2), 0);
}
