#include "poisson/PoissonTestSupport.h"
#include "poisson/base/PoissonError.h"
#include "poisson/base/PoissonParallel.h"
#include "poisson/surface/CoredMeshData.h"
#include "poisson/surface/ImplicitFunction.h"
#include "poisson/surface/IsoSurfaceExtraction.h"
#include "poisson/surface/LeastAreaTriangulation.h"
#include "poisson/surface/SurfaceReconstruction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

using namespace poisson;
using namespace poisson_test;

namespace {

using Points = std::vector<std::array<float, 3>>;
using Triangles = std::vector<std::array<int, 3>>;

float TotalSize(const Points &p, const Triangles &t)
{
    float sum = 0;
    for (const auto &x : t)
        sum += TriangleSize(p[x[0]], p[x[1]], p[x[2]]);
    return sum;
}

// The least total size over every triangulation of the chain i .. j (i < j) closed by
// the diagonal (i, j).
float BruteForce(const Points &p, int i, int j)
{
    if (j - i < 2)
        return 0;
    float best = std::numeric_limits<float>::max();
    for (int k = i + 1; k < j; ++k)
        best = std::min(best, TriangleSize(p[i], p[k], p[j]) + BruteForce(p, i, k) + BruteForce(p, k, j));
    return best;
}

} // namespace

TEST(LeastAreaTriangulation, SmallCasesAndBruteForce)
{
    LeastAreaTriangulation lat;
    Triangles t;
    lat.Triangulate({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, t);
    EXPECT_EQ(t, (Triangles{{0, 1, 2}}));
    lat.Triangulate({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, t); // a tie keeps (0, 2)
    EXPECT_EQ(t, (Triangles{{0, 1, 2}, {2, 3, 0}}));
    // Folded along 1-3: that diagonal spans less area.
    lat.Triangulate({{0, 0, 0}, {1, 0, 1}, {2, 0, 0}, {1, 1, 1}}, t);
    EXPECT_EQ(t, (Triangles{{0, 1, 3}, {3, 1, 2}}));
    lat.Triangulate({{0, 0, 0}, {1, 0, 0}}, t);
    EXPECT_TRUE(t.empty());
    // A convex pentagon: three triangles, the first on the edge (0, 1).
    Points pentagon;
    for (int k = 0; k < 5; ++k)
        pentagon.push_back({std::cos(2.f * k * 3.14159265f / 5), std::sin(2.f * k * 3.14159265f / 5), 0});
    lat.Triangulate(pentagon, t);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0][0], 0);
    EXPECT_EQ(t[0][1], 1);

    std::mt19937 random(7);
    std::uniform_real_distribution<float> u(-1, 1);
    for (int n = 5; n <= 8; ++n)
        for (int trial = 0; trial < 30; ++trial) {
            Points p(n);
            for (auto &q : p)
                q = {u(random), u(random), u(random)};
            lat.Triangulate(p, t);
            ASSERT_EQ(static_cast<int>(t.size()), n - 2);
            std::vector<int> uses(n, 0);
            for (const auto &x : t)
                for (int v : x)
                    ++uses[v];
            for (int v = 0; v < n; ++v)
                EXPECT_GE(uses[v], 1);
            EXPECT_NEAR(TotalSize(p, t), BruteForce(p, 0, n - 1), 1e-4f * BruteForce(p, 0, n - 1));
        }
    // Non-finite points cannot be split: an error, never an index outside the polygon.
    Points bad(6, {0, 0, 0});
    bad[3][1] = std::nanf("");
    EXPECT_THROW(lat.Triangulate(bad, t), xPoissonError);
}

TEST(EdgeRoot, LinearQuadraticAndBadRoots)
{
    long long bad = 0;
    EXPECT_DOUBLE_EQ(EdgeRoot(0.0f, 1.0f, nullptr, nullptr, 1.0f, 0.25f, bad), 0.25);
    EXPECT_DOUBLE_EQ(EdgeRoot(-1.0f, 0.0f, nullptr, nullptr, 1.0f, 0.0f, bad), 1.0); // on the second corner
    EXPECT_THROW(EdgeRoot(0.5f, 0.5f, nullptr, nullptr, 1.0f, 0.5f, bad), xPoissonError);
    // Slopes that sum to zero: no quadratic, the linear rule.
    const float g0 = 1.0f, g1 = -1.0f;
    EXPECT_DOUBLE_EQ(EdgeRoot(0.0f, 1.0f, &g0, &g1, 1.0f, 0.5f, bad), 0.5);
    // A straight line through its values and slopes: the quadratic's root is exact.
    const float s = 2.0f;
    EXPECT_NEAR(EdgeRoot(-1.0f, 1.0f, &s, &s, 1.0f, 0.0f, bad), 0.5, 1e-12);
    // Steep at the start, flat at the end: the curve crosses before the linear guess.
    const float a = 3.0f, b = 0.2f;
    EXPECT_LT(EdgeRoot(-1.0f, 1.0f, &a, &b, 1.0f, 0.0f, bad), 0.5);
    EXPECT_EQ(bad, 0);
    // An iso-value outside the two values is clamped and counted.
    EXPECT_DOUBLE_EQ(EdgeRoot(0.0f, 1.0f, nullptr, nullptr, 1.0f, 2.0f, bad), 1.0);
    EXPECT_EQ(bad, 1);
}

