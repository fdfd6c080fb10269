#include "GeometryFixtures.h"

#include "OrvanCAD/geometry/xDijkstraGraphGeodesicPath.h"
#include "OrvanCAD/vtk/xCellArrayView.h"

#include <gtest/gtest.h>

#include <vtkFloatArray.h>
#include <vtkIdList.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <cmath>
#include <map>
#include <random>
#include <set>

using namespace geometry_fixtures;

namespace {

// Directed edge costs as the path defines them: length divided by the squared weight of
// the target (weights of 0 ignored).
std::map<std::pair<vtkIdType, vtkIdType>, double> EdgeCosts(vtkPolyData *mesh, const float *weights)
{
    std::map<std::pair<vtkIdType, vtkIdType>, double> costs;
    xTriangleCells tris(mesh->GetPolys());
    for (vtkIdType t = 0; t < tris.GetNumberOfTriangles(); ++t)
        for (int e = 0; e < 3; ++e) {
            const vtkIdType u = tris[t][e], v = tris[t][(e + 1) % 3];
            for (auto [a, b] : {std::pair{u, v}, std::pair{v, u}}) {
                double p[3], q[3];
                mesh->GetPoint(a, p);
                mesh->GetPoint(b, q);
                double c = std::sqrt(vtkMath::Distance2BetweenPoints(p, q));
                if (weights && weights[b] != 0.0f)
                    c /= double(weights[b]) * weights[b];
                costs[{a, b}] = c;
            }
        }
    return costs;
}

// Plain O(n^2) Dijkstra over the same edges; blocked vertices cost 1e38 to enter.
std::vector<double> BruteForce(vtkPolyData *mesh, const float *weights, vtkIdType start,
                               const std::set<vtkIdType> &blocked = {})
{
    const auto costs = EdgeCosts(mesh, weights);
    const vtkIdType n = mesh->GetNumberOfPoints();
    std::vector<double> d(static_cast<size_t>(n), -1);
    std::vector<bool> done(static_cast<size_t>(n), false);
    d[static_cast<size_t>(start)] = 0;
    for (;;) {
        vtkIdType u = -1;
        for (vtkIdType i = 0; i < n; ++i)
            if (!done[static_cast<size_t>(i)] && d[static_cast<size_t>(i)] >= 0 &&
                (u < 0 || d[static_cast<size_t>(i)] < d[static_cast<size_t>(u)]))
                u = i;
        if (u < 0)
            return d;
        done[static_cast<size_t>(u)] = true;
        for (const auto &[edge, cost] : costs)
            if (edge.first == u) {
                const double c = blocked.count(edge.second) ? 1e38 : cost;
                double &dv = d[static_cast<size_t>(edge.second)];
                if (dv < 0 || d[static_cast<size_t>(u)] + c < dv)
                    dv = d[static_cast<size_t>(u)] + c;
            }
    }
}

std::vector<vtkIdType> Path(xDijkstraGraphGeodesicPath *path)
{
    std::vector<vtkIdType> ids;
    for (vtkIdType i = 0; i < path->GetIdList()->GetNumberOfIds(); ++i)
        ids.push_back(path->GetIdList()->GetId(i));
    return ids;
}

// A jittered grid: distinct edge lengths, so shortest paths are unique.
vtkSmartPointer<vtkPolyData> JitteredGrid(int n, unsigned seed)
{
    auto mesh = Grid(n);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i) {
        double p[3];
        mesh->GetPoint(i, p);
        mesh->GetPoints()->SetPoint(i, p[0] + jitter(random), p[1] + jitter(random), jitter(random));
    }
    return mesh;
}

} // namespace

TEST(xDijkstraGraphGeodesicPath, EqualsBruteForceOnGridsWithAndWithoutWeights)
{
    for (bool weighted : {false, true}) {
        SCOPED_TRACE(weighted);
        auto mesh = JitteredGrid(7, weighted ? 3 : 4);
        vtkNew<vtkFloatArray> weights;
        weights->SetName("Attraction");
        std::mt19937 random(9);
        for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i)
            weights->InsertNextValue(i % 11 == 0 ? 0.0f : std::uniform_real_distribution<float>(0.5f, 2.0f)(random));
        mesh->GetPointData()->AddArray(weights);
        vtkNew<xDijkstraGraphGeodesicPath> path;
        path->SetInputData(mesh);
        path->SetUseScalarWeights(weighted);
        path->SetWeightsArrayName("Attraction");
        const vtkIdType start = 3, end = mesh->GetNumberOfPoints() - 2;
        path->SetStartVertex(start);
        path->SetEndVertex(end);
        path->Update();
        const auto expected = BruteForce(mesh, weighted ? weights->GetPointer(0) : nullptr, start);
        vtkNew<vtkFloatArray> cumulative;
        path->GetCumulativeWeights(cumulative);
        for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i)
            ASSERT_NEAR(cumulative->GetValue(i), expected[static_cast<size_t>(i)],
                        1e-4 * (1 + expected[static_cast<size_t>(i)]));
        // the polyline runs from the end to the start along edges, at the shortest cost
        const auto ids = Path(path);
        ASSERT_GE(ids.size(), 2u);
        EXPECT_EQ(ids.front(), end);
        EXPECT_EQ(ids.back(), start);
        const auto costs = EdgeCosts(mesh, weighted ? weights->GetPointer(0) : nullptr);
        double sum = 0;
        for (size_t i = ids.size() - 1; i > 0; --i)
            sum += costs.at({ids[i], ids[i - 1]});
        EXPECT_NEAR(sum, expected[static_cast<size_t>(end)], 1e-4);
        vtkPolyData *out = path->GetOutput();
        EXPECT_EQ(out->GetNumberOfPoints(), static_cast<vtkIdType>(ids.size()));
        EXPECT_EQ(out->GetPoint(0)[0], mesh->GetPoint(end)[0]);
    }
}

