#include "OrvanCAD/geodesic/vtkFastMarchingGeodesicDistance.h"
#include "OrvanCAD/geodesic/gw_geodesic/GW_GeodesicMesh.h"

#include <gtest/gtest.h>

#include <vtkCallbackCommand.h>
#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// A square grid of n x n points with unit spacing in z = 0, two triangles per square.
vtkSmartPointer<vtkPolyData> Grid(int n)
{
    vtkNew<vtkPoints> pts;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            pts->InsertNextPoint(i, j, 0);
    vtkNew<vtkCellArray> tris;
    for (int j = 0; j + 1 < n; ++j)
        for (int i = 0; i + 1 < n; ++i) {
            const vtkIdType a = j * n + i, b = a + 1, c = a + n, d = c + 1;
            const vtkIdType t0[3] = {a, b, d}, t1[3] = {a, d, c};
            tris->InsertNextCell(3, t0);
            tris->InsertNextCell(3, t1);
        }
    auto pd = vtkSmartPointer<vtkPolyData>::New();
    pd->SetPoints(pts);
    pd->SetPolys(tris);
    return pd;
}

std::vector<float> March(vtkFastMarchingGeodesicDistance *f, vtkPolyData *mesh, std::vector<vtkIdType> seeds)
{
    vtkNew<vtkIdList> s;
    for (vtkIdType id : seeds)
        s->InsertNextId(id);
    f->SetInputData(mesh);
    f->SetSeeds(s);
    f->SetFieldDataName("Weights");
    f->SetGenerateDistanceField(1);
    f->Update();
    std::vector<float> d;
    auto *a = vtkFloatArray::SafeDownCast(f->GetOutput()->GetPointData()->GetArray("Weights"));
    if (a)
        for (vtkIdType i = 0; i < a->GetNumberOfTuples(); ++i)
            d.push_back(a->GetValue(i));
    return d;
}

TEST(vtkFastMarchingGeodesicDistanceTest, PlaneDistancesFromOneSeed)
{
    const int n = 21;
    auto grid = Grid(n);
    vtkNew<vtkFastMarchingGeodesicDistance> f;
    const vtkIdType seed = 10 * n + 10;
    const auto d = March(f, grid, {seed});
    ASSERT_EQ(d.size(), static_cast<size_t>(n * n));
    EXPECT_EQ(d[static_cast<size_t>(seed)], 0.0f);
    EXPECT_FLOAT_EQ(d[static_cast<size_t>(seed + 1)], 1.0f); // along an edge
    EXPECT_FLOAT_EQ(d[static_cast<size_t>(seed + n + 1)], std::sqrt(2.0f));
    // First-order marching from a point source: never below the plane's Euclidean
    // distance, and above it by at most the error of the first diagonal step (1 + 1/sqrt(2)
    // against sqrt(2), about 21%).
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const double e = std::hypot(i - 10.0, j - 10.0);
            const float v = d[static_cast<size_t>(j * n + i)];
            EXPECT_GE(v, e - 1e-4);
            EXPECT_LE(v, e * 1.21 + 1e-4) << i << " " << j;
        }
    EXPECT_EQ(f->GetNumberOfVisitedPoints(), n * n);
    EXPECT_FLOAT_EQ(f->GetMaximumDistance(), *std::max_element(d.begin(), d.end()));
}

