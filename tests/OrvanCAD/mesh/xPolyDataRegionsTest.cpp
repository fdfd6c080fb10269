#include "MeshFixtures.h"

#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshalgo/xPointCellLinks.h"

#include <gtest/gtest.h>

#include <vtkCellData.h>
#include <vtkFloatArray.h>
#include <vtkIdTypeArray.h>
#include <vtkPointData.h>

using namespace mesh_fixtures;

namespace {
std::vector<vtkIdType> Label(vtkPolyData *mesh, std::vector<std::pair<int, float>> &records, const float *point,
                             int *result = nullptr)
{
    std::vector<vtkIdType> ids(static_cast<size_t>(mesh->GetNumberOfPolys()), -7);
    const int r = xPolyData::LabelConnectedRegions(mesh, ids.data(), &records, point);
    if (result)
        *result = r;
    return ids;
}
} // namespace

TEST(xPolyDataRegions, LabellingOrdersIdsByFirstPolygonAndRecordsByArea)
{
    // small cube first in polygon order, big cube second
    auto two = TwoCubes();
    auto swapped = MakeMesh(Coordinates(two->GetPoints()), [&] {
        xTriangleCells t(two->GetPolys());
        std::vector<vtkIdType> v(t.Data() + 36, t.Data() + 72);
        v.insert(v.end(), t.Data(), t.Data() + 36);
        return v;
    }());
    std::vector<std::pair<int, float>> records;
    auto ids = Label(swapped, records, nullptr);
    EXPECT_EQ(ids.front(), 0);
    EXPECT_EQ(ids.back(), 1);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].first, 1); // the big cube, area 24
    EXPECT_NEAR(records[0].second, 24.0f, 1e-4);
    EXPECT_NEAR(records[1].second, 6.0f, 1e-4);
}

TEST(xPolyDataRegions, CornerContactSeparatesAndNullInputsLeaveOutputs)
{
    auto corner = MakeMesh({0, 0, 0, 1, 0, 0, 0, 1, 0, -1, 0, 0, 0, -1, 0}, {0, 1, 2, 0, 3, 4});
    std::vector<std::pair<int, float>> records;
    auto ids = Label(corner, records, nullptr);
    EXPECT_EQ(ids, (std::vector<vtkIdType>{0, 1}));

    std::vector<vtkIdType> untouched{5};
    std::vector<std::pair<int, float>> none;
    EXPECT_EQ(xPolyData::LabelConnectedRegions(nullptr, untouched.data(), &none, nullptr), -1);
    auto lines = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    lines->SetPoints(Points({0, 0, 0}));
    EXPECT_EQ(xPolyData::LabelConnectedRegions(lines, untouched.data(), &none, nullptr), -1);
    EXPECT_EQ(untouched[0], 5);
    EXPECT_TRUE(none.empty());
}

TEST(xPolyDataRegions, NearestRegionMeasuresGrowthCorners)
{
    std::vector<std::pair<int, float>> records;
    const float far[3] = {100, 100, 100};
    int nearest = 0;
    Label(MakeMesh({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}), records, far, &nearest);
    EXPECT_EQ(nearest, -1); // a single triangle never grows across an edge

    const float nearSmall[3] = {5.5f, 0.5f, 0.5f};
    records.clear();
    Label(TwoCubes(), records, nearSmall, &nearest);
    EXPECT_EQ(nearest, 1);
    records.clear();
    Label(Cube(), records, far, &nearest);
    EXPECT_EQ(nearest, 0);
}

TEST(xPolyDataRegions, ExtractionIsCompactAndCarriesAttributes)
{
    auto two = TwoCubes();
    vtkNew<vtkFloatArray> pointValue;
    pointValue->SetName("pv");
    vtkNew<vtkIdTypeArray> cellValue;
    cellValue->SetName("cv");
    for (vtkIdType i = 0; i < two->GetNumberOfPoints(); ++i)
        pointValue->InsertNextValue(float(i));
    for (vtkIdType c = 0; c < two->GetNumberOfPolys(); ++c)
        cellValue->InsertNextValue(100 + c);
    two->GetPointData()->AddArray(pointValue);
    two->GetCellData()->AddArray(cellValue);
    std::vector<std::pair<int, float>> records;
    auto ids = Label(two, records, nullptr);

    auto out = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    xPolyData::ExtractRegions(two, ids.data(), {1}, out, nullptr, true);
    ASSERT_EQ(out->GetNumberOfPoints(), 8);
    ASSERT_EQ(out->GetNumberOfPolys(), 12);
    EXPECT_NEAR(xPolyData::ComputeVolume(out), 1.0, 1e-6);
    auto *pv = vtkFloatArray::SafeDownCast(out->GetPointData()->GetArray("pv"));
    auto *cv = vtkIdTypeArray::SafeDownCast(out->GetCellData()->GetArray("cv"));
    ASSERT_TRUE(pv && cv);
    EXPECT_EQ(pv->GetNumberOfTuples(), 8);
    EXPECT_EQ(cv->GetNumberOfTuples(), 12);
    xTriangleCells tris(out->GetPolys());
    for (vtkIdType c = 0; c < 12; ++c) {
        EXPECT_EQ(cv->GetValue(c), 100 + 12 + c);
        for (int k = 0; k < 3; ++k) {
            double p[3], q[3];
            out->GetPoint(tris[c][k], p);
            two->GetPoint(static_cast<vtkIdType>(pv->GetValue(tris[c][k])), q);
            EXPECT_EQ(p[0], q[0]);
        }
    }
    EXPECT_EQ(xTriangleCells(out->GetPolys())[0][0], 0); // numbered in order of first use

    // a list nobody carries, or an empty list: the output stays as it was
    xPolyData::ExtractRegions(two, ids.data(), {7}, out, nullptr, false);
    xPolyData::ExtractRegions(two, ids.data(), {}, out, nullptr, false);
    EXPECT_EQ(out->GetNumberOfPolys(), 12);
    EXPECT_TRUE(out->GetPointData()->GetArray("pv"));
}