TEST(xDijkstraGraphGeodesicPath, DiagonalsOfAGridAndASinglePoint)
{
    auto grid = Grid(4);
    vtkNew<xDijkstraGraphGeodesicPath> path;
    path->SetInputData(grid);
    path->SetStartVertex(0);
    path->SetEndVertex(24);
    path->Update();
    EXPECT_EQ(Path(path), (std::vector<vtkIdType>{24, 18, 12, 6, 0}));
    path->SetEndVertex(0);
    path->Update();
    EXPECT_EQ(Path(path), std::vector<vtkIdType>{0});
    EXPECT_EQ(path->GetOutput()->GetNumberOfPoints(), 1);
}

TEST(xDijkstraGraphGeodesicPath, RepelledVerticesAreAvoided)
{
    auto mesh = JitteredGrid(6, 5);
    vtkNew<xDijkstraGraphGeodesicPath> path;
    path->SetInputData(mesh);
    path->SetStartVertex(0);
    path->SetEndVertex(48);
    path->Update();
    const auto free = Path(path);
    // block the middle of the free path and its neighbours on the diagonal
    std::set<vtkIdType> blocked(free.begin() + 1, free.end() - 1);
    path->SetRepelCallback([&] { return std::vector<vtkIdType>(blocked.begin(), blocked.end()); });
    path->Update();
    const auto around = Path(path);
    for (vtkIdType id : around)
        EXPECT_EQ(blocked.count(id), 0u) << id;
    const auto expected = BruteForce(mesh, nullptr, 0, blocked);
    vtkNew<vtkFloatArray> cumulative;
    path->GetCumulativeWeights(cumulative);
    EXPECT_NEAR(cumulative->GetValue(48), expected[48], 1e-4 * expected[48]);
    EXPECT_LT(cumulative->GetValue(48), 1e38f);

    // a vertex on the only route: the path crosses it at a cost beyond 1e38
    auto strip = MakeMesh({0, 0, 0, 1, 0, 0, 0, 1, 0, 2, 1, 0, 3, 0, 0},
                          {0, 1, 2, 1, 4, 3}); // two triangles meeting at vertex 1
    vtkNew<xDijkstraGraphGeodesicPath> only;
    only->SetInputData(strip);
    only->SetStartVertex(0);
    only->SetEndVertex(4);
    only->SetRepelCallback([] { return std::vector<vtkIdType>{1, -5, 99}; });
    only->Update();
    vtkNew<vtkFloatArray> weights;
    only->GetCumulativeWeights(weights);
    EXPECT_GE(weights->GetValue(4), 1e38f);
    EXPECT_EQ(Path(only).back(), 0);
}

TEST(xDijkstraGraphGeodesicPath, UnreachableOrInvalidEndsGiveNoPath)
{
    // two separate triangles
    auto mesh = MakeMesh({0, 0, 0, 1, 0, 0, 0, 1, 0, 5, 0, 0, 6, 0, 0, 5, 1, 0}, {0, 1, 2, 3, 4, 5});
    vtkNew<xDijkstraGraphGeodesicPath> path;
    path->SetInputData(mesh);
    for (auto [start, end] : {std::pair<vtkIdType, vtkIdType>{0, 4}, {0, 6}, {-1, 2}, {7, 1}}) {
        path->SetStartVertex(start);
        path->SetEndVertex(end);
        path->Update();
        EXPECT_EQ(path->GetOutput()->GetNumberOfPoints(), 0) << start << " " << end;
        EXPECT_EQ(path->GetIdList()->GetNumberOfIds(), 0);
    }
    // double points are read through a float copy
    vtkNew<vtkPoints> doubles;
    doubles->SetDataTypeToDouble();
    doubles->DeepCopy(mesh->GetPoints());
    mesh->SetPoints(doubles);
    path->SetStartVertex(3);
    path->SetEndVertex(5);
    path->Update();
    EXPECT_EQ(Path(path), (std::vector<vtkIdType>{5, 3}));
}

namespace {
class CountingPath : public xDijkstraGraphGeodesicPath
{
public:
    static CountingPath *New() { return new CountingPath; }
    int Builds = 0;

protected:
    void BuildAdjacency(vtkDataSet *input) override
    {
        ++Builds;
        xDijkstraGraphGeodesicPath::BuildAdjacency(input);
    }
};
} // namespace

TEST(xDijkstraGraphGeodesicPath, OneAdjacencyForManyPairsOnOneMesh)
{
    auto mesh = Grid(5);
    vtkSmartPointer<CountingPath> path = vtkSmartPointer<CountingPath>::Take(CountingPath::New());
    path->SetInputData(mesh);
    for (vtkIdType end : {7, 20, 35}) {
        path->SetStartVertex(0);
        path->SetEndVertex(end);
        path->Update();
    }
    EXPECT_EQ(path->Builds, 1);
    mesh->Modified(); // a changed mesh: built again
    path->Update();
    EXPECT_EQ(path->Builds, 2);
}
