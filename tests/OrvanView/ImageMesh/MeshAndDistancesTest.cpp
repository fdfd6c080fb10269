#include "OrvanView/ImageMesh/ImageMeshPoint.h"
#include "OrvanView/ImageMesh/SeededDistances.h"
#include "OrvanView/ImageMesh/TriangleMesh.h"

#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include <cmath>
#include <limits>
#include <map>
#include <queue>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

vtkSmartPointer<vtkPolyData> Poly(const std::vector<float> &xyz, const std::vector<std::vector<vtkIdType>> &cells,
                                  int pointType = VTK_FLOAT)
{
    vtkNew<vtkPoints> pts;
    pts->SetDataType(pointType);
    for (size_t i = 0; i + 2 < xyz.size(); i += 3)
        pts->InsertNextPoint(xyz[i], xyz[i + 1], xyz[i + 2]);
    vtkNew<vtkCellArray> polys;
    for (const auto &c : cells)
        polys->InsertNextCell(static_cast<vtkIdType>(c.size()), c.data());
    auto pd = vtkSmartPointer<vtkPolyData>::New();
    pd->SetPoints(pts);
    pd->SetPolys(polys);
    return pd;
}

// An n x n grid of unit squares in z = 0, two triangles per square.
vtkSmartPointer<vtkPolyData> Grid(int n)
{
    std::vector<float> xyz;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            xyz.insert(xyz.end(), {float(i), float(j), 0.0f});
    std::vector<std::vector<vtkIdType>> cells;
    for (int j = 0; j + 1 < n; ++j)
        for (int i = 0; i + 1 < n; ++i) {
            const vtkIdType a = j * n + i;
            cells.push_back({a, a + 1, a + n + 1});
            cells.push_back({a, a + n + 1, a + n});
        }
    return Poly(xyz, cells);
}

TEST(PointTest, ArithmeticRotationAndRandomDraws)
{
    const Point3f p{3, 4, 0};
    EXPECT_EQ(p.Length(), 5.0f);
    EXPECT_EQ(Distance3f(p, p), 0.0f);
    std::unique_ptr<RotationRows> identity(RotationMatrix(0, 0, 0));
    const Point3f same = RotatePoint(p, identity.get());
    EXPECT_EQ(same.x, 3.0f);
    EXPECT_EQ(same.y, 4.0f);
    std::unique_ptr<RotationRows> quarter(RotationMatrix(0, 0, static_cast<float>(M_PI / 2)));
    const Point3f a = RotatePoint({1, 0, 0}, quarter.get()), b = RotatePoint({0, 1, 0}, quarter.get());
    EXPECT_NEAR(a.x, 0, 1e-6);
    EXPECT_NEAR(a.y, -1, 1e-6);
    EXPECT_NEAR(b.x, 1, 1e-6);
    EXPECT_NEAR(b.y, 0, 1e-6);

    // The generator is made once, whichever thread draws first; draws lie in [0, 1].
    std::vector<std::thread> threads;
    std::vector<float> first(4);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&first, t] { first[static_cast<size_t>(t)] = RandomUnitFloat(); });
    for (auto &t : threads)
        t.join();
    for (int i = 0; i < 1000; ++i) {
        const float r = RandomUnitFloat();
        ASSERT_GE(r, 0.0f);
        ASSERT_LE(r, 1.0f);
    }
}