TEST(vtkFastMarchingGeodesicDistanceTest, SphereDistancesAgainstGreatCircles)
{
    vtkNew<vtkSphereSource> s;
    s->SetRadius(1.0);
    s->SetThetaResolution(80);
    s->SetPhiResolution(80);
    s->SetOutputPointsPrecision(0);
    s->Update();
    vtkPolyData *sphere = s->GetOutput();
    // Point 0 is the north pole (0, 0, 1), where marching is nearly exact; a point on the
    // equator sends the front across the thin triangles near both poles.
    vtkIdType equator = 0;
    for (vtkIdType i = 0; i < sphere->GetNumberOfPoints(); ++i)
        if (std::fabs(sphere->GetPoint(i)[2]) < std::fabs(sphere->GetPoint(equator)[2]))
            equator = i;
    ASSERT_LT(std::fabs(sphere->GetPoint(equator)[2]), 0.03);
    for (auto [seed, bound] : {std::pair<vtkIdType, double>{0, 0.05}, {equator, 0.12}}) {
        vtkNew<vtkFastMarchingGeodesicDistance> f;
        const auto d = March(f, sphere, {seed});
        double q[3];
        sphere->GetPoint(seed, q);
        const double ql = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
        double worst = 0.0;
        for (vtkIdType i = 0; i < sphere->GetNumberOfPoints(); ++i) {
            double p[3];
            sphere->GetPoint(i, p);
            const double pl = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            const double exact =
                std::acos(std::clamp((p[0] * q[0] + p[1] * q[1] + p[2] * q[2]) / (pl * ql), -1.0, 1.0));
            worst = std::max(worst, std::fabs(d[static_cast<size_t>(i)] - exact));
        }
        EXPECT_LT(worst, bound) << "seed " << seed; // pi at the antipode
    }
}

TEST(vtkFastMarchingGeodesicDistanceTest, RerunOnASmallerAndALargerMeshMadeEarlier)
{
    // Meshes made before the first run carry older modification times than its build.
    auto small = Grid(5), large = Grid(15), middle = Grid(9);
    vtkNew<vtkFastMarchingGeodesicDistance> f;
    const auto m = March(f, middle, {0});
    ASSERT_EQ(m.size(), 81u);
    for (auto [mesh, n] : {std::pair<vtkPolyData *, int>{small, 5}, {large, 15}, {middle, 9}}) {
        vtkNew<vtkFastMarchingGeodesicDistance> fresh;
        const auto expected = March(fresh, mesh, {0});
        const auto d = March(f, mesh, {0});
        ASSERT_EQ(d.size(), static_cast<size_t>(n * n));
        EXPECT_EQ(d, expected) << n;
        EXPECT_EQ(f->GetNumberOfVisitedPoints(), n * n);
    }
}

TEST(vtkFastMarchingGeodesicDistanceTest, StopDistanceDestinationsAndExclusions)
{
    const int n = 21;
    auto grid = Grid(n);
    const vtkIdType seed = 10 * n + 10;
    {
        vtkNew<vtkFastMarchingGeodesicDistance> f;
        f->SetDistanceStopCriterion(2.5f);
        f->SetNotVisitedValue(3.0f);
        const auto d = March(f, grid, {seed});
        int atOrBeyond = 0;
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const float v = d[static_cast<size_t>(j * n + i)];
                // Unvisited, or a marched distance no larger than the reported maximum;
                // everything surely within the stop distance was reached.
                EXPECT_TRUE(v == 3.0f || (v >= 0.0f && v <= f->GetMaximumDistance())) << v;
                if (std::hypot(i - 10.0, j - 10.0) * 1.21 < 2.5)
                    EXPECT_LT(v, 2.5f) << i << " " << j;
                if (v >= 2.5f && v != 3.0f)
                    ++atOrBeyond;
            }
        EXPECT_EQ(atOrBeyond, 1); // the vertex that stopped the march
        EXPECT_GE(f->GetMaximumDistance(), 2.5f);
        EXPECT_LT(f->GetNumberOfVisitedPoints(), n * n);
        EXPECT_EQ(d[0], 3.0f);
    }
    {
        // A destination stops the march once frozen; with a stop distance it is ignored.
        vtkNew<vtkIdList> dest;
        dest->InsertNextId(seed + 2);
        vtkNew<vtkFastMarchingGeodesicDistance> f;
        f->SetDestinationVertexStopCriterion(dest);
        const auto d = March(f, grid, {seed});
        EXPECT_FLOAT_EQ(d[static_cast<size_t>(seed + 2)], 2.0f);
        EXPECT_EQ(d[0], -1.0f);
        f->SetDistanceStopCriterion(100.0f);
        const auto all = March(f, grid, {seed});
        EXPECT_GT(all[0], 0.0f);
    }
    {
        // A wall of excluded vertices at x = 12 (y = 2 .. 20): the march goes around it.
        vtkNew<vtkIdList> wall;
        for (int j = 2; j < n; ++j)
            wall->InsertNextId(j * n + 12);
        vtkNew<vtkFastMarchingGeodesicDistance> f;
        f->SetExclusionPointIds(wall);
        const auto d = March(f, grid, {seed});
        EXPECT_EQ(d[static_cast<size_t>(10 * n + 12)], -1.0f);
        const float behind = d[static_cast<size_t>(10 * n + 14)];
        EXPECT_GT(behind, 10.0f); // 4 straight across, about 8 + 4 around the end of the wall
        // An excluded seed is still seeded.
        const auto fromWall = March(f, grid, {10 * n + 12});
        EXPECT_EQ(fromWall[static_cast<size_t>(10 * n + 12)], 0.0f);
    }
}

