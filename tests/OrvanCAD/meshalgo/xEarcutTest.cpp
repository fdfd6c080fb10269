#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshalgo/xEarcut.h"

#include <gtest/gtest.h>

#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <cmath>
#include <random>

namespace {

double RingArea(const xEarcutRing &ring)
{
    double area = 0;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
        area += ring[j][0] * ring[i][1] - ring[i][0] * ring[j][1];
    return area / 2;
}

bool InsideRing(const xEarcutRing &ring, double x, double y)
{
    bool inside = false;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
        if ((ring[i][1] > y) != (ring[j][1] > y) &&
            x < (ring[j][0] - ring[i][0]) * (y - ring[i][1]) / (ring[j][1] - ring[i][1]) + ring[i][0])
            inside = !inside;
    return inside;
}

// Checks that the triangles cover the outline minus its holes, each inside and wound like
// the outline; returns the number of triangles.
size_t CheckCover(const std::vector<xEarcutRing> &rings, const std::vector<std::int64_t> &triangles)
{
    std::vector<std::array<double, 2>> all;
    for (const auto &ring : rings)
        all.insert(all.end(), ring.begin(), ring.end());
    double expected = std::fabs(RingArea(rings[0]));
    for (size_t r = 1; r < rings.size(); ++r)
        expected -= std::fabs(RingArea(rings[r]));
    const double sign = RingArea(rings[0]) > 0 ? 1.0 : -1.0;
    EXPECT_EQ(triangles.size() % 3, 0u);
    double sum = 0;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        std::array<double, 2> p[3];
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(triangles[t + k], 0);
            EXPECT_LT(triangles[t + k], static_cast<std::int64_t>(all.size()));
            p[k] = all[static_cast<size_t>(triangles[t + k])];
        }
        const double area =
            ((p[1][0] - p[0][0]) * (p[2][1] - p[0][1]) - (p[1][1] - p[0][1]) * (p[2][0] - p[0][0])) / 2;
        EXPECT_GE(area * sign, 0.0) << "triangle " << t / 3 << " winds against the outline";
        sum += std::fabs(area);
        const double cx = (p[0][0] + p[1][0] + p[2][0]) / 3, cy = (p[0][1] + p[1][1] + p[2][1]) / 3;
        if (std::fabs(area) > 1e-9) {
            EXPECT_TRUE(InsideRing(rings[0], cx, cy)) << "triangle " << t / 3 << " outside the outline";
            for (size_t r = 1; r < rings.size(); ++r)
                EXPECT_FALSE(InsideRing(rings[r], cx, cy)) << "triangle " << t / 3 << " inside hole " << r;
        }
    }
    EXPECT_NEAR(sum, expected, 1e-9 * std::max(1.0, expected));
    return triangles.size() / 3;
}

xEarcutRing Circle(double cx, double cy, double r, int n, bool clockwise)
{
    xEarcutRing ring;
    for (int i = 0; i < n; ++i) {
        const double a = (clockwise ? -2 : 2) * M_PI * i / n;
        ring.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return ring;
}

} // namespace

