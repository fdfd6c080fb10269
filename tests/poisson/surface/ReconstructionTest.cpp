#include "poisson/SphereFixture.h"
#include "poisson/SurfaceChecks.h"
#include "poisson/surface/SurfaceReconstruction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <thread>

using namespace poisson;
using namespace poisson_test;

namespace {

TriangleSurface Reconstruct(const std::vector<OrientedPoint3D> &points, xPoissonParameters p)
{
    CoredMeshData mesh;
    float inverse[16];
    ReconstructSurface(points, p, mesh, inverse);
    TriangleSurface s = ReadTriangles(mesh);
    for (auto &q : s.points) {
        const std::array<float, 3> u = q;
        for (int r = 0; r < 3; ++r)
            q[r] = inverse[r] * u[0] + inverse[4 + r] * u[1] + inverse[8 + r] * u[2] + inverse[12 + r];
    }
    return s;
}

std::vector<OrientedPoint3D> TorusPoints(int ringCount, int tubeCount, double R, double r)
{
    std::vector<OrientedPoint3D> points;
    for (int i = 0; i < ringCount; ++i)
        for (int j = 0; j < tubeCount; ++j) {
            const double u = 2 * M_PI * (i + 0.5 * (j & 1)) / ringCount, v = 2 * M_PI * j / tubeCount;
            const double n[3] = {std::cos(v) * std::cos(u), std::cos(v) * std::sin(u), std::sin(v)};
            OrientedPoint3D q;
            q.p[0] = static_cast<float>((R + r * std::cos(v)) * std::cos(u));
            q.p[1] = static_cast<float>((R + r * std::cos(v)) * std::sin(u));
            q.p[2] = static_cast<float>(r * std::sin(v));
            for (int a = 0; a < 3; ++a)
                q.n[a] = static_cast<float>(n[a]);
            points.push_back(q);
        }
    return points;
}

void ExpectClosedSurface(const TriangleSurface &s, int euler, const std::string &what)
{
    const SurfaceTopology t = Topology(s);
    EXPECT_TRUE(t.closed) << what;
    EXPECT_EQ(t.components, 1) << what;
    EXPECT_EQ(t.euler, euler) << what;
    EXPECT_GT(t.signedVolume, 0.0) << what;
}

} // namespace

TEST(Reconstruction, SphereIsClosedOrientedAndNearTheSphere)
{
    xPoissonParameters p;
    p.depth = 7;
    p.threadCount = 2;
    const TriangleSurface s = Reconstruct(SpherePoints(20000), p);
    const SurfaceTopology t = Topology(s);
    EXPECT_TRUE(t.closed);
    EXPECT_EQ(t.components, 1);
    EXPECT_EQ(t.euler, 2);
    EXPECT_GT(t.signedVolume, 0.0);
    double worst = 0;
    for (const auto &q : s.points)
        worst = std::max(worst, std::abs(std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]) - 1.0));
    // One cell of depth 7 over a cube of edge 2.2.
    EXPECT_LT(worst, 2.2 / 128);
}

TEST(Reconstruction, TorusAndUnevenSamplingStayClosed)
{
    xPoissonParameters p;
    p.depth = 7;
    p.threadCount = 3;
    ExpectClosedSurface(Reconstruct(TorusPoints(240, 80, 1.0, 0.35), p), 0, "torus");
    // Dense on one half, sparse on the other: the tree's depth changes across cells.
    std::vector<OrientedPoint3D> uneven;
    const std::vector<OrientedPoint3D> sphere = SpherePoints(30000);
    for (size_t i = 0; i < sphere.size(); ++i)
        if (sphere[i].p[0] > 0 || i % 40 == 0)
            uneven.push_back(sphere[i]);
    xPoissonParameters q;
    q.depth = 8;
    q.threadCount = 3;
    ExpectClosedSurface(Reconstruct(uneven, q), 2, "uneven sphere");
}

TEST(Reconstruction, EveryVariantGivesAClosedSurface)
{
    const std::vector<OrientedPoint3D> sphere = SpherePoints(4000, 2.0);
    for (int degree = 1; degree <= 4; ++degree)
        for (int type = 1; type <= 3; ++type) {
            xPoissonParameters p;
            p.degree = degree;
            p.boundaryType = type;
            p.depth = 5 + (degree == 2 && type == 3);
            p.threadCount = 2;
            // Linear placement on two variants (degree 1 places linearly anyway).
            p.linearInterpolation = type == 3 && (degree == 2 || degree == 3);
            ExpectClosedSurface(Reconstruct(sphere, p), 2,
                                "degree " + std::to_string(degree) + " boundary " + std::to_string(type));
        }
}

