#include "MeshLabelFixture.h"

#include "OrvanCAD/meshlabel/xMeshLabelUndo.h"

#include <vtkIdList.h>
#include <vtkMath.h>
#include <vtkTransform.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>

using namespace mesh_label_test;

namespace {

// A 100 x 100 grid of unit squares with a deterministic ripple, so smoothing has work.
vtkSmartPointer<vtkPolyData> RoughGrid()
{
    vtkSmartPointer<vtkPolyData> grid = Grid(100);
    for (vtkIdType i = 0; i < grid->GetNumberOfPoints(); ++i) {
        double p[3];
        grid->GetPoint(i, p);
        p[2] = 0.2 * std::sin(1.7 * p[0]) * std::cos(2.3 * p[1]);
        grid->GetPoints()->SetPoint(i, p);
    }
    return grid;
}

double WorldDistance(xMeshLabel &label, vtkIdType a, vtkIdType b)
{
    const auto p = World(label, a), q = World(label, b);
    return std::sqrt(vtkMath::Distance2BetweenPoints(p.data(), q.data()));
}

vtkIdType NearestVertex(vtkPolyData *mesh, double x, double y, double z)
{
    vtkIdType best = -1;
    double d = 1e300;
    for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i) {
        double p[3];
        mesh->GetPoint(i, p);
        const double q[3] = {x, y, z};
        if (vtkMath::Distance2BetweenPoints(p, q) < d) {
            d = vtkMath::Distance2BetweenPoints(p, q);
            best = i;
        }
    }
    return best;
}

vtkIdType FirstNeighbour(xMeshLabel &label, vtkIdType vertex)
{
    vtkNew<vtkIdList> around;
    label.GetVertexNeighbors(vertex, around);
    return around->GetNumberOfIds() > 0 ? around->GetId(0) : -1;
}

using Step = std::function<void(xMeshLabel &, vtkIdType &, float)>;

struct BrushCase {
    const char *name;
    Step step;
};

const BrushCase kBrushes[] = {
    {"smooth", [](xMeshLabel &l, vtkIdType &v, float r) { l.LocalSmoothStep(v, r, 1.0f, 3, false, false, false); }},
    {"fill", [](xMeshLabel &l, vtkIdType &v, float r) { l.LocalSmoothStep(v, r, 1.0f, 3, true, false, false); }},
    {"add", [](xMeshLabel &l, vtkIdType &v, float r) { l.LocalMaterialStep(v, r, 0.3f, false); }},
    {"remove", [](xMeshLabel &l, vtkIdType &v, float r) { l.LocalMaterialStep(v, r, -0.3f, false); }},
    {"periodic smooth", [](xMeshLabel &l, vtkIdType &v, float r) { l.LocalSmoothStep(v, r, 1.0f, 3, false, false, true); }},
};

} // namespace

TEST(xMeshLabelReshapeTest, EveryBrushMovesOnlyFreeVerticesUnderTheBrush)
{
    for (bool sphere : {false, true}) {
        vtkSmartPointer<vtkPolyData> mesh = sphere ? Sphere(5.0, 48) : RoughGrid();
        const float r = sphere ? 2.0f : 5.0f;
        for (const BrushCase &brush : kBrushes) {
            SCOPED_TRACE(std::string(brush.name) + (sphere ? " on the sphere" : " on the grid"));
            xMeshLabel label(QStringLiteral("Scan"), 2, 1, mesh);
            vtkNew<vtkTransform> frame; // a scaled frame: radius and distances are world lengths
            frame->Translate(1, 2, 3);
            frame->Scale(2, 2, 2);
            label.SetMatrix(frame->GetMatrix());
            label.SetRefineEdgeLength(100.0f); // periodic steps smooth: edges are short enough
            vtkIdType seed = sphere ? NearestVertex(mesh, 0, 0, -5) : NearestVertex(mesh, 50, 50, 0);
            const vtkIdType guarded = FirstNeighbour(label, seed); // protected, inside the brush
            label.ResetProtectionMask(false);
            label.GetProtectionMask()[static_cast<std::size_t>(guarded)] = 1;
            const std::vector<float> before = Coordinates(label.GetMesh());
            std::vector<double> reach(static_cast<std::size_t>(label.GetNumberOfPoints()));
            for (vtkIdType i = 0; i < label.GetNumberOfPoints(); ++i)
                reach[static_cast<std::size_t>(i)] = WorldDistance(label, i, seed);
            const vtkIdType picked = seed;
            brush.step(label, seed, 2.0f * r);
            EXPECT_EQ(seed, picked);
            const std::vector<float> after = Coordinates(label.GetMesh());
            ASSERT_EQ(after.size(), before.size());
            int moved = 0;
            for (vtkIdType i = 0; i < label.GetNumberOfPoints(); ++i) {
                const bool same = std::equal(&before[3 * i], &before[3 * i + 3], &after[3 * i]);
                moved += same ? 0 : 1;
                if (i == guarded || reach[static_cast<std::size_t>(i)] >= 2.0 * r + 1e-3)
                    EXPECT_TRUE(same) << "vertex " << i;
            }
            if (!(sphere && std::string(brush.name) == "fill")) // fill keeps a convex surface
                EXPECT_GT(moved, 0);
        }
    }
}

