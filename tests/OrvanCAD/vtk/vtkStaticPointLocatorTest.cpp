#include "LocatorFixtures.h"
#include "OrvanCAD/vtk/vtkStaticPointLocator2.h"
#include "OrvanCAD/vtk/vtkStaticPointLocator3.h"

#include <gtest/gtest.h>

#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkPoints.h>

#include <tbb/global_control.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <string>

using namespace locator_fixtures;

namespace {

struct PointSetCase {
    const char *Name;
    vtkSmartPointer<vtkPolyData> (*Make)();
};

vtkSmartPointer<vtkPolyData> CubeCloud()
{
    return RandomPoints(20000, 1);
}
vtkSmartPointer<vtkPolyData> PlaneCloud()
{
    const double e[3] = {2.0, 1.0, 0.0};
    return RandomPoints(5000, 2, e);
}
vtkSmartPointer<vtkPolyData> LineCloud()
{
    const double e[3] = {5.0, 0.0, 0.0};
    return RandomPoints(3000, 3, e);
}
// Integer lattice points with many exact duplicates and ties.
vtkSmartPointer<vtkPolyData> LatticeWithDuplicates()
{
    std::mt19937 rng(4);
    std::uniform_int_distribution<int> u(0, 9);
    std::vector<float> xyz;
    for (int i = 0; i < 4000; ++i)
        for (int a = 0; a < 3; ++a)
            xyz.push_back(static_cast<float>(u(rng)));
    return PointsFrom(xyz);
}
vtkSmartPointer<vtkPolyData> SinglePoint()
{
    return PointsFrom({0.25f, -3.0f, 7.0f});
}

const PointSetCase kPointSets[] = {{"Cube", CubeCloud},
                                   {"Plane", PlaneCloud},
                                   {"Line", LineCloud},
                                   {"Lattice", LatticeWithDuplicates},
                                   {"SinglePoint", SinglePoint}};

std::vector<std::array<double, 3>> Queries(vtkPolyData *pd, int n, unsigned seed)
{
    double b[6];
    pd->GetBounds(b);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-0.3, 1.3);
    std::vector<std::array<double, 3>> q;
    for (int i = 0; i < n; ++i) {
        std::array<double, 3> x{};
        for (int a = 0; a < 3; ++a)
            x[a] = b[2 * a] + u(rng) * std::max(b[2 * a + 1] - b[2 * a], 1.0);
        q.push_back(x);
    }
    for (vtkIdType i = 0; i < std::min<vtkIdType>(50, pd->GetNumberOfPoints()); ++i) { // exact hits
        std::array<double, 3> x{};
        pd->GetPoint(i * 7 % pd->GetNumberOfPoints(), x.data());
        q.push_back(x);
    }
    q.push_back({1e3, -1e3, 1e3}); // far outside
    return q;
}

std::vector<double> SortedDistances(vtkPolyData *pd, const double x[3])
{
    std::vector<double> d(static_cast<size_t>(pd->GetNumberOfPoints()));
    for (vtkIdType i = 0; i < pd->GetNumberOfPoints(); ++i)
        d[static_cast<size_t>(i)] = Distance2(pd, i, x);
    std::sort(d.begin(), d.end());
    return d;
}

bool Near(double a, double b)
{
    return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b));
}

