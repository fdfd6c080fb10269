#include "MeshFixtures.h"

#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"

#include <gtest/gtest.h>

#include <vtkFloatArray.h>
#include <vtkPoints.h>
#include <vtkSMPTools.h>

#include <cstring>

using namespace mesh_fixtures;

namespace {
struct Results {
    int64_t Fingerprint = 0;
    float Centroid[3] = {0, 0, 0};
    double Area = 0;
    std::vector<float> PointNormals;
    std::vector<vtkIdType> RegionIds;
    std::vector<std::pair<int, float>> Records;
    std::vector<float> SplitCoordinates;
    vtkIdType Nearest = -1;
};

Results RunAll(xPolyData *mesh)
{
    Results r;
    r.Fingerprint = xPolyData::ComputeMeshHash(mesh);
    xPolyData::ComputeCentroid(mesh->GetPoints(), r.Centroid);
    r.Area = ComputeSurfaceArea(mesh);
    auto copy = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    copy->DeepCopy(mesh);
    xPolyData::ComputeNormalsFast(copy, false);
    const float *pn = xPolyData::GetPointNormalsPointer(copy);
    r.PointNormals.assign(pn, pn + 3 * copy->GetNumberOfPoints());
    r.RegionIds.resize(static_cast<size_t>(mesh->GetNumberOfPolys()));
    xPolyData::LabelConnectedRegions(mesh, r.RegionIds.data(), &r.Records, nullptr);
    std::vector<vtkSmartPointer<xPolyData>> parts;
    xPolyData::SplitConnectedRegionsToList(mesh, parts, false);
    for (auto &part : parts) {
        const auto c = Coordinates(part->GetPoints());
        r.SplitCoordinates.insert(r.SplitCoordinates.end(), c.begin(), c.end());
    }
    const float q[3] = {0.5f, 0.5f, 0.0f};
    float d = 0;
    r.Nearest = xPolyData::FindClosestPointIndex(mesh->GetPoints(), q, &d);
    return r;
}
} // namespace

TEST(xPolyDataThreadCount, ResultsDoNotDependOnTheThreadCount)
{
    // a jittered strip plus separate small particles, many equal distances to the query
    auto strip = Strip(30000);
    float *xyz = xPolyData::GetPointsPointer(strip);
    for (vtkIdType i = 0; i < strip->GetNumberOfPoints(); ++i)
        xyz[3 * i + 2] = 0.001f * float((i * 7919) % 997);
    std::vector<float> coords = Coordinates(strip->GetPoints());
    xTriangleCells t(strip->GetPolys());
    std::vector<vtkIdType> tris(t.Data(), t.Data() + 3 * t.GetNumberOfTriangles());
    for (int p = 0; p < 200; ++p) {
        const vtkIdType base = static_cast<vtkIdType>(coords.size() / 3);
        coords.insert(coords.end(), {float(p), 5, 0, float(p) + 0.5f, 5, 0, float(p), 5.5f, 0});
        tris.insert(tris.end(), {base, base + 1, base + 2});
    }
    auto mesh = MakeMesh(coords, tris);

    vtkSMPTools::Initialize(1);
    EXPECT_EQ(vtkSMPTools::GetEstimatedNumberOfThreads(), 1);
    const Results one = RunAll(mesh);
    vtkSMPTools::Initialize(4);
    const Results four = RunAll(mesh);
    vtkSMPTools::Initialize(0);
    EXPECT_EQ(one.Fingerprint, four.Fingerprint);
    EXPECT_EQ(0, std::memcmp(one.Centroid, four.Centroid, sizeof(one.Centroid)));
    EXPECT_EQ(one.Area, four.Area);
    EXPECT_EQ(one.PointNormals, four.PointNormals);
    EXPECT_EQ(one.RegionIds, four.RegionIds);
    EXPECT_EQ(one.Records, four.Records);
    EXPECT_EQ(one.SplitCoordinates, four.SplitCoordinates);
    EXPECT_EQ(one.Nearest, four.Nearest);
    EXPECT_EQ(one.Records.size(), 201u);
}