TEST(xMeshLabelReshapeTest, SmoothingFlattensRipplesAndFillOnlyRaises)
{
    {
        xMeshLabel label(QStringLiteral("Scan"), 2, 1, RoughGrid());
        vtkIdType seed = NearestVertex(label.GetMesh(), 50, 50, 0);
        const auto rippleNear = [&] {
            double sum = 0;
            for (vtkIdType i = 0; i < label.GetNumberOfPoints(); ++i)
                if (WorldDistance(label, i, seed) < 2.0)
                    sum += std::fabs(label.GetMesh()->GetPoint(i)[2]);
            return sum;
        };
        const double rough = rippleNear();
        label.LocalSmoothStep(seed, 6.0f, 1.0f, 10, false, false, false);
        EXPECT_LT(rippleNear(), 0.5 * rough);
    }
    // A convex sphere: every smoothing step points inwards, so fill keeps it, plain
    // smoothing shrinks it.
    for (bool fill : {true, false}) {
        xMeshLabel label(QStringLiteral("Scan"), 2, 1, Sphere(5.0, 32));
        vtkIdType seed = 0;
        const std::vector<float> before = Coordinates(label.GetMesh());
        label.LocalSmoothStep(seed, 3.0f, 1.0f, 4, fill, false, false);
        EXPECT_EQ(Coordinates(label.GetMesh()) == before, fill);
    }
}

TEST(xMeshLabelReshapeTest, ZeroIterationsMoveNothingButGatherTheRegion)
{
    xMeshLabel label(QStringLiteral("Scan"), 2, 1, RoughGrid());
    vtkIdType seed = NearestVertex(label.GetMesh(), 50, 50, 0);
    const std::vector<float> before = Coordinates(label.GetMesh());
    label.LocalSmoothStep(seed, 3.0f, 1.0f, 0, false, false, false);
    EXPECT_EQ(Coordinates(label.GetMesh()), before);
    EXPECT_GT(label.GetReshapeState().RegionIds.size(), 20u);
    EXPECT_FALSE(label.GetReshapeState().EdgeUses.empty());
}

TEST(xMeshLabelReshapeTest, MaterialRaisesAFlatPatchIntoABumpOfTheAmount)
{
    for (float amount : {0.4f, -0.4f}) {
        xMeshLabel label(QStringLiteral("Scan"), 2, 1, Grid(20));
        vtkIdType seed = NearestVertex(label.GetMesh(), 10, 10, 0);
        const vtkIdType side = NearestVertex(label.GetMesh(), 12, 10, 0);
        label.LocalMaterialStep(seed, 4.0f, amount, false);
        double centre[3], half[3];
        label.GetMesh()->GetPoint(seed, centre);
        label.GetMesh()->GetPoint(side, half);
        EXPECT_NEAR(centre[2], amount, 1e-5);
        EXPECT_NEAR(half[2], amount * 0.5, 1e-5); // falloff 0.5 at half the radius
        EXPECT_NEAR(centre[0], 10.0, 1e-5);
    }
}

