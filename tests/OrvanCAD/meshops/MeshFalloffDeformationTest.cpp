#include "OrvanCAD/meshops/MeshFalloffDeformation.h"

#include "support/TriangleMeshes.h"

#include <gtest/gtest.h>

#include <vtkFloatArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace falloff_test {

constexpr int Side = 21;
constexpr double Step = 0.1;

// A flat Side x Side grid at z = 0, spacing Step, centred on the origin.
vtkSmartPointer<vtkPolyData> MakeGrid()
{
    auto mesh = triangle_meshes::Grid(Side - 1);
    vtkPoints *points = mesh->GetPoints();
    for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i) {
        const double *p = points->GetPoint(i);
        points->SetPoint(i, (p[0] - Side / 2) * Step, (p[1] - Side / 2) * Step, 0.0);
    }
    return mesh;
}

vtkIdType GridId(int i, int j)
{
    return (i + Side / 2) * Side + (j + Side / 2);
}

std::vector<std::array<double, 3>> Coordinates(vtkPolyData *mesh)
{
    std::vector<std::array<double, 3>> result(static_cast<size_t>(mesh->GetNumberOfPoints()));
    for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i)
        mesh->GetPoint(i, result[static_cast<size_t>(i)].data());
    return result;
}

vtkSmartPointer<vtkPoints> Points(const std::vector<std::array<double, 3>> &coordinates)
{
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetDataTypeToFloat();
    for (const auto &p : coordinates)
        points->InsertNextPoint(p.data());
    return points;
}

void ExpectAt(vtkPolyData *mesh, vtkIdType id, const std::array<double, 3> &expected)
{
    double p[3];
    mesh->GetPoint(id, p);
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(p[k], expected[k]) << "vertex " << id << " axis " << k;
}

TEST(MeshFalloffDeformationTest, FrontDistancesRunAlongEdgesUpToTheLimit)
{
    auto mesh = MakeGrid();
    const std::vector<float> d = ComputeFrontDistances(mesh, {GridId(0, 0), GridId(0, 0)}, 0.45f);
    ASSERT_EQ(d.size(), static_cast<size_t>(Side * Side));
    EXPECT_EQ(d[GridId(0, 0)], 0.0f);
    EXPECT_NEAR(d[GridId(0, 3)], 0.3f, 1e-6);
    EXPECT_NEAR(d[GridId(2, 2)], 0.2f * std::sqrt(2.0f), 1e-6); // along the diagonal edges
    EXPECT_EQ(d[GridId(0, 8)], 0.45f);                           // not reached: the limit
    EXPECT_EQ(d[GridId(5, 0)], 0.45f);
    EXPECT_EQ(FalloffRelaxWeight(0.0f, 1.0f, 0.0f), 0.0f);       // at a handle: moves most
    EXPECT_FLOAT_EQ(FalloffRelaxWeight(0.5f, 1.0f, 0.0f), 0.5f); // linear for shape 0
    EXPECT_EQ(FalloffRelaxWeight(1.0f, 1.0f, -0.2f), 1.0f);      // at the inner radius: held
    EXPECT_EQ(FalloffRelaxWeight(1.2f, 1.0f, -0.2f), 1.0f);
    EXPECT_TRUE(std::isfinite(FalloffRelaxWeight(0.5f, 1.0f, 1.0f)));
}

TEST(MeshFalloffDeformationTest, HandlesLandOnTargetsAndFarVerticesStay)
{
    for (int relax : {0, 3}) {
        for (int smooth : {0, 2}) {
            SCOPED_TRACE(testing::Message() << "relax " << relax << " smooth " << smooth);
            auto mesh = MakeGrid();
            const auto before = Coordinates(mesh);
            const std::array<double, 3> target{0.0, 0.0, 0.3};
            DeformMeshToTargets(mesh, Points({{0.01, 0.0, 0.0}}), Points({target}), 0.4f, 0.2f, smooth, relax, -0.2f);
            ExpectAt(mesh, GridId(0, 0), target);
            double p[3];
            mesh->GetPoint(GridId(0, 2), p);
            EXPECT_GT(p[2], 0.05); // the region follows
            // Beyond the front limit (2 edge lengths + outer radius) nothing moves; smoothing
            // reaches a little past it on purpose.
            for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i) {
                const auto &q = before[static_cast<size_t>(i)];
                if (smooth == 0 && std::hypot(q[0], q[1]) > 1.2)
                    ExpectAt(mesh, i, q);
            }
        }
    }
}

TEST(MeshFalloffDeformationTest, SourcesSharingAVertexPairItWithTheFirstTarget)
{
    auto mesh = MakeGrid();
    const std::array<double, 3> first{0.0, 0.0, 0.2}, second{0.0, 0.0, -0.2}, far{0.5, 0.5, 0.25};
    DeformMeshToTargets(mesh, Points({{0.0, 0.0, 0.0}, {0.01, 0.01, 0.0}, {0.5, 0.5, 0.0}}),
                        Points({first, second, far}), 0.2f, 0.1f, 0, 0, -0.2f);
    ExpectAt(mesh, GridId(0, 0), first);
    ExpectAt(mesh, GridId(5, 5), far);
}