TEST(CoredMeshData, AddsAndReadsBack)
{
    CoredMeshData mesh;
    CoredMeshData::Vertex v;
    std::vector<TaggedVertexIndex> entries;
    mesh.StartReading();
    EXPECT_FALSE(mesh.NextVertex(v));
    EXPECT_FALSE(mesh.NextPolygon(entries));
    EXPECT_EQ(mesh.AddVertex({1, 2, 3}), 0);
    EXPECT_EQ(mesh.AddVertexLocked({4, 5, 6}), 1);
    EXPECT_EQ(mesh.AddPolygonLocked({4, 5, 6}), 0);
    EXPECT_EQ(mesh.AddTaggedPolygonLocked({{0, false}, {2, true}, {1, false}}), 1);
    EXPECT_EQ(mesh.VertexCount(), 2);
    EXPECT_EQ(mesh.PolygonCount(), 2);
    mesh.StartReading();
    ASSERT_TRUE(mesh.NextVertex(v));
    EXPECT_EQ(v, (CoredMeshData::Vertex{1, 2, 3}));
    ASSERT_TRUE(mesh.NextPolygon(entries));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_TRUE(entries[0].inCore && entries[0].index == 4);
    ASSERT_TRUE(mesh.NextPolygon(entries));
    EXPECT_TRUE(!entries[0].inCore && entries[0].index == 0);
    EXPECT_TRUE(entries[1].inCore && entries[1].index == 2);
    EXPECT_FALSE(mesh.NextPolygon(entries));
}

TEST(ImplicitFunction, CornerValuesEqualTheSumOverAllDepths)
{
    for (const Variant &variant : AllVariants()) {
        std::unique_ptr<Octree> tree = CompleteSystemTree(variant, 3);
        std::vector<float> solution(tree->sortedTable.nodes.size(), 0.0f);
        std::mt19937 random(variant.degree * 3 + static_cast<int>(variant.boundary));
        for (float &x : solution)
            x = std::uniform_real_distribution<float>(-1, 1)(random);
        const ImplicitFunction function(*tree, variant, solution);
        std::unique_ptr<LeafEvaluator> evaluator = MakeLeafEvaluator(function);
        const BSplineFamily family = variant.Family();
        int checked = 0;
        for (int i = tree->DepthBegin(3); i < tree->DepthEnd(3); i += 7) {
            OctNode *leaf = tree->sortedTable.nodes[i];
            if (!leaf->IsCubeCell())
                continue;
            int d, o[3];
            tree->LocalCell(leaf, d, o);
            float corners[8];
            evaluator->CornerValues(leaf, corners);
            for (int c = 0; c < 8; c += 3) {
                const double p[3] = {(o[0] + (c & 1)) / 8.0, (o[1] + ((c >> 1) & 1)) / 8.0,
                                     (o[2] + ((c >> 2) & 1)) / 8.0};
                double expected = 0, expectedDx = 0;
                for (int j = 0; j < tree->DepthEnd(3); ++j) {
                    const OctNode *n = tree->sortedTable.nodes[j];
                    if (!n->IsFunctionNode())
                        continue;
                    int nd, no[3];
                    tree->LocalCell(n, nd, no);
                    const double vy = FunctionValue(family, nd, no[1], p[1]);
                    const double vz = FunctionValue(family, nd, no[2], p[2]);
                    expected += solution[j] * FunctionValue(family, nd, no[0], p[0]) * vy * vz;
                    expectedDx += solution[j] * FunctionValue(family, nd, no[0], p[0], 1) * vy * vz;
                }
                float gradient[3];
                const float value = evaluator->Value(leaf, p, gradient);
                ASSERT_NEAR(value, expected, 1e-4) << variant.degree << " " << static_cast<int>(variant.boundary);
                ASSERT_NEAR(corners[c], expected, 1e-4);
                // Derivatives agree inside the cell's own pieces (at a corner one side's).
                if (c == 0)
                    ASSERT_NEAR(gradient[0], expectedDx, 1e-3 * (1 + std::abs(expectedDx)));
                ++checked;
            }
        }
        EXPECT_GT(checked, 100);
    }
}