// Checks every query of a built locator against brute force, from 8 threads at once.
template <typename Locator> void ExpectAgreesWithBruteForce(Locator *locator, vtkPolyData *pd, const std::string &name)
{
    const auto queries = Queries(pd, 400, 11);
    std::vector<std::string> failures(8);
    RunConcurrently(8, [&](int t) {
        vtkNew<vtkIdList> ids;
        for (size_t qi = static_cast<size_t>(t); qi < queries.size(); qi += 8) {
            const double *x = queries[qi].data();
            const auto d = SortedDistances(pd, x);
            auto fail = [&](const std::string &what) {
                if (failures[static_cast<size_t>(t)].empty())
                    failures[static_cast<size_t>(t)] = name + " query " + std::to_string(qi) + ": " + what;
            };
            const vtkIdType c = locator->FindClosestPoint(x);
            if (c < 0 || !Near(Distance2(pd, c, x), d[0]))
                fail("closest point");

            const double r = 0.03 + 0.2 * (qi % 5);
            double dist2 = 0.0;
            const vtkIdType w = locator->FindClosestPointWithinRadius(r, x, dist2);
            if (d[0] <= r * r) {
                if (w < 0 || !Near(dist2, d[0]) || Distance2(pd, w, x) != dist2)
                    fail("closest within radius");
            } else if (w != -1 || dist2 != -1.0) {
                fail("closest within radius (expected none)");
            }

            const int n = static_cast<int>(qi % 17);
            locator->FindClosestNPoints(n, x, ids);
            const size_t expected = std::min<size_t>(static_cast<size_t>(n), d.size());
            if (static_cast<size_t>(ids->GetNumberOfIds()) != expected)
                fail("N closest count");
            else
                for (vtkIdType k = 0; k < ids->GetNumberOfIds(); ++k)
                    if (Distance2(pd, ids->GetId(k), x) != d[static_cast<size_t>(k)])
                        fail("N closest order");

            locator->FindPointsWithinRadius(r, x, ids);
            std::set<vtkIdType> found;
            for (vtkIdType k = 0; k < ids->GetNumberOfIds(); ++k)
                found.insert(ids->GetId(k));
            std::set<vtkIdType> brute;
            for (vtkIdType i = 0; i < pd->GetNumberOfPoints(); ++i)
                if (Distance2(pd, i, x) <= r * r)
                    brute.insert(i);
            if (found != brute || static_cast<size_t>(ids->GetNumberOfIds()) != brute.size())
                fail("points within radius");
        }
    });
    for (const auto &f : failures)
        EXPECT_TRUE(f.empty()) << f;
}

TEST(vtkStaticPointLocator2Test, QueriesAgreeWithBruteForceFromManyThreads)
{
    for (const auto &c : kPointSets) {
        auto pd = c.Make();
        vtkNew<vtkStaticPointLocator2> locator;
        locator->SetDataSet(pd);
        locator->BuildLocator();
        ExpectAgreesWithBruteForce(locator.Get(), pd, std::string("locator2 ") + c.Name);
    }
}

TEST(vtkStaticPointLocator3Test, QueriesAgreeWithBruteForceFromManyThreads)
{
    for (const auto &c : kPointSets) {
        auto pd = c.Make();
        vtkNew<vtkStaticPointLocator3> locator;
        locator->SetDataSet(pd);
        locator->BuildLocator(); // queries would build on demand, but not from many threads at once
        ExpectAgreesWithBruteForce(locator.Get(), pd, std::string("locator3 ") + c.Name);
    }
}

TEST(vtkStaticPointLocator2Test, DivisionsAndBoundsOfTheBuild)
{
    // One point: every axis flat, bounds [p, p + 1], one bucket.
    auto one = SinglePoint();
    vtkNew<vtkStaticPointLocator2> locator;
    locator->SetDataSet(one);
    locator->BuildLocator();
    EXPECT_EQ(locator->GetDivisions()[0] * locator->GetDivisions()[1] * locator->GetDivisions()[2], 1);
    EXPECT_DOUBLE_EQ(locator->GetBounds()[1], 1.25);
    EXPECT_EQ(locator->FindClosestPoint(0.0, 0.0, 0.0), 0);

    // Points in a plane z = 2: one z division, v = ceil(sqrt(n / 5)) along x and y.
    std::vector<float> xyz;
    for (int i = 0; i < 500; ++i)
        xyz.insert(xyz.end(), {static_cast<float>(i % 25), static_cast<float>(i / 25), 2.0f});
    auto plane = PointsFrom(xyz);
    locator->SetDataSet(plane);
    locator->BuildLocator();
    EXPECT_EQ(locator->GetDivisions()[0], 10);
    EXPECT_EQ(locator->GetDivisions()[1], 10);
    EXPECT_EQ(locator->GetDivisions()[2], 1);
    EXPECT_DOUBLE_EQ(locator->GetBounds()[5], 3.0);

    // Manual divisions are clamped by the build, not by the setter.
    locator->AutomaticOff();
    locator->SetDivisions(0, 5, 2000);
    EXPECT_EQ(locator->GetDivisions()[0], 0);
    locator->BuildLocator();
    EXPECT_EQ(locator->GetDivisions()[0], 1);
    EXPECT_EQ(locator->GetDivisions()[1], 5);
    EXPECT_EQ(locator->GetDivisions()[2], 1290);
    EXPECT_EQ(locator->FindClosestPoint(3.1, 4.2, 2.0), 4 * 25 + 3);
}

