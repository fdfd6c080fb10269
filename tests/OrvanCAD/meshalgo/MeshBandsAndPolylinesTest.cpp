#include "MeshAlgoFixtures.h"

#include "OrvanCAD/meshalgo/MeshAlgorithms.h"

#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkIdList.h>
#include <vtkIdTypeArray.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <algorithm>
#include <cmath>
#include <set>

using namespace meshalgo_fixtures;

namespace {

vtkSmartPointer<vtkPoints> Circle(int n, float r, float z)
{
    std::vector<float> xyz;
    for (int i = 0; i < n; ++i)
        xyz.insert(xyz.end(), {r * std::cos(6.2831853f * i / n), r * std::sin(6.2831853f * i / n), z});
    return Points(xyz);
}

// The triangles as triples of coordinates, each rotated to start at its smallest point.
std::multiset<std::array<std::array<float, 3>, 3>> Geometry(vtkPolyData *mesh, bool reversed)
{
    std::multiset<std::array<std::array<float, 3>, 3>> result;
    for (auto t : Triangles(mesh)) {
        if (reversed)
            std::swap(t[0], t[2]);
        std::array<std::array<float, 3>, 3> corners;
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 3; ++c)
                corners[static_cast<size_t>(k)][static_cast<size_t>(c)] = static_cast<float>(mesh->GetPoint(t[k])[c]);
        std::rotate(corners.begin(), std::min_element(corners.begin(), corners.end()), corners.end());
        result.insert(corners);
    }
    return result;
}

} // namespace

TEST(MeshBands, StitchingAndLofting)
{
    vtkNew<vtkPolyData> band;
    EXPECT_FALSE(StitchPolylines(Circle(8, 2, 0), Circle(8, 1, 1), band, true));
    EXPECT_EQ(band->GetNumberOfPoints(), 16);
    EXPECT_EQ(band->GetNumberOfPolys(), 16);

    auto ten = Circle(10, 2, 0), five = Circle(5, 1, 1);
    vtkNew<vtkPolyData> longFirst, shortFirst;
    EXPECT_TRUE(StitchPolylines(ten, five, longFirst, true));
    EXPECT_FALSE(StitchPolylines(five, ten, shortFirst, true));
    EXPECT_EQ(longFirst->GetPoint(0)[0], 2.0); // a's points first
    EXPECT_EQ(Geometry(longFirst, false), Geometry(shortFirst, true));
    EXPECT_EQ(longFirst->GetNumberOfPolys(), 10 + 5 - 2 + 2);

    vtkNew<vtkPolyData> lofted;
    LoftPolylines(Circle(5, 1, 0), Circle(6, 1, 1), lofted, true, 1);
    EXPECT_EQ(lofted->GetNumberOfPoints(), 0);
    LoftPolylines(Points({0, 0, 0, 1, 0, 0}), Points({0, 0, 1, 1, 0, 1}), lofted, true, 1);
    EXPECT_EQ(lofted->GetNumberOfPoints(), 4);
    EXPECT_EQ(lofted->GetNumberOfPolys(), 4);
    LoftPolylines(Circle(6, 1, 0), Circle(6, 2, 3), lofted, false, 3);
    EXPECT_EQ(lofted->GetNumberOfPolys(), 2 * 3 * 5);
    EXPECT_FLOAT_EQ(static_cast<float>(lofted->GetPoint(1)[2]), 1.0f); // row 1 of 3
}

TEST(MeshClosestVertices, QueriesAndUntouchedOutputs)
{
    auto mesh = MakeMesh({0, 0, 0, 1, 0, 0, 0, 1, 0, 5, 5, 5}, {0, 1, 2}); // point 3 unused
    auto queries = Points({0.9f, 0.1f, 0, 4, 4, 4, 0.9f, 0.1f, 0, 0, 0, 0});
    vtkNew<vtkIdList> ids;
    FindClosestVertexIds(mesh, queries, ids);
    ASSERT_EQ(ids->GetNumberOfIds(), 4);
    EXPECT_EQ(ids->GetId(0), 1);
    EXPECT_EQ(ids->GetId(1), 3);
    EXPECT_EQ(ids->GetId(2), 1);
    EXPECT_EQ(ids->GetId(3), 0);

    std::vector<vtkIdType> stale{7, 7};
    FindClosestVertexIdsVector(mesh, Points({}), stale);
    EXPECT_EQ(stale, (std::vector<vtkIdType>{7, 7}));
    vtkNew<vtkPolyData> cloud;
    cloud->SetPoints(Points({0, 0, 0}));
    FindClosestVertexIdsVector(cloud, queries, stale);
    EXPECT_EQ(stale.size(), 2u);
    FindClosestVertexIdsVector(mesh, queries, stale);
    EXPECT_EQ(stale, (std::vector<vtkIdType>{1, 3, 1, 0}));
}