TEST(vtkFastMarchingGeodesicDistanceTest, WeightsSeedsEventsAndFailures)
{
    const int n = 11;
    auto grid = Grid(n);
    vtkNew<vtkFastMarchingGeodesicDistance> plain;
    const auto base = March(plain, grid, {0});

    // Constant weight 2 doubles every distance; a weight array of the wrong length is ignored.
    vtkNew<vtkFloatArray> w;
    for (int i = 0; i < n * n; ++i)
        w->InsertNextValue(2.0f);
    vtkNew<vtkFastMarchingGeodesicDistance> weighted;
    weighted->SetPropagationWeights(w);
    const auto doubled = March(weighted, grid, {0});
    for (size_t i = 0; i < base.size(); ++i)
        EXPECT_NEAR(doubled[i], 2 * base[i], 1e-4);
    w->InsertNextValue(2.0f);
    w->Modified();
    weighted->Modified();
    const auto ignored = March(weighted, grid, {0});
    EXPECT_EQ(ignored, base);

    // Two seeds: every vertex takes the nearer one; a seed listed twice changes nothing.
    vtkNew<vtkFastMarchingGeodesicDistance> two;
    const auto fromFar = March(two, grid, {n * n - 1});
    const auto both = March(two, grid, {0, n * n - 1, 0});
    for (size_t i = 0; i < base.size(); ++i)
        EXPECT_NEAR(both[i], std::min(base[i], fromFar[i]), 1e-5) << i;

    // One event per 100 steps, counted over runs; the final step is not counted.
    vtkNew<vtkFastMarchingGeodesicDistance> counted;
    int events = 0;
    vtkNew<vtkCallbackCommand> cb;
    cb->SetClientData(&events);
    cb->SetCallback([](vtkObject *, unsigned long, void *data, void *) { ++*static_cast<int *>(data); });
    counted->AddObserver(vtkFastMarchingGeodesicDistance::FastMarchingIterationEvent, cb);
    March(counted, grid, {0});
    EXPECT_EQ(counted->GetIterationIndex(), static_cast<unsigned>(n * n - 1));
    EXPECT_EQ(events, (n * n - 1) / 100);

    // No seeds: an error, every value NotVisitedValue; a seed beyond the mesh is ignored.
    vtkNew<vtkFastMarchingGeodesicDistance> none;
    none->GlobalWarningDisplayOff();
    const auto empty = March(none, grid, {});
    EXPECT_EQ(none->GetNumberOfVisitedPoints(), 0);
    EXPECT_EQ(empty, std::vector<float>(static_cast<size_t>(n * n), -1.0f));
    const auto beyond = March(none, grid, {n * n + 5, 0});
    EXPECT_EQ(beyond, base);
}

TEST(GW_GeodesicMeshTest, TwoPointUpdateBelowTheEdgePaths)
{
    // Right angle at P with unit legs, both ends at distance 0 (a front along AB): the
    // update is the distance to the line AB, 1/sqrt(2), below either edge path of 1.
    const double t = GW::GW_GeodesicMesh::QuadraticUpdate(0.0, 0.0, 1.0, 1.0, 0.0, 1.0);
    EXPECT_NEAR(t, std::sqrt(0.5), 1e-12);
    // A front that cannot reach P through the triangle: the shorter edge path.
    EXPECT_NEAR(GW::GW_GeodesicMesh::QuadraticUpdate(0.0, 5.0, 1.0, 1.0, 0.0, 1.0), 1.0, 1e-12);
}

} // namespace