TEST(vtkStaticPointLocator2Test, NotBuiltAndStaleStates)
{
    vtkNew<vtkStaticPointLocator2> locator;
    vtkNew<vtkIdList> ids;
    ids->InsertNextId(42);
    const double x[3] = {0, 0, 0};
    double dist2 = 7.0;
    EXPECT_EQ(locator->FindClosestPoint(x), -1);
    EXPECT_EQ(locator->FindClosestPointWithinRadius(1.0, x, dist2), -1);
    EXPECT_EQ(dist2, 7.0);
    locator->FindClosestNPoints(3, x, ids);
    locator->FindPointsWithinRadius(3.0, x, ids);
    EXPECT_EQ(ids->GetNumberOfIds(), 1);

    // No points: the build reports and leaves the locator unbuilt.
    vtkNew<vtkPolyData> empty;
    empty->SetPoints(vtkNew<vtkPoints>());
    locator->SetDataSet(empty);
    locator->GlobalWarningDisplayOff();
    locator->BuildLocator();
    EXPECT_FALSE(locator->IsBuilt());

    // A second build without change keeps the store; moving a point rebuilds.
    auto pd = PointsFrom({0, 0, 0, 1, 1, 1});
    locator->SetDataSet(pd);
    locator->BuildLocator();
    const auto built = locator->GetBuildTime();
    locator->BuildLocator();
    EXPECT_EQ(locator->GetBuildTime(), built);
    pd->GetPoints()->SetPoint(1, -1, -1, -1);
    pd->GetPoints()->Modified();
    locator->BuildLocator();
    EXPECT_GT(locator->GetBuildTime(), built);
    EXPECT_EQ(locator->FindClosestPoint(-0.9, -0.9, -0.9), 1);
}

TEST(vtkStaticPointLocator2Test, RadiusBoundariesAreInclusive)
{
    auto pd = PointsFrom({0, 0, 0, 2, 0, 0, 0, 3, 0});
    vtkNew<vtkStaticPointLocator2> locator;
    locator->SetDataSet(pd);
    locator->BuildLocator();
    const double x[3] = {0, 0, 0};
    vtkNew<vtkIdList> ids;
    locator->FindPointsWithinRadius(2.0, x, ids);
    EXPECT_EQ(ids->GetNumberOfIds(), 2);
    const double y[3] = {2, 0.5, 0};
    double dist2 = 0;
    EXPECT_EQ(locator->FindClosestPointWithinRadius(0.5, y, dist2), 1);
    EXPECT_DOUBLE_EQ(dist2, 0.25);
    // Just outside the radius: the interim best is rejected.
    EXPECT_EQ(locator->FindClosestPointWithinRadius(0.5 / 1.001, y, dist2), -1);
    EXPECT_EQ(dist2, -1.0);
    locator->FindClosestNPoints(10, x, ids);
    ASSERT_EQ(ids->GetNumberOfIds(), 3);
    EXPECT_EQ(ids->GetId(0), 0);
    EXPECT_EQ(ids->GetId(2), 2);
    locator->FindClosestNPoints(0, x, ids);
    EXPECT_EQ(ids->GetNumberOfIds(), 0);
}