TEST(MeshBoxClipping, ClippingCompactionAndTriangleArrays)
{
    auto grid = Grid(4);
    vtkNew<vtkPolyData> clipped;
    const double box[6] = {-0.5, 2.5, -0.5, 2.5, -1, 1};
    ClipByBox(grid, clipped, box, true);
    EXPECT_GT(clipped->GetNumberOfPolys(), 8); // 2 x 2 squares whole, more cut at the sides
    for (vtkIdType i = 0; i < clipped->GetNumberOfPoints(); ++i)
        EXPECT_LE(clipped->GetPoint(i)[0], 2.5);
    const double all[6] = {-1, 5, -1, 5, -1, 1};
    ClipByBox(grid, clipped, all, false);
    EXPECT_EQ(clipped->GetNumberOfPolys(), 0);

    auto sparse = MakeMesh({9, 9, 9, 0, 0, 0, 8, 8, 8, 1, 0, 0, 0, 1, 0}, {1, 3, 4});
    RemoveUnusedPoints(sparse);
    ASSERT_EQ(sparse->GetNumberOfPoints(), 3);
    EXPECT_EQ(sparse->GetPoint(1)[0], 1.0); // old order kept
    EXPECT_EQ(Triangles(sparse)[0], (std::array<vtkIdType, 3>{0, 1, 2}));
    vtkPoints *same = sparse->GetPoints();
    RemoveUnusedPoints(sparse);
    EXPECT_EQ(sparse->GetPoints(), same); // all used: untouched

    // a reference box at x in [0, 1]; the clipped mesh (fine: the clip interpolates the
    // box's distance linearly over each triangle) reaches from -3 to 3
    auto reference = Box(0, 0, 0, 1, 1, 1);
    auto wide = Grid(60);
    for (vtkIdType i = 0; i < wide->GetNumberOfPoints(); ++i) {
        double p[3];
        wide->GetPoint(i, p);
        wide->GetPoints()->SetPoint(i, 0.1 * p[0] - 3, 0.1 * p[1] - 3, 0.5);
    }
    const double margin = 0.5;
    ClipToBoxAroundMesh(reference, wide, nullptr, &margin);
    double bounds[6];
    wide->GetBounds(bounds);
    EXPECT_NEAR(bounds[0], -3.0, 1e-6); // along negative x down to its own minimum
    EXPECT_NEAR(bounds[1], 1.5, 0.05);
    EXPECT_NEAR(bounds[2], -0.5, 0.05);
    EXPECT_NEAR(bounds[3], 1.5, 0.05);

    vtkNew<vtkPolyData> empty;
    vtkNew<vtkIdTypeArray> all2;
    auto g = Grid(1);
    ConcatenateTriangleCells({g.Get(), empty.Get(), g.Get()}, all2);
    ASSERT_EQ(all2->GetNumberOfTuples(), 4);
    EXPECT_EQ(all2->GetValue(8), 3);
    EXPECT_EQ(all2->GetValue(9), 0);
}

TEST(MeshPolylines, ChainsRingsOrderingAndSegments)
{
    vtkNew<vtkPolyData> two;
    two->SetPoints(Points({0, 0, 0, 1, 0, 0}));
    MakePolylineFromPoints(two, true);
    EXPECT_EQ(Lines(two), (std::vector<std::vector<vtkIdType>>{{0, 1, 0}}));

    vtkNew<vtkPolyData> loose;
    loose->SetPoints(Points(std::vector<float>(18, 0.0f)));
    vtkNew<vtkCellArray> cells;
    for (auto [a, b] : {std::pair<vtkIdType, vtkIdType>{0, 1}, {5, 4}, {1, 2}, {4, 2}}) {
        const vtkIdType ids[2] = {a, b};
        cells->InsertNextCell(2, ids);
    }
    loose->SetLines(cells);
    ChainLineCells(loose);
    EXPECT_EQ(Lines(loose), (std::vector<std::vector<vtkIdType>>{{0, 1}, {1, 2}, {2, 4}, {4, 5}}));

    vtkNew<vtkPolyData> rings;
    TrianglesBetweenRings(rings, 4);
    EXPECT_EQ(Triangles(rings)[0], (std::array<vtkIdType, 3>{0, 4, 7}));
    EXPECT_EQ(Triangles(rings)[1], (std::array<vtkIdType, 3>{0, 7, 3}));

    auto low = Box(0, 0, 0, 1, 1, 1), high = Box(0, 0, 0, 1, 1, 2);
    vtkNew<vtkFloatArray> marker;
    marker->SetName("Marker");
    low->GetPointData()->AddArray(marker);
    OrderMeshPairByExtent(low, high, 2, true);
    EXPECT_EQ(low->GetBounds()[5], 2.0); // exchanged: low now reaches higher
    EXPECT_EQ(low->GetPointData()->GetArray("Marker"), nullptr);
    auto same = Box(0, 0, 0, 1, 1, 1), twin = Box(5, 5, 0, 6, 6, 1);
    same->GetPointData()->AddArray(marker);
    OrderMeshPairByExtent(same, twin, 2, true); // equal extents: untouched
    EXPECT_EQ(same->GetPointData()->GetArray("Marker"), marker.Get());

    vtkNew<vtkPolyData> segments;
    segments->SetPoints(Points({0, 0, 0, 1, 0, 0, 5, 5, 0, 6, 5, 0}));
    float distance = -1;
    const float far[3] = {5.5f, 5, 0};
    EXPECT_EQ(ClosestSegmentToPoint(segments, far, &distance), -1); // no lines
    EXPECT_EQ(distance, -1.0f);
    vtkNew<vtkCellArray> pairs;
    const vtkIdType s0[2] = {0, 1}, s1[2] = {2, 3};
    pairs->InsertNextCell(2, s0);
    pairs->InsertNextCell(2, s1);
    segments->SetLines(pairs);
    EXPECT_EQ(ClosestSegmentToPoint(segments, far, &distance), 1);
    EXPECT_FLOAT_EQ(distance, 0.5f);
}