TEST(Earcut, OutlinesAndHolesAreCoveredExactly)
{
    const xEarcutRing square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const xEarcutRing ell{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    const xEarcutRing clockwiseEll(ell.rbegin(), ell.rend());
    const xEarcutRing big{{0, 0}, {10, 0}, {10, 6}, {0, 6}};
    const xEarcutRing holeA{{1, 1}, {3, 1}, {3, 4}, {1, 4}}; // counter-clockwise: turned
    const xEarcutRing holeB{{6, 2}, {6, 5}, {8, 5}, {8, 2}};
    const xEarcutRing repeated{{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    // A comb: many reflex vertices, above the threshold where the ear test uses Morton codes
    xEarcutRing comb{{0, 0}, {100, 0}};
    for (int i = 50; i > 0; --i) {
        comb.push_back({2.0 * i, 10});
        comb.push_back({2.0 * i - 1, 3});
    }
    comb.push_back({0, 10});
    struct Case {
        const char *name;
        std::vector<xEarcutRing> rings;
        size_t triangles;
    };
    const Case cases[] = {
        {"square", {square}, 2},
        {"L", {ell}, 4},
        {"clockwise L", {clockwiseEll}, 4},
        {"two holes", {big, holeA, holeB}, 14},
        {"repeated points", {repeated}, 2},
        {"comb", {comb}, comb.size() - 2},
        {"disc with holes", {Circle(0, 0, 50, 400, false), Circle(-20, 0, 8, 60, false), Circle(20, 0, 8, 60, true),
                             Circle(0, 25, 5, 30, false)}, 400 + 60 + 60 + 30 - 2 + 2 * 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckCover(c.rings, Earcut(c.rings)), c.triangles);
    }
}

TEST(Earcut, RandomStarsWithHoles)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> radius(0.7, 1.0);
    for (int run = 0; run < 20; ++run) {
        const int n = 30 + 97 * run;
        xEarcutRing star;
        for (int i = 0; i < n; ++i) {
            const double a = 2 * M_PI * i / n, r = 100 * radius(random);
            star.push_back({r * std::cos(a), r * std::sin(a)});
        }
        std::vector<xEarcutRing> rings{star};
        size_t vertices = star.size();
        for (int h = 0; h < run % 5; ++h) { // small holes well inside the stars' inner radius
            rings.push_back(Circle(-45 + 30 * h, 10.0 * (h % 2), 6, 7 + h, h % 2 == 0));
            vertices += rings.back().size();
        }
        SCOPED_TRACE(run);
        // a triangulation without added points: vertices - 2 + 2 per hole
        EXPECT_EQ(CheckCover(rings, Earcut(rings)), vertices - 2 + 2 * (rings.size() - 1));
    }
}

TEST(Earcut, DegenerateRingsEndWithoutHanging)
{
    xEarcutRing line, bowtie{{0, 0}, {2, 2}, {2, 0}, {0, 2}}, spikes;
    for (int i = 0; i < 2000; ++i)
        line.push_back({double(i), 2.0 * i});
    std::mt19937 random(5);
    std::uniform_real_distribution<double> coordinate(0, 1);
    for (int i = 0; i < 3000; ++i) // a random walk crossing itself everywhere
        spikes.push_back({coordinate(random), coordinate(random)});
    const xEarcutRing nan{{0, 0}, {NAN, 1}, {1, 0}, {1, 1}};
    EXPECT_TRUE(Earcut({line}).empty());
    EXPECT_TRUE(Earcut({}).empty());
    EXPECT_TRUE(Earcut({{{0, 0}, {1, 1}}}).empty());
    for (const auto &rings : {std::vector<xEarcutRing>{bowtie}, {spikes}, {nan}}) {
        const auto triangles = Earcut(rings);
        EXPECT_EQ(triangles.size() % 3, 0u);
        EXPECT_LE(triangles.size() / 3, rings[0].size());
        for (std::int64_t id : triangles)
            EXPECT_TRUE(id >= 0 && id < static_cast<std::int64_t>(rings[0].size()));
    }
    // a hole outside the outline is left out
    const std::vector<xEarcutRing> outside{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{5, 5}, {6, 5}, {6, 6}}};
    EXPECT_EQ(Earcut(outside).size(), 6u);
}

TEST(Earcut, FillPolygonXYUsesTheOutlinesOwnPoints)
{
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    for (const auto &p : {std::array<double, 3>{0, 0, 1}, {1, 0, 2}, {1, 1, 3}, {0, 1, 4}})
        points->InsertNextPoint(p.data());
    vtkNew<vtkPolyData> out;
    FillPolygonXY(points, out);
    ASSERT_EQ(out->GetNumberOfPolys(), 2);
    EXPECT_EQ(out->GetPoints(), points.GetPointer()); // shared, not copied
    // too few points, or no triangle, leave the output alone
    vtkNew<vtkPoints> two, flat;
    two->InsertNextPoint(0, 0, 0);
    two->InsertNextPoint(1, 0, 0);
    for (int i = 0; i < 4; ++i)
        flat->InsertNextPoint(i, i, 0);
    FillPolygonXY(two, out);
    FillPolygonXY(flat, out);
    FillPolygonXY(nullptr, out);
    EXPECT_EQ(out->GetNumberOfPolys(), 2);
    EXPECT_EQ(out->GetPoints(), points.GetPointer());
}