TEST(vtkStaticPointLocator3Test, MergePointsExactAndWithinTolerance)
{
    // Seam duplicates: 0 = 3 = 5, 1 = 4; 2 differs from 1 only in z.
    auto pd = PointsFrom({0, 0, 0, 1, 1, 0, 1, 1, 0.5f, 0, 0, 0, 1, 1, 0, 0, 0, 0, 3, 0, 0, 3.1f, 0, 0});
    vtkNew<vtkStaticPointLocator3> locator;
    locator->SetDataSet(pd);
    for (double tol : {0.0, -1.0}) {
        std::vector<vtkIdType> map(8, 99);
        locator->MergePoints(tol, map.data());
        EXPECT_EQ(map, (std::vector<vtkIdType>{0, 1, 2, 0, 1, 0, 6, 7})) << tol;
    }
    // Tolerance: a point at exactly the tolerance merges into the lower id.
    std::vector<vtkIdType> map(8, 99);
    const double tol = static_cast<double>(3.1f) - 3.0;
    locator->MergePoints(tol, map.data());
    EXPECT_EQ(map[7], 6);
    EXPECT_EQ(map[2], 2);
    for (vtkIdType i = 0; i < 8; ++i)
        EXPECT_LE(map[static_cast<size_t>(i)], i);
}

TEST(vtkStaticPointLocator3Test, ToleranceMergeOfManyPointsIsValidFromEveryThreadCount)
{
    // Clusters of jittered copies: every entry names itself or a lower point within the
    // tolerance, and every cluster resolves to one representative.
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> u(0.0f, 100.0f), jitter(-1e-3f, 1e-3f);
    std::vector<float> xyz;
    const int clusters = 20000;
    std::vector<float> centres;
    for (int c = 0; c < clusters; ++c)
        centres.insert(centres.end(), {u(rng), u(rng), u(rng)});
    for (int copy = 0; copy < 3; ++copy)
        for (int c = 0; c < clusters; ++c)
            for (int a = 0; a < 3; ++a)
                xyz.push_back(centres[static_cast<size_t>(3 * c + a)] + jitter(rng));
    auto pd = PointsFrom(xyz);
    vtkNew<vtkStaticPointLocator3> locator;
    locator->SetDataSet(pd);
    const double tol = 0.01;
    std::vector<vtkIdType> map(xyz.size() / 3);
    locator->MergePoints(tol, map.data());
    std::vector<vtkIdType> root(map.size());
    for (size_t i = 0; i < map.size(); ++i) {
        ASSERT_LE(map[i], static_cast<vtkIdType>(i));
        ASSERT_GE(map[i], 0);
        double x[3];
        pd->GetPoint(static_cast<vtkIdType>(i), x);
        ASSERT_LE(Distance2(pd, map[i], x), tol * tol);
        root[i] = map[i] == static_cast<vtkIdType>(i) ? map[i] : root[static_cast<size_t>(map[i])];
    }
    for (size_t i = 0; i < map.size(); ++i)
        EXPECT_EQ(root[i], root[i % clusters]) << i;
}