TEST(MeshFalloffDeformationTest, PreconditionFailuresLeaveTheMesh)
{
    auto sphere = vtkSmartPointer<vtkSphereSource>::New();
    sphere->SetOutputPointsPrecision(vtkAlgorithm::SINGLE_PRECISION);
    sphere->Update();
    vtkPolyData *closed = sphere->GetOutput();
    auto grid = MakeGrid();
    auto one = Points({{0, 0, 0}}), two = Points({{0, 0, 0}, {0.5, 0, 0}});
    vtkNew<vtkPoints> none;
    vtkNew<vtkPolyData> empty;
    const float up[3] = {0, 0, 1};
    const float radii[3] = {1.0f, 0.5f, 0.8f}, weights[2] = {1.0f, 0.5f};
    vtkNew<vtkPolyData> curve;
    curve->SetPoints(two);
    vtkNew<vtkPolyData> shortCurve;
    shortCurve->SetPoints(one);
    vtkNew<vtkFloatArray> shortMask;
    shortMask->SetNumberOfValues(3);

    struct Case {
        const char *name;
        vtkPolyData *mesh;
        std::function<void()> call;
    };
    const std::vector<Case> cases = {
        {"counts differ", grid, [&] { DeformMeshToTargets(grid, one, two, 0.5f, 0.2f, 0, 0, 0.0f); }},
        {"no sources", grid, [&] { DeformMeshToTargets(grid, none, none, 0.5f, 0.2f, 0, 0, 0.0f); }},
        {"null targets", grid, [&] { DeformMeshToTargets(grid, one, nullptr, 0.5f, 0.2f, 0, 0, 0.0f); }},
        {"no triangles", empty, [&] { DeformMeshToTargets(empty, one, one, 0.5f, 0.2f, 0, 0, 0.0f); }},
        {"closed mesh", closed, [&] { DeformBoundaryToCurve(closed, two, 0.5f, 0.2f, up, 0, 3, -0.2f); }},
        {"empty curve", grid, [&] { DeformBoundaryToCurve(grid, none, 0.5f, 0.2f, up, 0, 3, -0.2f); }},
        {"curve lists differ", grid, [&] { DeformCurvesToCurves(grid, {curve}, {}, radii, weights, nullptr); }},
        {"fewer targets", grid,
         [&] { DeformCurvesToCurves(grid, {curve}, {shortCurve.GetPointer()}, radii, weights, nullptr); }},
        {"short mask", grid, [&] { DeformCurvesToCurves(grid, {curve}, {curve}, radii, weights, shortMask); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = Coordinates(c.mesh);
        c.call();
        EXPECT_EQ(Coordinates(c.mesh), before);
    }
}

TEST(MeshFalloffDeformationTest, BoundaryLoopMovesOntoTheCurve)
{
    auto mesh = MakeGrid();
    // The target: the grid's border lifted by 0.2, traversed the other way round and sampled
    // more coarsely.
    std::vector<std::array<double, 3>> curve;
    const double h = Side / 2 * Step;
    for (int k = 0; k < 4; ++k) {
        const double corners[4][2] = {{h, h}, {-h, h}, {-h, -h}, {h, -h}};
        const double *a = corners[k], *b = corners[(k + 1) % 4];
        for (int s = 0; s < 5; ++s)
            curve.push_back({a[0] + (b[0] - a[0]) * s / 5, a[1] + (b[1] - a[1]) * s / 5, 0.2});
    }
    auto targets = Points(curve);
    const auto targetsBefore = Coordinates([&] {
        auto holder = vtkSmartPointer<vtkPolyData>::New();
        holder->SetPoints(targets);
        return holder;
    }());
    const float up[3] = {0, 0, 1};
    DeformBoundaryToCurve(mesh, targets, 0.3f, 0.3f, up, 0, 3, -0.2f);
    for (int j = -Side / 2; j <= Side / 2; ++j) {
        double p[3];
        mesh->GetPoint(GridId(-Side / 2, j), p);
        EXPECT_NEAR(p[2], 0.2, 1e-5) << j;
        EXPECT_NEAR(p[1], -h, 1e-5) << j; // stays on the curve's side
    }
    double centre[3];
    mesh->GetPoint(GridId(0, 0), centre);
    EXPECT_EQ(centre[2], 0.0);
    auto holder = vtkSmartPointer<vtkPolyData>::New();
    holder->SetPoints(targets);
    EXPECT_EQ(Coordinates(holder), targetsBefore); // the caller's curve is unchanged
}

TEST(MeshFalloffDeformationTest, CurvesMoveOntoCurvesWithinTheMask)
{
    const float radii[3] = {0.6f, 0.3f, 0.5f}, weights[2] = {1.0f, 0.5f};
    const auto lifted = [](double z) {
        auto curve = vtkSmartPointer<vtkPolyData>::New();
        curve->SetPoints(Points({{-0.2, 0.0, z}, {-0.1, 0.0, z}, {0.0, 0.0, z}, {0.1, 0.0, z}, {0.2, 0.0, z}}));
        return curve;
    };
    auto source = lifted(0.0), target = lifted(0.15);
    {
        auto mesh = MakeGrid();
        DeformCurvesToCurves(mesh, {source}, {target}, radii, weights, nullptr);
        for (int j = -2; j <= 2; ++j)
            ExpectAt(mesh, GridId(0, j), {j * Step, 0.0, 0.15});
        ExpectAt(mesh, GridId(9, 9), {0.9, 0.9, 0.0});
    }
    {
        // The mask leaves out the curve's right half: those vertices do not move.
        auto mesh = MakeGrid();
        vtkNew<vtkFloatArray> mask;
        mask->SetNumberOfValues(mesh->GetNumberOfPoints());
        for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i)
            mask->SetValue(i, mesh->GetPoint(i)[0] > 0.05 ? 0.0f : 1.0f);
        DeformCurvesToCurves(mesh, {source}, {target}, radii, weights, mask);
        ExpectAt(mesh, GridId(0, -2), {-0.2, 0.0, 0.15});
        ExpectAt(mesh, GridId(0, 2), {0.2, 0.0, 0.0});
    }
}

} // namespace falloff_test
