#include "MeshFixtures.h"

#include "OrvanCAD/mesh/xMeshReshapeState.h"
#include "OrvanCAD/meshalgo/xPointCellLinks.h"

#include <gtest/gtest.h>

#include <vtkNew.h>
#include <vtkTransform.h>

#include <algorithm>

using namespace mesh_fixtures;

namespace {

struct Bound {
    vtkSmartPointer<xPolyData> mesh;
    vtkNew<vtkTransform> transform;
    xPointCellLinks links;
    xMeshReshapeState state;

    explicit Bound(vtkSmartPointer<xPolyData> m) : mesh(std::move(m))
    {
        links.Build(mesh);
        xPolyData::ComputeNormalsWithLinks(mesh, &links, false);
        state.Bind(mesh, transform, &links);
    }
};

std::vector<int32_t> Sorted(std::vector<int32_t> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

TEST(xMeshReshapeState, RegionIsTheConnectedPartOfTheBallInWorldUnits)
{
    // Strip of unit squares along x: point 2i at (i, 0), point 2i + 1 at (i, 1).
    Bound strip(Strip(6));
    strip.state.GatherRegion(0, 0.5f);
    EXPECT_EQ(strip.state.RegionIds, std::vector<int32_t>{0});
    EXPECT_EQ(strip.state.RegionDistances, std::vector<float>{0.0f});

    strip.state.GatherRegion(0, 2.1f);
    EXPECT_EQ(Sorted(strip.state.RegionIds), (std::vector<int32_t>{0, 1, 2, 3, 4}));
    // a scale of 2 halves the region's reach
    strip.transform->Scale(2, 2, 2);
    strip.state.GatherRegion(0, 2.1f);
    EXPECT_EQ(Sorted(strip.state.RegionIds), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_FLOAT_EQ(strip.state.RegionDistances[1], 2.0f);
    EXPECT_FLOAT_EQ(strip.state.RegionDistances[2], 2.0f);
    EXPECT_FLOAT_EQ(strip.state.MaxRegionEdgeLength(), 0.0f); // no topology collected yet
    strip.state.CollectRegionTopology(strip.mesh, &strip.links);
    EXPECT_FLOAT_EQ(strip.state.MaxRegionEdgeLength(), 2.0f * std::sqrt(2.0f));

    // Two parallel sheets 0.1 apart: only the seed's sheet is gathered.
    auto two = MakeMesh({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0.1f, 1, 0, 0.1f, 0, 1, 0.1f}, {0, 1, 2, 3, 4, 5});
    Bound sheets(two);
    sheets.state.GatherRegion(0, 5.0f);
    EXPECT_EQ(Sorted(sheets.state.RegionIds), (std::vector<int32_t>{0, 1, 2}));
}

TEST(xMeshReshapeState, TopologyCountsRimAndBorderEdgesOnce)
{
    Bound strip(Strip(3));
    strip.state.GatherRegion(1, 0.5f); // vertex 1 alone: its triangles and their edges
    strip.state.CollectRegionTopology(strip.mesh, &strip.links);
    const std::size_t triangles = static_cast<std::size_t>(strip.links.GetNumberOfCells(1));
    EXPECT_EQ(strip.state.VisitedSet.size(), triangles);
    int shared = 0, single = 0;
    for (const auto &edge : strip.state.EdgeUses)
        (edge.second == 2 ? shared : single) += 1;
    EXPECT_EQ(shared, static_cast<int>(triangles) - 1); // the inner edges of the fan
    EXPECT_GT(single, 0);
    for (const auto &edge : strip.state.EdgeUses)
        EXPECT_LE(edge.second, 2);
}

TEST(xMeshReshapeState, FreeVerticesKeepRegionOrder)
{
    Bound strip(Strip(4));
    strip.state.GatherRegion(2, 10.0f);
    std::vector<int32_t> free;
    strip.state.FreeRegionVertices({}, free);
    EXPECT_EQ(free, strip.state.RegionIds);
    std::vector<uint8_t> mask(static_cast<std::size_t>(strip.mesh->GetNumberOfPoints()), 0);
    mask[3] = mask[7] = 1;
    strip.state.FreeRegionVertices(mask, free);
    std::vector<int32_t> expected;
    for (int32_t v : strip.state.RegionIds)
        if (v != 3 && v != 7)
            expected.push_back(v);
    EXPECT_EQ(free, expected);
}

TEST(xMeshReshapeState, NormalsOfDegenerateTrianglesStayZero)
{
    // Triangle 1 has zero area; vertex 4 belongs to it alone.
    Bound mesh(MakeMesh({0, 0, 0, 1, 0, 0, 0, 1, 0, 2, 0, 0, 3, 0, 0}, {0, 1, 2, 1, 3, 4}));
    mesh.state.AngleWeighted = true;
    mesh.state.RegionIds = {0, 1, 2, 3, 4};
    mesh.state.CollectRegionTopology(mesh.mesh, &mesh.links);
    float *cn = xPolyData::GetCellNormalsPointer(mesh.mesh);
    std::fill(cn, cn + 6, 7.0f);
    mesh.state.UpdateCellNormals();
    EXPECT_EQ(std::vector<float>(cn, cn + 6), (std::vector<float>{0, 0, 1, 0, 0, 0}));
    mesh.state.UpdatePointNormals(mesh.state.RegionIds);
    const float *pn = xPolyData::GetPointNormalsPointer(mesh.mesh);
    EXPECT_EQ(std::vector<float>(pn + 12, pn + 15), (std::vector<float>{0, 0, 0}));
    EXPECT_FLOAT_EQ(pn[2], 1.0f);
    mesh.state.ComputeRegionNormal();
    EXPECT_DOUBLE_EQ(mesh.state.RegionNormal[2], 3.0 / 5.0); // vertices 0, 1, 2 point up
}

TEST(xMeshReshapeState, FalloffCurve)
{
    EXPECT_EQ(xMeshReshapeState::Falloff(0.0f, 2.0f), 1.0f);
    EXPECT_EQ(xMeshReshapeState::Falloff(1.0f, 2.0f), 0.5f);
    EXPECT_EQ(xMeshReshapeState::Falloff(2.0f, 2.0f), 0.0f);
    EXPECT_EQ(xMeshReshapeState::Falloff(3.0f, 2.0f), 0.0f);
    EXPECT_GT(xMeshReshapeState::Falloff(0.5f, 2.0f), 0.75f); // S-shaped: above the straight line
}