TEST(vtkStaticPointLocator3Test, ToleranceMergeOfDenseRandomPointsEqualsTheSequentialRule)
{
    // 200k random points at a tolerance that links them into long chains: the result
    // equals the one-thread rule (in id order, an unmerged point takes every later
    // unmerged point within the tolerance) on every run and thread count.
    auto pd = RandomPoints(200000, 17);
    const double tol = 0.01;
    const vtkIdType n = pd->GetNumberOfPoints();
    vtkNew<vtkStaticPointLocator3> locator;
    locator->SetDataSet(pd);
    locator->BuildLocator();
    std::vector<vtkIdType> expected(static_cast<size_t>(n), -1);
    vtkNew<vtkIdList> near;
    for (vtkIdType i = 0; i < n; ++i) {
        if (expected[static_cast<size_t>(i)] >= 0)
            continue;
        expected[static_cast<size_t>(i)] = i;
        double x[3];
        pd->GetPoint(i, x);
        locator->FindPointsWithinRadius(tol, x, near);
        for (vtkIdType k = 0; k < near->GetNumberOfIds(); ++k) {
            const vtkIdType m = near->GetId(k);
            if (m > i && expected[static_cast<size_t>(m)] < 0)
                expected[static_cast<size_t>(m)] = i;
        }
    }
    vtkIdType merged = 0;
    for (vtkIdType i = 0; i < n; ++i) {
        const vtkIdType r = expected[static_cast<size_t>(i)];
        merged += r != i;
        double x[3];
        pd->GetPoint(i, x);
        ASSERT_EQ(expected[static_cast<size_t>(r)], r);
        ASSERT_LE(Distance2(pd, r, x), tol * tol);
    }
    ASSERT_GT(merged, 50000); // the fixture is dense enough to chain
    for (int threads : {1, 3, 8, 0})
        for (int run = 0; run < 2; ++run) {
            std::unique_ptr<tbb::global_control> limit;
            if (threads > 0)
                limit = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism,
                                                              static_cast<size_t>(threads));
            std::vector<vtkIdType> map(static_cast<size_t>(n), 99);
            locator->MergePoints(tol, map.data());
            ASSERT_EQ(map, expected) << threads << " threads, run " << run;
        }
}

TEST(vtkStaticPointLocator2Test, ClosestNPointsSkipNaNPoints)
{
    const float nan = std::nanf("");
    auto pd = PointsFrom({0, 0, 0, nan, 0, 0, 1, 0, 0, 0, nan, nan, 2, 0, 0, 3, 0, 0});
    vtkNew<vtkStaticPointLocator2> locator;
    locator->SetDataSet(pd);
    locator->BuildLocator();
    const double x[3] = {0.1, 0, 0};
    vtkNew<vtkIdList> ids;
    locator->FindClosestNPoints(6, x, ids);
    ASSERT_EQ(ids->GetNumberOfIds(), 4);
    for (vtkIdType k = 0; k < 4; ++k)
        EXPECT_EQ(ids->GetId(k), (std::array<vtkIdType, 4>{0, 2, 4, 5})[static_cast<size_t>(k)]);
    locator->FindClosestNPoints(2, x, ids);
    ASSERT_EQ(ids->GetNumberOfIds(), 2);
    EXPECT_EQ(ids->GetId(1), 2);
}

TEST(vtkStaticPointLocator3Test, BucketBudgetAndOnDemandBuild)
{
    auto pd = RandomPoints(100000, 5);
    vtkNew<vtkStaticPointLocator3> locator;
    EXPECT_EQ(locator->GetSpacing()[0], 0.0);
    locator->SetMaxNumberOfBuckets(5);
    EXPECT_EQ(locator->GetMaxNumberOfBuckets(), 1000);
    locator->SetDataSet(pd);
    const double x[3] = {0.5, 0.5, 0.5};
    EXPECT_GE(locator->FindClosestPoint(x), 0); // builds first
    EXPECT_LE(locator->GetNumberOfBuckets(), 1000);
    EXPECT_GT(locator->GetSpacing()[0], 0.0);

    locator->AutomaticOff();
    locator->SetDivisions(0, 5, 2000);
    locator->BuildLocator();
    EXPECT_EQ(locator->GetDivisions()[0], 1);
    EXPECT_EQ(locator->GetDivisions()[2], 2000);

    // Without a data set the merge reports and leaves the map alone.
    vtkNew<vtkStaticPointLocator3> bare;
    bare->GlobalWarningDisplayOff();
    std::vector<vtkIdType> map(3, 7);
    bare->MergePoints(0.0, map.data());
    EXPECT_EQ(map, (std::vector<vtkIdType>{7, 7, 7}));
}

} // namespace