TEST(xMeshLabelReshapeTest, InvalidOrProtectedPicksChangeNothing)
{
    xMeshLabel label(QStringLiteral("Scan"), 2, 1, RoughGrid());
    label.ResetProtectionMask(false);
    label.GetProtectionMask()[7] = 1;
    const std::vector<float> before = Coordinates(label.GetMesh());
    for (vtkIdType bad : {vtkIdType(-1), vtkIdType(7), label.GetNumberOfPoints()}) {
        label.GetReshapeState().RegionIds.assign({3, 4});
        vtkIdType v = bad;
        label.LocalSmoothStep(v, 3.0f, 1.0f, 3, false, false, false);
        label.LocalMaterialStep(v, 3.0f, 0.5f, false);
        label.BeginGlobalReshape(v, 3.0f);
        const float drag[3] = {0, 0, 1};
        label.GlobalReshape(3.0f, drag);
        EXPECT_EQ(Coordinates(label.GetMesh()), before);
        EXPECT_EQ(label.GetReshapeState().RegionIds, (std::vector<int32_t>{3, 4}));
        EXPECT_TRUE(label.GetReshapeIds().empty());
    }
    xMeshLabel empty(QStringLiteral("Empty"), 2, 2);
    vtkIdType v = 0;
    empty.LocalSmoothStep(v, 3.0f, 1.0f, 3, false, false, false);
    empty.BeginGlobalReshape(v, 3.0f);
    EXPECT_EQ(empty.GetNumberOfPoints(), 0);
}

TEST(xMeshLabelReshapeTest, GlobalDragFollowsThePointerWithAGaussianFalloffAndUndoes)
{
    vtkSmartPointer<vtkPolyData> grid = Grid(40);
    xMeshLabel label(QStringLiteral("Scan"), 2, 1, grid);
    vtkNew<vtkTransform> frame;
    frame->Scale(0.5, 0.5, 0.5); // world lengths are half the local ones
    label.SetMatrix(frame->GetMatrix());
    xMeshLabelReshapeUndo undo(&label);
    const std::vector<float> before = Coordinates(label.GetMesh());

    vtkIdType grabbed = NearestVertex(grid, 20, 20, 0);
    const vtkIdType atR = NearestVertex(grid, 24, 20, 0); // world distance 2
    const vtkIdType far = NearestVertex(grid, 30, 20, 0); // world distance 5 > 2R
    label.BeginGlobalReshape(grabbed, 2.0f);
    ASSERT_FALSE(label.GetReshapeIds().empty());
    EXPECT_EQ(label.GetReshapeIds().front(), grabbed);
    const auto start = World(label, grabbed), startR = World(label, atR), startFar = World(label, far);
    const float drag[3] = {0, 0, 1};
    label.GlobalReshape(2.0f, drag);
    label.GlobalReshape(2.0f, drag);
    EXPECT_NEAR(World(label, grabbed)[2] - start[2], 2.0, 1e-5);
    EXPECT_NEAR(World(label, atR)[2] - startR[2], 2.0 * std::exp(-0.5 / (0.35 * 0.35)), 1e-4);
    EXPECT_NEAR(std::exp(-0.5 / (0.35 * 0.35)), 0.017, 1e-3);
    EXPECT_EQ(World(label, far), startFar);

    undo.Undo();
    EXPECT_EQ(Coordinates(label.GetMesh()), before);
    undo.Redo();
    EXPECT_NEAR(World(label, grabbed)[2] - start[2], 2.0, 1e-5);
}

TEST(xMeshLabelReshapeTest, AProtectedRingConfinesTheDrag)
{
    vtkSmartPointer<vtkPolyData> grid = Grid(40);
    xMeshLabel label(QStringLiteral("Scan"), 2, 1, grid);
    label.ResetProtectionMask(false);
    for (vtkIdType i = 0; i < grid->GetNumberOfPoints(); ++i) {
        const double *p = grid->GetPoint(i);
        const double d = std::hypot(p[0] - 20, p[1] - 20);
        if (d > 2.5 && d < 4.0)
            label.GetProtectionMask()[static_cast<std::size_t>(i)] = 1;
    }
    vtkIdType grabbed = NearestVertex(grid, 20, 20, 0);
    label.BeginGlobalReshape(grabbed, 5.0f);
    const float drag[3] = {0, 0, 1};
    label.GlobalReshape(5.0f, drag);
    for (vtkIdType i = 0; i < grid->GetNumberOfPoints(); ++i) {
        const double *p = label.GetMesh()->GetPoint(i);
        if (std::hypot(p[0] - 20, p[1] - 20) > 2.5)
            EXPECT_EQ(p[2], 0.0) << i;
    }
    EXPECT_EQ(label.GetMesh()->GetPoint(grabbed)[2], 1.0);
}