TEST(xPolyDataRegions, ExactDuplicatesMergeAndCollapsedTrianglesDrop)
{
    // two triangles sharing an edge by coordinates only, plus one degenerate triangle
    auto mesh = MakeMesh({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 2, 2, 2, 2, 2, 2, 3, 3, 3},
                         {0, 1, 2, 3, 5, 4, 6, 7, 8});
    std::vector<vtkIdType> ids{0, 0, 0};
    auto out = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    xPolyData::ExtractRegions(mesh, ids.data(), {0}, out, nullptr, false);
    EXPECT_EQ(out->GetNumberOfPolys(), 2);
    EXPECT_EQ(out->GetNumberOfPoints(), 4 + 2); // the dropped triangle's corners stay
    EXPECT_EQ(out->GetPointData()->GetNumberOfArrays(), 0);
}

TEST(xPolyDataRegions, SplitGivesOneMeshPerRegionLargestFirst)
{
    // three patches: big cube, small cube, a strip
    auto two = TwoCubes();
    auto strip = Strip(3);
    std::vector<float> xyz = Coordinates(two->GetPoints());
    for (float v : Coordinates(strip->GetPoints()))
        xyz.push_back(v + 20.0f);
    xTriangleCells a(two->GetPolys()), b(strip->GetPolys());
    std::vector<vtkIdType> tris(b.Data(), b.Data() + 18);
    for (auto &id : tris)
        id += 16;
    tris.insert(tris.end(), a.Data(), a.Data() + 72);
    auto three = MakeMesh(xyz, tris);

    std::vector<xPolyData *> meshes{nullptr};
    xPolyData::SplitConnectedRegions(three, meshes, false);
    ASSERT_EQ(meshes.size(), 4u);
    EXPECT_EQ(meshes[0], nullptr);
    EXPECT_NEAR(ComputeSurfaceArea(meshes[1]), 24.0, 1e-4);
    EXPECT_NEAR(ComputeSurfaceArea(meshes[2]), 6.0, 1e-4);
    EXPECT_NEAR(ComputeSurfaceArea(meshes[3]), 3.0, 1e-4);
    EXPECT_EQ(meshes[3]->GetNumberOfPoints(), 8);
    for (size_t i = 1; i < meshes.size(); ++i)
        meshes[i]->Delete();

    std::vector<vtkSmartPointer<xPolyData>> list;
    xPolyData::SplitConnectedRegionsToList(Cube(), list, false);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->GetNumberOfPolys(), 12);
    auto lines = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    xPolyData::SplitConnectedRegionsToList(lines, list, false);
    EXPECT_EQ(list.size(), 1u);
}

TEST(xPolyDataRegions, ManyParticlesSplitTheSameAsOneByOneExtraction)
{
    // 300 separate small tetrahedra: the one-pass split matches per-region extraction
    std::vector<float> xyz;
    std::vector<vtkIdType> tris;
    auto tet = Tetrahedron();
    xTriangleCells t(tet->GetPolys());
    for (int i = 0; i < 300; ++i) {
        const float s = 0.5f + 0.001f * float(i);
        for (float v : Coordinates(tet->GetPoints()))
            xyz.push_back(v * s);
        for (size_t k = 0; k < 4; ++k)
            xyz[xyz.size() - 12 + 3 * k] += 3.0f * float(i);
        for (int k = 0; k < 12; ++k)
            tris.push_back(t.Data()[k] + 4 * i);
    }
    auto mesh = MakeMesh(xyz, tris);
    std::vector<vtkSmartPointer<xPolyData>> parts;
    xPolyData::SplitConnectedRegionsToList(mesh, parts, false);
    ASSERT_EQ(parts.size(), 300u);
    std::vector<std::pair<int, float>> records;
    auto ids = Label(mesh, records, nullptr);
    for (size_t i = 0; i < parts.size(); ++i) {
        auto one = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
        xPolyData::ExtractRegions(mesh, ids.data(), {records[i].first}, one, nullptr, false);
        ASSERT_EQ(one->GetNumberOfPoints(), parts[i]->GetNumberOfPoints());
        EXPECT_EQ(Coordinates(one->GetPoints()), Coordinates(parts[i]->GetPoints()));
    }
    EXPECT_GT(ComputeSurfaceArea(parts.front()), ComputeSurfaceArea(parts.back()));
}

TEST(xPolyDataRegions, PointLinksListPolygonsInDecreasingOrder)
{
    auto strip = Strip(300);
    xPointCellLinks links;
    links.Build(strip);
    ASSERT_EQ(links.GetNumberOfPoints(), strip->GetNumberOfPoints());
    EXPECT_EQ(links.Offsets.back(), 3 * 600);
    xTriangleCells tris(strip->GetPolys());
    for (vtkIdType p = 0; p < strip->GetNumberOfPoints(); ++p) {
        std::vector<int> expected;
        for (vtkIdType c = 599; c >= 0; --c)
            if (tris[c][0] == p || tris[c][1] == p || tris[c][2] == p)
                expected.push_back(static_cast<int>(c));
        ASSERT_EQ(std::vector<int>(links.GetCells(p), links.GetCells(p) + links.GetNumberOfCells(p)), expected) << p;
    }
}