TEST(Reconstruction, ThreadCountsAndRepeatedRunsAgree)
{
    const std::vector<OrientedPoint3D> sphere = SpherePoints(8000);
    auto run = [&](int threads) {
        xPoissonParameters p;
        p.depth = 6;
        p.threadCount = threads;
        return Reconstruct(sphere, p);
    };
    const TriangleSurface a = run(1), b = run(1), c = run(8);
    EXPECT_EQ(a.points, b.points);
    EXPECT_EQ(a.triangles, b.triangles);
    ASSERT_EQ(a.triangles.size(), c.triangles.size());
    ASSERT_EQ(a.points.size(), c.points.size());
    const double cell = 2.2 / 64;
    for (size_t i = 0; i < a.points.size(); ++i)
        for (int k = 0; k < 3; ++k)
            ASSERT_NEAR(a.points[i][k], c.points[i][k], 1e-3 * cell);
    // Two runs on two threads at once give what each gives alone.
    TriangleSurface d, e;
    std::thread first([&] { d = run(2); });
    std::thread second([&] { e = run(2); });
    first.join();
    second.join();
    EXPECT_EQ(d.points, e.points);
    EXPECT_EQ(d.triangles, e.triangles);
    EXPECT_EQ(d.triangles.size(), a.triangles.size());
}

TEST(Reconstruction, ExtractionSwitches)
{
    const std::vector<OrientedPoint3D> sphere = SpherePoints(4000);
    auto run = [&](xPoissonParameters p, CoredMeshData &mesh, std::vector<std::string> *lines = nullptr) {
        p.depth = 5;
        p.threadCount = 2;
        float inverse[16];
        ReconstructSurface(sphere, p, mesh, inverse, [&](const std::string &line) {
            if (lines)
                lines->push_back(line);
        });
    };
    CoredMeshData fans, plain, polygons;
    xPoissonParameters p;
    run(p, fans);
    p.noBarycentre = true;
    run(p, plain);
    p.noBarycentre = false;
    p.polygonOutput = true;
    run(p, polygons);
    // Centre vertices only come with the fans; polygons keep the loops whole.
    EXPECT_GE(fans.VertexCount(), plain.VertexCount());
    EXPECT_EQ(polygons.VertexCount(), plain.VertexCount());
    EXPECT_LT(polygons.PolygonCount(), plain.PolygonCount());
    ExpectClosedSurface(ReadTriangles(plain), 2, "least area");
    ExpectClosedSurface(ReadTriangles(fans), 2, "fans");
    std::vector<TaggedVertexIndex> entries;
    polygons.StartReading();
    size_t longest = 0;
    while (polygons.NextPolygon(entries))
        longest = std::max(longest, entries.size());
    EXPECT_GT(longest, 3u);

    // Degree 1 places vertices linearly and says so once.
    std::vector<std::string> lines;
    CoredMeshData linear;
    xPoissonParameters one;
    one.degree = 1;
    run(one, linear, &lines);
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "[WARNING] First order B-Splines do not support non-linear interpolation: 1"),
              1);
}

TEST(Reconstruction, NoisyPointsGiveASurfaceClosedAwayFromTheCubesFaces)
{
    // Random positions with random normals: the function crosses the iso-value twice on
    // some subdivided edges, whose two-vertex loops enclose nothing.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> u(-1, 1);
    std::vector<OrientedPoint3D> noise(10000);
    for (OrientedPoint3D &p : noise)
        for (int a = 0; a < 3; ++a)
            p.p[a] = u(random), p.n[a] = u(random);
    xPoissonParameters p;
    p.depth = 6;
    p.threadCount = 2;
    CoredMeshData mesh;
    float inverse[16];
    ReconstructSurface(noise, p, mesh, inverse);
    const TriangleSurface s = ReadTriangles(mesh);
    ASSERT_FALSE(s.triangles.empty());
    // Unpaired edges only where the surface meets the unit cube's faces.
    std::map<std::pair<int, int>, int> directed;
    for (const auto &t : s.triangles)
        for (int k = 0; k < 3; ++k)
            ++directed[{t[k], t[(k + 1) % 3]}];
    auto onCubeFace = [&](int v) {
        for (float x : s.points[v])
            if (x == 0.0f || x == 1.0f)
                return true;
        return false;
    };
    int open = 0;
    for (const auto &[edge, count] : directed) {
        const auto reverse = directed.find({edge.second, edge.first});
        const bool paired = count == 1 && reverse != directed.end() && reverse->second == 1;
        if (!paired && !(onCubeFace(edge.first) && onCubeFace(edge.second)))
            ++open;
    }
    EXPECT_EQ(open, 0);
}