TEST(xMeshLabelReshapeTest, SplitDisplayWhileEditingMatchesAFullRebuild)
{
    // A material step, then a refinement of the cube's long edges.
    for (bool refine : {false, true}) {
        SCOPED_TRACE(refine ? "refinement" : "material");
        xMeshLabel label(QStringLiteral("Scan"), 2, 1, Cube());
        label.SetComputeNormals(true);
        label.SetEditingWidget(true, nullptr); // the kernels keep the split display up to date
        vtkIdType v = 0;
        if (refine) {
            label.PreviewBrushRegion(v, 0.5f);
            label.LocalSmoothStep(v, 0.5f, 1.0f, 0, false, false, true);
            ASSERT_GT(label.GetNumberOfPoints(), 8);
        } else {
            label.LocalMaterialStep(v, 0.5f, 0.2f, false);
        }
        xMeshLabel fresh(QStringLiteral("Copy"), 2, 2, label.GetMesh());
        fresh.SetComputeNormals(true);
        std::vector<float> incremental = Coordinates(label.GetDisplayMesh()),
                           full = Coordinates(fresh.GetDisplayMesh());
        ASSERT_EQ(incremental.size(), full.size());
        std::sort(incremental.begin(), incremental.end());
        std::sort(full.begin(), full.end());
        EXPECT_EQ(incremental, full);
        if (!refine)
            EXPECT_EQ(incremental.size(), 3u * 24u); // every cube corner split three ways
    }
}

namespace {

// Every edge used by two triangles, except the open border's (used once).
std::map<std::pair<vtkIdType, vtkIdType>, int> EdgeUses(vtkPolyData *mesh)
{
    std::map<std::pair<vtkIdType, vtkIdType>, int> uses;
    const std::vector<vtkIdType> ids = Connectivity(mesh);
    for (std::size_t t = 0; t + 2 < ids.size(); t += 3)
        for (int e = 0; e < 3; ++e) {
            const vtkIdType a = ids[t + e], b = ids[t + (e + 1) % 3];
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
    return uses;
}

int CountOnce(vtkPolyData *mesh)
{
    int once = 0;
    for (const auto &[edge, count] : EdgeUses(mesh)) {
        EXPECT_LE(count, 2);
        once += count == 1 ? 1 : 0;
    }
    return once;
}

} // namespace

TEST(xMeshLabelReshapeTest, PeriodicStepsRefineLongEdgesKeepingTheMeshConforming)
{
    for (bool sphere : {false, true}) {
        SCOPED_TRACE(sphere ? "sphere" : "grid");
        vtkSmartPointer<vtkPolyData> mesh = sphere ? Sphere(5.0, 24) : Grid(20);
        xMeshLabel label(QStringLiteral("Scan"), 2, 1, mesh);
        vtkIdType seed = sphere ? NearestVertex(mesh, 0, 0, -5) : NearestVertex(mesh, 10, 10, 0);
        const vtkIdType points = label.GetNumberOfPoints(), triangles = label.GetNumberOfCells();
        const int borderEdges = CountOnce(mesh);
        const std::vector<float> before = Coordinates(label.GetMesh());
        label.PreviewBrushRegion(seed, 3.0f);
        ASSERT_GT(label.GetReshapeState().MaxRegionEdgeLength(), label.GetRefineEdgeLength());
        label.LocalSmoothStep(seed, 3.0f, 1.0f, 3, false, false, true);
        ASSERT_GT(label.GetNumberOfPoints(), points);
        EXPECT_GT(label.GetNumberOfCells(), triangles);
        EXPECT_EQ(CountOnce(label.GetMesh()), borderEdges); // no T-junction, border untouched
        const std::vector<float> after = Coordinates(label.GetMesh());
        EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin())); // old vertices stay
        EXPECT_EQ(label.GetLinks()->GetNumberOfPoints(), label.GetNumberOfPoints());
        // A refined patch smooths once its edges are short; repeated steps refine again.
        for (int step = 0; step < 4; ++step)
            label.LocalSmoothStep(seed, 3.0f, 1.0f, 3, false, false, true);
        EXPECT_EQ(CountOnce(label.GetMesh()), borderEdges);
    }
}