TEST(MeshTest, OneTriangleTwoTrianglesAndMotion)
{
    auto one = Poly({0, 0, 0, 1, 0, 0, 0, 1, 0}, {{0, 1, 2}});
    Mesh m(one);
    EXPECT_FLOAT_EQ(m.faces[0]->normal.z, -1.0f); // the opposite of the right-handed normal
    for (const auto &v : m.vertices)
        EXPECT_FLOAT_EQ(v->normal.z, -1.0f);
    EXPECT_FLOAT_EQ(m.faces[0]->centroid.x, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(m.centroid.y, 1.0f / 3.0f);
    EXPECT_EQ(m.vertexFaces[2], std::vector<int>{0});
    const auto n = m.GetVertexNeighbours();
    EXPECT_EQ(n[0], (std::vector<int>{1, 2}));
    EXPECT_EQ(n[1], (std::vector<int>{0, 2}));
    EXPECT_EQ(n[2], (std::vector<int>{0, 1}));

    Mesh two(Poly({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {{0, 1, 2}, {0, 2, 3}}));
    const auto n2 = two.GetVertexNeighbours();
    EXPECT_EQ(n2[0], (std::vector<int>{1, 2, 3})); // 2 once, though both faces hold it
    EXPECT_EQ(two.vertexFaces[0], (std::vector<int>{0, 1}));

    const Point3f normal = two.faces[1]->normal, before = two.centroid;
    two.Translate(1, 2, 3);
    EXPECT_FLOAT_EQ(two.vertices[2]->position.z, 3.0f);
    EXPECT_FLOAT_EQ(two.faces[1]->centroid.y, 2.0f + 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(two.centroid.x, before.x + 1.0f);
    EXPECT_EQ(two.faces[1]->normal.z, normal.z);
    const Point3f c = two.centroid;
    two.Rotate(0.3f, -0.2f, 1.1f);
    EXPECT_EQ(two.centroid.x, c.x);
    const Point3f moved = two.vertices[1]->position;
    two.Rotate(0, 0, 0);
    EXPECT_NEAR(two.vertices[1]->position.x, moved.x, 1e-5);
    EXPECT_NEAR(two.vertices[1]->position.z, moved.z, 1e-5);
    // Positions changed directly leave centroids and normals stale until Update.
    two.vertices[2]->position.z += 1;
    const float stale = two.faces[0]->centroid.z;
    two.Update();
    EXPECT_FLOAT_EQ(two.faces[0]->centroid.z, stale + 1.0f / 3.0f);
}

TEST(MeshTest, RefusesInputItCannotReadAsTriangles)
{
    EXPECT_THROW(Mesh(Poly({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {{0, 1, 2, 3}})), std::invalid_argument);
    EXPECT_THROW(Mesh(Poly({0, 0, 0, 1, 0, 0, 0, 1, 0}, {{0, 1, 2}}, VTK_DOUBLE)), std::invalid_argument);
    EXPECT_THROW(Mesh(Poly({0, 0, 0, 1, 0, 0, 0, 1, 0}, {{0, 1, 7}})), std::invalid_argument);
    auto lines = Poly({0, 0, 0, 1, 0, 0, 0, 1, 0}, {{0, 1, 2}});
    vtkNew<vtkCellArray> line;
    const vtkIdType ends[2] = {0, 1};
    line->InsertNextCell(2, ends);
    lines->SetLines(line);
    EXPECT_THROW(Mesh(lines.Get()), std::invalid_argument);
    EXPECT_THROW(Mesh(nullptr), std::invalid_argument);
}

// Exact shortest paths over the vertex graph, as the reference.
std::vector<double> GraphDistances(Mesh &m, const std::vector<bool> &seeds)
{
    const auto n = m.GetVertexNeighbours();
    std::vector<double> d(m.vertices.size(), std::numeric_limits<double>::infinity());
    using Item = std::pair<double, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> q;
    for (size_t v = 0; v < seeds.size(); ++v)
        if (seeds[v]) {
            d[v] = 0;
            q.push({0, static_cast<int>(v)});
        }
    while (!q.empty()) {
        const auto [du, u] = q.top();
        q.pop();
        if (du > d[static_cast<size_t>(u)])
            continue;
        for (int e : n[static_cast<size_t>(u)]) {
            const double w =
                Distance3f(m.vertices[static_cast<size_t>(u)]->position, m.vertices[static_cast<size_t>(e)]->position);
            if (du + w < d[static_cast<size_t>(e)]) {
                d[static_cast<size_t>(e)] = du + w;
                q.push({du + w, e});
            }
        }
    }
    return d;
}

TEST(SeededDistancesTest, GraphDistancesOnAGridAndTheLimits)
{
    const int n = 12;
    auto mesh = std::make_shared<Mesh>(Grid(n));
    std::vector<bool> seeds(static_cast<size_t>(n * n), false);
    seeds[0] = seeds[static_cast<size_t>(5 * n + 7)] = true;
    const auto exact = GraphDistances(*mesh, seeds);
    const auto result = SeededDistances(mesh, seeds, -1);
    ASSERT_EQ(result.size(), static_cast<size_t>(n * n - 2));
    for (size_t k = 0; k < result.size(); ++k) {
        const size_t v = static_cast<size_t>(result[k].first);
        EXPECT_NEAR(result[k].second, exact[v], 1e-4) << v;
        if (k > 0) {
            EXPECT_LE(result[k - 1].second, result[k].second);
        }
    }

    const float far = std::numeric_limits<float>::max();
    const auto none = SeededDistances(mesh, std::vector<bool>(static_cast<size_t>(n * n), false), 5);
    ASSERT_EQ(none.size(), static_cast<size_t>(n * n));
    EXPECT_EQ(none.front().second, far);
    EXPECT_TRUE(SeededDistances(mesh, std::vector<bool>(static_cast<size_t>(n * n), true), 5).empty());

    // Limit 0: the first two rings around the seed, nothing farther.
    std::vector<bool> corner(static_cast<size_t>(n * n), false);
    corner[0] = true;
    std::map<int, float> d0;
    for (const auto &[v, d] : SeededDistances(mesh, corner, 0))
        d0[static_cast<int>(v)] = d;
    EXPECT_FLOAT_EQ(d0[1], 1.0f);
    EXPECT_FLOAT_EQ(d0[2], 2.0f);
    EXPECT_EQ(d0[3], far);
    EXPECT_THROW(SeededDistances(mesh, std::vector<bool>(3, true), 1), std::invalid_argument);
}

TEST(SeededDistancesTest, APathStopsPropagatingPastTheLimit)
{
    std::vector<float> xyz;
    std::vector<std::vector<vtkIdType>> cells;
    // A strip of unit triangles along x: vertices 2i at (i, 0), 2i + 1 at (i, 5).
    for (int i = 0; i < 8; ++i)
        xyz.insert(xyz.end(), {float(i), 0, 0, float(i), 5, 0});
    for (vtkIdType i = 0; i + 1 < 8; ++i) {
        cells.push_back({2 * i, 2 * i + 2, 2 * i + 1});
        cells.push_back({2 * i + 2, 2 * i + 3, 2 * i + 1});
    }
    auto mesh = std::make_shared<Mesh>(Poly(xyz, cells));
    std::vector<bool> seeds(16, false);
    seeds[0] = true;
    std::map<int, float> d;
    for (const auto &[v, dist] : SeededDistances(mesh, seeds, 2.5f))
        d[static_cast<int>(v)] = dist;
    EXPECT_FLOAT_EQ(d[2], 1.0f);
    EXPECT_FLOAT_EQ(d[4], 2.0f);
    EXPECT_FLOAT_EQ(d[6], 3.0f); // reached, not propagated
    EXPECT_EQ(d[8], std::numeric_limits<float>::max());
}

} // namespace