TEST(SurfaceReconstruction, AutomaticDepthAndSettingChecks)
{
    struct Case {
        int points, depth, kernel;
    };
    for (const Case &c : {Case{0, 1, 0}, Case{15, 1, 0}, Case{16, 2, 0}, Case{255, 3, 0}, Case{256, 4, 1},
                          Case{1296, 6, 3}, Case{2400, 6, 3}, Case{100000, 6, 3}, Case{625, 5, 2}}) {
        const xPoissonParameters p = AutoDepthParameters(c.points);
        EXPECT_EQ(p.depth, c.depth) << c.points;
        EXPECT_EQ(p.kernelDepth, c.kernel) << c.points;
        EXPECT_TRUE(p.hasKernelDepth);
        EXPECT_EQ(p.degree, 2);
    }
    const xPoissonParameters defaults;
    EXPECT_EQ(defaults.threadCount, ProcessorCount());
    EXPECT_EQ(defaults.boundaryType, 3);
    EXPECT_EQ(defaults.pointWeight, 16.0f);

    // Settings outside their ranges throw before any work; a missing solve depth becomes
    // the depth, a given one is kept.
    const std::vector<OrientedPoint3D> points(8);
    auto run = [&](const std::function<void(xPoissonParameters &)> &change) {
        xPoissonParameters p;
        p.threadCount = 1;
        change(p);
        CoredMeshData mesh;
        float inverse[16];
        ReconstructSurface(points, p, mesh, inverse);
    };
    EXPECT_THROW(run([](xPoissonParameters &p) { p.degree = 5; }), xPoissonError);
    EXPECT_THROW(run([](xPoissonParameters &p) { p.boundaryType = 4; }), xPoissonError);
    EXPECT_THROW(run([](xPoissonParameters &p) { p.depth = 17; }), xPoissonError);
    EXPECT_THROW(run([](xPoissonParameters &p) { p.samplesPerNode = 0; }), xPoissonError);
    EXPECT_THROW(run([](xPoissonParameters &p) { p.samplesPerNode = std::nanf(""); }), xPoissonError);
    EXPECT_THROW(run([](xPoissonParameters &p) { p.hasSolveDepth = true, p.solveDepth = -1; }), xPoissonError);
}

TEST(IsoPolygon, FansLeastAreaAndPolygons)
{
    // A hexagon whose vertices 0 and 3 share x: a fan around the added centre.
    const std::vector<std::array<float, 3>> hexagon = {{0, 0, 0}, {1, -1, 0}, {2, -1, 0},
                                                        {0, 2, 1},  {-1, 2, 0}, {-1, 1, 0}};
    const std::vector<int> ids = {0, 1, 2, 3, 4, 5};
    LeastAreaTriangulation lat;
    std::vector<std::array<int, 3>> scratch;
    CoredMeshData mesh;
    for (int i = 0; i < 6; ++i)
        mesh.AddVertex(hexagon[i]);
    IsoSurfaceOptions options;
    EXPECT_EQ(AddIsoPolygon(mesh, ids, hexagon, options, lat, scratch), 6);
    EXPECT_EQ(mesh.VertexCount(), 7);
    CoredMeshData::Vertex centre;
    mesh.StartReading();
    for (int i = 0; i < 7; ++i)
        mesh.NextVertex(centre);
    EXPECT_FLOAT_EQ(centre[0], 1.0f / 6);
    options.barycentre = false;
    EXPECT_EQ(AddIsoPolygon(mesh, ids, hexagon, options, lat, scratch), 4);
    EXPECT_EQ(mesh.VertexCount(), 7);
    options.polygonOutput = true;
    EXPECT_EQ(AddIsoPolygon(mesh, ids, hexagon, options, lat, scratch), 1);
    EXPECT_EQ(mesh.PolygonCount(), 6 + 4 + 1);
    EXPECT_THROW(AddIsoPolygon(mesh, {0, 1}, {hexagon[0], hexagon[1]}, options, lat, scratch), xPoissonError);
}