TEST(xMeshLabelReshapeTest, RefinementLeavesEdgesBetweenProtectedVerticesAndGrowsTheMask)
{
    vtkSmartPointer<vtkPolyData> grid = Grid(10);
    xMeshLabel label(QStringLiteral("Scan"), 2, 1, grid);
    label.ResetProtectionMask(false);
    const vtkIdType a = NearestVertex(grid, 5, 5, 0), b = NearestVertex(grid, 6, 5, 0);
    label.GetProtectionMask()[static_cast<std::size_t>(a)] = 1;
    label.GetProtectionMask()[static_cast<std::size_t>(b)] = 1;
    vtkIdType seed = NearestVertex(grid, 5, 6, 0);
    label.PreviewBrushRegion(seed, 2.5f);
    label.LocalSmoothStep(seed, 2.5f, 1.0f, 3, false, false, true);
    ASSERT_GT(label.GetNumberOfPoints(), grid->GetNumberOfPoints());
    EXPECT_EQ(label.GetProtectionMask().size(), static_cast<std::size_t>(label.GetNumberOfPoints()));
    EXPECT_EQ(EdgeUses(label.GetMesh()).count({std::min(a, b), std::max(a, b)}), 1u);
    for (std::size_t i = static_cast<std::size_t>(grid->GetNumberOfPoints()); i < label.GetProtectionMask().size(); ++i)
        EXPECT_EQ(label.GetProtectionMask()[i], 0);
}

TEST(xMeshLabelReshapeTest, TwoSplitEdgesTakeTheShorterDiagonal)
{
    // Corners 0, 1, 2 with the midpoints 3 (0-1), 4 (1-2), 5 (2-0).
    const float c0[3] = {0, 0, 0}, c1[3] = {4, 0, 0}, c2[3] = {0, 1, 0};
    const float m01[3] = {2, 0, 0}, m12[3] = {2, 0.5f, 0}, m20[3] = {0, 0.5f, 0};
    const float *corners[6] = {c0, c1, c2, m01, m12, m20};
    double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    struct Case {
        int splitCase;
        int count;
        int first[3];
    };
    // Case 3: diagonals 3-2 (|(2,-1)|) and 0-4 (|(2,0.5)|): the alternative. Case 5: 5-1
    // (|(4,-0.5)|) against 3-2: the alternative. Case 6: 0-4 against 1-5 (|(4,-0.5)|): the
    // primary. All three split: four triangles.
    const Case cases[] = {{0, 1, {0, 1, 2}}, {1, 2, {0, 3, 2}}, {3, 3, {3, 1, 4}}, {5, 3, {0, 3, 5}},
                          {6, 3, {5, 4, 2}}, {7, 4, {0, 3, 5}}};
    for (const Case &c : cases) {
        int out[4][3];
        ASSERT_EQ(xMeshReshapeState::SelectSplitTemplate(c.splitCase, corners, identity, out), c.count);
        EXPECT_TRUE(std::equal(c.first, c.first + 3, out[0])) << c.splitCase;
    }
    int out[4][3];
    xMeshReshapeState::SelectSplitTemplate(3, corners, identity, out);
    EXPECT_EQ(std::vector<int>(out[1], out[1] + 3), (std::vector<int>{0, 3, 4}));
    xMeshReshapeState::SelectSplitTemplate(5, corners, identity, out);
    EXPECT_EQ(std::vector<int>(out[1], out[1] + 3), (std::vector<int>{3, 1, 2}));
    xMeshReshapeState::SelectSplitTemplate(6, corners, identity, out);
    EXPECT_EQ(std::vector<int>(out[1], out[1] + 3), (std::vector<int>{0, 1, 4}));
}

