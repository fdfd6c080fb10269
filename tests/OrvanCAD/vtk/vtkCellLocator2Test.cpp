#include "OrvanCAD/vtk/vtkCellLocator2.h"
#include "LocatorFixtures.h"
#include "OrvanCAD/core/xThreadCounts.h"
#include "OrvanCAD/core/xThreadIndexMap.h"

#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkGenericCell.h>
#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkSMPTools.h>
#include <vtkTriangle.h>

#include <algorithm>
#include <thread>
#include <vector>
#include <vtkPolyData.h>
#include <array>
#include <atomic>
#include <cmath>
#include <random>
#include <set>
#include <string>

using namespace locator_fixtures;

namespace {

struct MeshCase {
    const char *Name;
    vtkSmartPointer<vtkPolyData> (*Make)();
};

vtkSmartPointer<vtkPolyData> SphereMesh()
{
    return Sphere(0.5, 40);
}
vtkSmartPointer<vtkPolyData> Soup()
{
    return RandomTriangles(3000, 0.05, 21);
}
vtkSmartPointer<vtkPolyData> Flat()
{
    return FlatGrid(30, 0.25);
}
vtkSmartPointer<vtkPolyData> Few()
{
    return Box(0, 0, 0, 1, 2, 3);
}

// The sphere with double-precision points: the same in-place triangle path.
vtkSmartPointer<vtkPolyData> DoubleSphere()
{
    auto pd = Sphere(0.5, 40);
    vtkNew<vtkPoints> pts;
    pts->SetDataTypeToDouble();
    for (vtkIdType i = 0; i < pd->GetNumberOfPoints(); ++i)
        pts->InsertNextPoint(pd->GetPoint(i));
    pd->SetPoints(pts);
    return pd;
}
// Planar quadrilaterals on a folded sheet: queries go through the data set's cells.
vtkSmartPointer<vtkPolyData> Quads()
{
    vtkNew<vtkPoints> pts;
    const int n = 12;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            pts->InsertNextPoint(i / (n - 1.0), j / (n - 1.0), 0.3 + 0.2 * std::sin(i * 0.7));
    vtkNew<vtkCellArray> quads;
    for (int j = 0; j + 1 < n; ++j)
        for (int i = 0; i + 1 < n; ++i) {
            const vtkIdType a = j * n + i, q[4] = {a, a + 1, a + n + 1, a + n};
            quads->InsertNextCell(4, q);
        }
    auto pd = vtkSmartPointer<vtkPolyData>::New();
    pd->SetPoints(pts);
    pd->SetPolys(quads);
    return pd;
}

const MeshCase kMeshes[] = {{"Sphere", SphereMesh},         {"Soup", Soup},  {"FlatGrid", Flat}, {"Box", Few},
                            {"DoubleSphere", DoubleSphere}, {"Quads", Quads}};

double BruteClosest(vtkPolyData *pd, const double x[3])
{
    vtkNew<vtkGenericCell> cell;
    double best = 1e300, c[3], pc[3], w[3], d2;
    int sub;
    for (vtkIdType i = 0; i < pd->GetNumberOfCells(); ++i) {
        pd->GetCell(i, cell);
        cell->EvaluatePosition(x, c, sub, pc, d2, w);
        best = std::min(best, d2);
    }
    return best;
}

// Smallest t of the triangles hit by p1-p2 with lo < t < hi, or -1.
double BruteFirstHit(vtkPolyData *pd, const double p1[3], const double p2[3], double lo, double hi)
{
    vtkNew<vtkGenericCell> cell;
    double best = -1, t, x[3], pc[3];
    int sub;
    for (vtkIdType i = 0; i < pd->GetNumberOfCells(); ++i) {
        pd->GetCell(i, cell);
        if (cell->IntersectWithLine(p1, p2, 0.0, t, x, pc, sub) && t > lo && t < hi && (best < 0 || t < best))
            best = t;
    }
    return best;
}

bool BoxMeetsSegment(const double b[6], const double p1[3], const double p2[3])
{
    double t0 = 0, t1 = 1;
    for (int a = 0; a < 3; ++a) {
        const double d = p2[a] - p1[a];
        if (d == 0) {
            if (p1[a] < b[2 * a] || p1[a] > b[2 * a + 1])
                return false;
            continue;
        }
        double ta = (b[2 * a] - p1[a]) / d, tb = (b[2 * a + 1] - p1[a]) / d;
        if (ta > tb)
            std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
    }
    return t0 <= t1;
}

std::array<double, 3> RandomPosition(std::mt19937 &rng, double lo, double hi)
{
    std::uniform_real_distribution<double> u(lo, hi);
    return {u(rng), u(rng), u(rng)};
}

TEST(vtkCellLocator2Test, QueriesAgreeWithBruteForceFromManyThreads)
{
    const int threads = std::min(8, vtkCellLocator2::GetNumberOfSlots());
    for (const auto &mc : kMeshes) {
        auto pd = mc.Make();
        vtkNew<vtkCellLocator2> locator;
        locator->SetDataSet(pd);
        locator->BuildLocator();
        std::vector<std::string> failures(static_cast<size_t>(threads));
        // 300 queries per slot: the per-slot query counter wraps on the way.
        RunConcurrently(threads, [&](int slot) {
            std::mt19937 rng(100 + static_cast<unsigned>(slot));
            vtkNew<vtkGenericCell> generic;
            vtkNew<vtkTriangle> triangle;
            vtkNew<vtkIdList> ids;
            auto fail = [&](int q, const std::string &what) {
                if (failures[static_cast<size_t>(slot)].empty())
                    failures[static_cast<size_t>(slot)] = std::string(mc.Name) + " slot " + std::to_string(slot) +
                                                          " query " + std::to_string(q) + ": " + what;
            };
            for (int q = 0; q < 300; ++q) {
                const auto x = RandomPosition(rng, -0.6, 1.6);
                const double brute = BruteClosest(pd, x.data());
                double c[3], d2 = -5;
                vtkIdType id = -1;
                int sub = 0;
                locator->FindClosestPoint(x.data(), c, generic, id, sub, d2, slot);
                if (id < 0 || std::fabs(d2 - brute) > 1e-9 * std::max(1.0, brute))
                    fail(q, "closest point " + std::to_string(d2) + " vs " + std::to_string(brute));

                const double r = 0.02 + 0.1 * (q % 4);
                int inside = 0;
                d2 = -5;
                const vtkIdType found =
                    locator->FindClosestPointWithinRadius(x.data(), r, c, triangle, id, sub, d2, inside, slot);
                if (brute <= r * r * (1 - 1e-9)) {
                    if (found != 1 || std::fabs(d2 - brute) > 1e-9 * std::max(1.0, brute) || inside != 1)
                        fail(q, "within radius");
                    else {
                        pd->GetCellPoints(id, ids); // copies: safe from many threads
                        if (ids->GetNumberOfIds() == 3 && triangle->GetPointIds()->GetId(0) != ids->GetId(0))
                            fail(q, "within radius cell copy");
                    }
                } else if (brute > r * r * (1 + 1e-9) && found != 0) {
                    fail(q, "within radius (expected none)");
                }

                const auto p2 = RandomPosition(rng, -0.6, 1.6);
                double t = -1, hx[3], pc[3];
                const double bruteT = BruteFirstHit(pd, x.data(), p2.data(), 0.01, 0.99);
                const int hit =
                    locator->IntersectWithLine(x.data(), p2.data(), 0.0, t, hx, pc, sub, id, triangle, slot);
                if ((bruteT < 0) != (hit == 0) || (hit && std::fabs(t - bruteT) > 1e-9))
                    fail(q, "ray " + std::to_string(t) + " vs " + std::to_string(bruteT));
                const double bruteS = BruteFirstHit(pd, x.data(), p2.data(), -1e-12, 1 + 1e-12);
                const int seg = locator->IntersectWithSegment(x.data(), p2.data(), 0.0, t, hx, id, -1, slot);
                if ((bruteS < 0) != (seg == 0) || (seg && std::fabs(t - bruteS) > 1e-9))
                    fail(q, "segment");

                locator->FindCellsAlongLine(x.data(), p2.data(), 0.0, ids, slot);
                std::set<vtkIdType> along;
                for (vtkIdType k = 0; k < ids->GetNumberOfIds(); ++k)
                    along.insert(ids->GetId(k));
                std::set<vtkIdType> bruteAlong;
                for (vtkIdType cc = 0; cc < pd->GetNumberOfCells(); ++cc) {
                    double b[6];
                    pd->GetCellBounds(cc, b);
                    if (BoxMeetsSegment(b, x.data(), p2.data()))
                        bruteAlong.insert(cc);
                }
                if (along != bruteAlong || static_cast<size_t>(ids->GetNumberOfIds()) != along.size())
                    fail(q, "cells along line");
            }
        });
        for (const auto &f : failures)
            EXPECT_TRUE(f.empty()) << f;

        // Cells within bounds: every cell whose box meets the query box, each once.
        double box[6] = {0.2, 0.6, 0.1, 0.5, 0.3, 0.9};
        vtkNew<vtkIdList> ids;
        locator->FindCellsWithinBounds(box, ids);
        std::set<vtkIdType> within;
        for (vtkIdType k = 0; k < ids->GetNumberOfIds(); ++k)
            within.insert(ids->GetId(k));
        EXPECT_EQ(within.size(), static_cast<size_t>(ids->GetNumberOfIds()));
        for (vtkIdType cc = 0; cc < pd->GetNumberOfCells(); ++cc) {
            double b[6];
            pd->GetCellBounds(cc, b);
            const bool meets = b[0] <= box[1] && b[1] >= box[0] && b[2] <= box[3] && b[3] >= box[2] && b[4] <= box[5] &&
                               b[5] >= box[4];
            if (meets) {
                EXPECT_TRUE(within.count(cc)) << mc.Name << " cell " << cc;
            }
        }
    }
}

TEST(vtkCellLocator2Test, LevelsBucketsAndRootBox)
{
    struct Case {
        vtkIdType Triangles;
        int Level;
    };
    for (const Case c : {Case{1, -1}, Case{3, -1}, Case{4, 0}, Case{25, 0}, Case{26, 1}, Case{200, 1}, Case{201, 2}}) {
        auto pd = RandomTriangles(c.Triangles, 0.1, 3);
        vtkNew<vtkCellLocator2> locator;
        locator->SetDataSet(pd);
        locator->GlobalWarningDisplayOff();
        EXPECT_EQ(locator->GetNumberOfBuckets(), 0);
        locator->BuildLocator();
        EXPECT_EQ(locator->GetLevel(), c.Level) << c.Triangles;
        int expected = 0;
        for (int l = 0, p = 1; l <= std::max(c.Level, 0); ++l, p *= 8)
            expected += p;
        EXPECT_EQ(locator->GetNumberOfBuckets(), expected);
    }
    auto big = RandomTriangles(60000, 0.01, 4);
    vtkNew<vtkCellLocator2> capped;
    capped->SetMaxLevel(3);
    capped->SetDataSet(big);
    capped->BuildLocator();
    EXPECT_EQ(capped->GetLevel(), 3);

    // A flat mesh: the root box is widened above and below, and queries still work.
    auto flat = FlatGrid(10, 2.0);
    vtkNew<vtkCellLocator2> locator;
    locator->SetDataSet(flat);
    locator->BuildLocator();
    vtkNew<vtkPolyData> rep;
    locator->GenerateRepresentation(-1, rep);
    double b[6];
    rep->GetBounds(b);
    const double widen = flat->GetLength() / 100.0;
    EXPECT_NEAR(b[4], 2.0 - widen, 1e-6); // float points
    EXPECT_NEAR(b[5], 2.0 + widen, 1e-6);
    const double x[3] = {3.3, 4.4, 7.0};
    double c[3], d2;
    vtkIdType id;
    int sub, inside;
    EXPECT_EQ(locator->FindClosestPointWithinRadius(x, 5.1, c, nullptr, id, sub, d2, inside, 0), 1);
    EXPECT_NEAR(d2, 25.0, 1e-9);
    EXPECT_EQ(locator->FindClosestPointWithinRadius(x, 4.9, c, nullptr, id, sub, d2, inside, 0), 0);
    EXPECT_EQ(inside, 0);
}

TEST(vtkCellLocator2Test, UnbuiltLocatorAndForeignSlots)
{
    vtkNew<vtkCellLocator2> locator;
    const double x[3] = {0.5, 0.5, 0.5}, y[3] = {0.5, 0.5, 5};
    double c[3] = {7, 7, 7}, d2 = 7, t, pc[3];
    vtkIdType id = 7;
    int sub = 7, inside = 7;
    locator->FindClosestPoint(x, c, nullptr, id, sub, d2, 0);
    EXPECT_EQ(d2, 7.0);
    EXPECT_EQ(locator->FindClosestPointWithinRadius(x, 1.0, c, nullptr, id, sub, d2, inside, 0), -1);
    EXPECT_EQ(locator->IntersectWithLine(x, y, 0.0, t, c, pc, sub, id, nullptr, 0), 0);
    vtkNew<vtkPolyData> empty;
    locator->SetDataSet(empty);
    locator->GlobalWarningDisplayOff();
    locator->BuildLocator(); // "No cells to subdivide"
    EXPECT_FALSE(locator->HasTree());

    // Slots outside the table work on private scratch, also from many threads at once.
    auto box = Box(0, 0, 0, 1, 1, 1);
    locator->SetDataSet(box);
    locator->BuildLocator();
    std::atomic<int> wrong{0};
    RunConcurrently(6, [&](int thread) {
        for (int q = 0; q < 50; ++q) {
            const int slot = thread % 2 ? -1 : vtkCellLocator2::GetNumberOfSlots() + thread;
            double cp[3], dd = -1;
            vtkIdType cell = -1;
            int s = 0;
            locator->FindClosestPoint(x, cp, nullptr, cell, s, dd, slot);
            if (std::fabs(dd - 0.25) > 1e-12)
                ++wrong;
            double tt, hx[3], pp[3];
            if (!locator->IntersectWithLine(x, y, 0.0, tt, hx, pp, s, cell, nullptr, slot) ||
                std::fabs(hx[2] - 1.0) > 1e-12)
                ++wrong;
        }
    });
    EXPECT_EQ(wrong.load(), 0);
}

TEST(vtkCellLocator2Test, RayHitsNearTheSegmentEndsArePassedOver)
{
    auto flat = FlatGrid(5, 0.0);
    vtkNew<vtkCellLocator2> locator;
    locator->SetDataSet(flat);
    locator->BuildLocator();
    double t, x[3], pc[3];
    int sub;
    vtkIdType id;
    const double a[3] = {1.5, 1.5, -0.005}, b[3] = {1.5, 1.5, 0.995}; // plane at t = 0.005
    EXPECT_EQ(locator->IntersectWithLine(a, b, 0.0, t, x, pc, sub, id, nullptr, 0), 0);
    const double c[3] = {1.5, 1.5, -0.5}, d[3] = {1.5, 1.5, 0.5}; // t = 0.5
    ASSERT_EQ(locator->IntersectWithLine(c, d, 0.0, t, x, pc, sub, id, nullptr, 0), 1);
    EXPECT_DOUBLE_EQ(t, 0.5);
    EXPECT_EQ(locator->IntersectWithSegment(a, b, 0.0, t, x, id, -1, 0), 1);
    EXPECT_NEAR(t, 0.005, 1e-12);
}

// The CAD thread cap keeps every parallel loop's worker slots inside the locator's
// per-slot tables, also with several parallel loops started from different threads.
TEST(vtkCellLocator2Test, WorkerSlotsOfCappedParallelLoopsStayInsideTheTables)
{
    ApplyCADThreadCounts();
    std::atomic<unsigned> highest{0};
    RunConcurrently(3, [&](int) {
        for (int round = 0; round < 5; ++round) {
            xThreadIndexMap map;
            vtkSMPTools::For(0, 20000, 1, [&](vtkIdType, vtkIdType) {
                const unsigned slot = map.GetThreadIndex();
                unsigned seen = highest.load();
                while (slot > seen && !highest.compare_exchange_weak(seen, slot)) {
                }
            });
        }
    });
    EXPECT_LT(highest.load(), static_cast<unsigned>(vtkCellLocator2::GetNumberOfSlots()));
}

// More distinct threads than the registry expects: the late ones receive indices at or
// above the slot count, and the locator answers them from private scratch (a slot table
// overrun would show under the address sanitizer) with the same results.
TEST(vtkCellLocator2Test, ThreadsBeyondTheSlotCountUsePrivateScratch)
{
    vtkNew<vtkPolyData> mesh;
    vtkNew<vtkPoints> pts;
    pts->SetDataTypeToFloat();
    vtkNew<vtkCellArray> tris;
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j)
            pts->InsertNextPoint(i, j, 0.1 * ((i * 7 + j * 3) % 5));
    for (int i = 0; i < 19; ++i)
        for (int j = 0; j < 19; ++j) {
            const vtkIdType a = i * 20 + j, b = a + 1, c = a + 20, d = c + 1;
            const vtkIdType t1[3] = {a, b, d}, t2[3] = {a, d, c};
            tris->InsertNextCell(3, t1);
            tris->InsertNextCell(3, t2);
        }
    mesh->SetPoints(pts);
    mesh->SetPolys(tris);
    vtkNew<vtkCellLocator2> locator;
    locator->SetDataSet(mesh);
    locator->BuildLocator();

    xThreadIndexMap map;
    const int threads = 2 * map.GetNumberOfThreads();
    std::vector<unsigned> indices(static_cast<size_t>(threads));
    std::vector<double> distances(static_cast<size_t>(threads), -1.0);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            const unsigned slot = map.GetThreadIndex();
            indices[static_cast<size_t>(t)] = slot;
            double total = 0;
            for (int q = 0; q < 50; ++q) {
                const double x[3] = {0.37 * q, 0.21 * q, 2.0};
                double c[3], d2 = 0;
                vtkIdType cell = -1;
                int sub = 0;
                locator->FindClosestPoint(x, c, nullptr, cell, sub, d2, static_cast<int>(slot));
                total += d2;
            }
            distances[static_cast<size_t>(t)] = total;
        });
    for (auto &w : workers)
        w.join();
    EXPECT_EQ(*std::max_element(indices.begin(), indices.end()), static_cast<unsigned>(threads - 1));
    for (double d : distances)
        EXPECT_DOUBLE_EQ(d, distances[0]);
}

} // namespace