TEST(xMeshLabelReshapeTest, RobustPeriodicStepsRemoveATenthOfTheFreePatchTriangles)
{
    for (bool sphere : {false, true}) {
        SCOPED_TRACE(sphere ? "sphere" : "grid");
        vtkSmartPointer<vtkPolyData> mesh = sphere ? Sphere(5.0, 48) : Grid(30);
        xMeshLabel label(QStringLiteral("Scan"), 2, 1, mesh);
        vtkIdType seed = sphere ? NearestVertex(mesh, 0, 5, 0) : NearestVertex(mesh, 15, 15, 0);
        const vtkIdType guarded = FirstNeighbour(label, seed);
        label.ResetProtectionMask(false);
        label.GetProtectionMask()[static_cast<std::size_t>(guarded)] = 1;
        double guardedAt[3];
        mesh->GetPoint(guarded, guardedAt);
        const float r = sphere ? 1.5f : 4.0f;
        const int borderEdges = CountOnce(mesh);
        const vtkIdType triangles = label.GetNumberOfCells();

        // The free patch triangles: those around the region without a rim or protected corner.
        label.PreviewBrushRegion(seed, r);
        std::set<vtkIdType> region(label.GetReshapeState().RegionIds.begin(), label.GetReshapeState().RegionIds.end());
        int freeTriangles = 0;
        const std::vector<vtkIdType> ids = Connectivity(mesh);
        std::map<vtkIdType, int> rimUse;
        for (const auto &[key, count] : label.GetReshapeState().EdgeUses)
            if (count == 1) {
                rimUse[static_cast<vtkIdType>(key >> 32)] = 1;
                rimUse[static_cast<vtkIdType>(key & 0xffffffffu)] = 1;
            }
        for (std::size_t t = 0; t < ids.size(); t += 3) {
            bool touches = false, locked = false;
            for (int j = 0; j < 3; ++j) {
                touches = touches || region.count(ids[t + j]);
                locked = locked || rimUse.count(ids[t + j]) || ids[t + j] == guarded;
            }
            freeTriangles += touches && !locked ? 1 : 0;
        }
        ASSERT_GT(freeTriangles, 20);

        const vtkIdType picked = seed;
        label.LocalSmoothStep(seed, r, 1.0f, 3, false, true, true);
        const vtkIdType removed = triangles - label.GetNumberOfCells();
        EXPECT_NEAR(static_cast<double>(removed), 0.1 * freeTriangles, 2.0);
        EXPECT_GT(removed, 0);
        EXPECT_EQ(CountOnce(label.GetMesh()), borderEdges); // conforming, closed stays closed
        EXPECT_EQ(label.GetProtectionMask().size(), static_cast<std::size_t>(label.GetNumberOfPoints()));
        EXPECT_EQ(label.GetLinks()->GetNumberOfPoints(), label.GetNumberOfPoints());
        // The protected vertex survives at its place, still protected.
        int protectedCount = 0;
        for (vtkIdType i = 0; i < label.GetNumberOfPoints(); ++i)
            if (label.GetProtectionMask()[static_cast<std::size_t>(i)]) {
                ++protectedCount;
                for (int k = 0; k < 3; ++k)
                    EXPECT_EQ(label.GetMesh()->GetPoint(i)[k], static_cast<float>(guardedAt[k]));
            }
        EXPECT_EQ(protectedCount, 1);
        // Vertices away from the brush keep their places (renumbered in ascending order).
        if (!sphere) {
            double far[3];
            label.GetMesh()->GetPoint(0, far);
            EXPECT_EQ(far[0], 0.0);
            EXPECT_EQ(far[1], 0.0);
        }
        EXPECT_NE(seed, picked); // the seed is renumbered (rim and interior move to the end)
        // The links were brought to the new numbering without a full pass: as a full build
        // leaves them, after one step and after another on links relinked before.
        for (int step = 0; step < 2; ++step) {
            xPointCellLinks rebuilt;
            rebuilt.Build(label.GetMesh());
            EXPECT_EQ(label.GetLinks()->Offsets, rebuilt.Offsets);
            EXPECT_EQ(label.GetLinks()->Ids, rebuilt.Ids);
            label.LocalSmoothStep(seed, r, 1.0f, 3, false, true, true);
        }
    }
}
