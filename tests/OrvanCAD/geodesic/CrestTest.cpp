#include "OrvanCAD/geodesic/crest/Crest.h"

#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <set>
#include <vector>

namespace {

using Vec3 = std::array<double, 3>;

// A triangle mesh with float points and float normals from explicit arrays.
vtkSmartPointer<vtkPolyData> MakeMesh(const std::vector<Vec3> &points, const std::vector<Vec3> &normals,
                                      const std::vector<std::array<vtkIdType, 3>> &triangles)
{
    auto pts = vtkSmartPointer<vtkPoints>::New();
    pts->SetDataTypeToFloat();
    auto nrm = vtkSmartPointer<vtkFloatArray>::New();
    nrm->SetNumberOfComponents(3);
    for (size_t i = 0; i < points.size(); ++i) {
        pts->InsertNextPoint(points[i].data());
        nrm->InsertNextTuple(normals[i].data());
    }
    auto polys = vtkSmartPointer<vtkCellArray>::New();
    for (const auto &t : triangles)
        polys->InsertNextCell(3, t.data());
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->SetPoints(pts);
    mesh->SetPolys(polys);
    mesh->GetPointData()->SetNormals(nrm);
    return mesh;
}

// A rows x columns grid of points given by a function of (i, j), triangulated by quads.
// wrap joins the last column to the first (a closed ring of columns).
vtkSmartPointer<vtkPolyData> MakeGrid(int rows, int columns, bool wrap,
                                      const std::function<void(int, int, Vec3 &, Vec3 &)> &at)
{
    std::vector<Vec3> points, normals;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            Vec3 p{}, n{};
            at(i, j, p, n);
            points.push_back(p);
            normals.push_back(n);
        }
    }
    std::vector<std::array<vtkIdType, 3>> triangles;
    const int lastColumn = wrap ? columns : columns - 1;
    for (int i = 0; i + 1 < rows; ++i) {
        for (int j = 0; j < lastColumn; ++j) {
            const vtkIdType a = i * columns + j, b = i * columns + (j + 1) % columns;
            const vtkIdType c = (i + 1) * columns + (j + 1) % columns, d = (i + 1) * columns + j;
            triangles.push_back({a, b, c});
            triangles.push_back({a, c, d});
        }
    }
    return MakeMesh(points, normals, triangles);
}

vtkSmartPointer<vtkPolyData> MakeSphere(double radius, bool inward)
{
    auto source = vtkSmartPointer<vtkSphereSource>::New();
    source->SetRadius(radius);
    source->SetThetaResolution(72);
    source->SetPhiResolution(72);
    source->SetOutputPointsPrecision(vtkAlgorithm::SINGLE_PRECISION);
    source->Update();
    vtkSmartPointer<vtkPolyData> mesh = source->GetOutput();
    if (inward) {
        auto *normals = vtkFloatArray::SafeDownCast(mesh->GetPointData()->GetNormals());
        for (vtkIdType i = 0; i < normals->GetNumberOfValues(); ++i)
            normals->SetValue(i, -normals->GetValue(i));
    }
    return mesh;
}

bool AllFinite(const CrestCurvatureFields &fields)
{
    for (const auto *array : {&fields.MaximumCurvature, &fields.MinimumCurvature, &fields.MaximumDerivative,
                              &fields.MinimumDerivative, &fields.MaximumDirection, &fields.MinimumDirection})
        for (double value : *array)
            if (!std::isfinite(value))
                return false;
    return true;
}

TEST(CrestTest, SphereCurvaturesFollowTheNormalsSide)
{
    const double radius = 2.0;
    for (bool inward : {false, true}) {
        SCOPED_TRACE(inward ? "inward normals" : "outward normals");
        auto mesh = MakeSphere(radius, inward);
        CrestCurvatureFields fields(static_cast<int>(mesh->GetNumberOfPoints()));
        Crest crest;
        ASSERT_TRUE(crest.Compute(mesh, &fields, false));
        const double expected = (inward ? 1.0 : -1.0) / radius;
        for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i) {
            double p[3];
            mesh->GetPoint(i, p);
            if (std::fabs(p[2]) > 0.9 * radius) // the poles' fans are irregular
                continue;
            ASSERT_NEAR(fields.MaximumCurvature[i], expected, 0.03 * std::fabs(expected)) << i;
            ASSERT_NEAR(fields.MinimumCurvature[i], expected, 0.03 * std::fabs(expected)) << i;
            ASSERT_LE(fields.MinimumCurvature[i], fields.MaximumCurvature[i]);
        }
    }
}

TEST(CrestTest, CylinderHasCurvatureAcrossAndNoneAlongTheAxis)
{
    const double radius = 2.0;
    const int around = 64, rows = 30;
    const double step = 2.0 * M_PI * radius / around;
    auto mesh = MakeGrid(rows, around, true, [&](int i, int j, Vec3 &p, Vec3 &n) {
        const double angle = 2.0 * M_PI * j / around;
        n = {std::cos(angle), std::sin(angle), 0.0};
        p = {radius * n[0], radius * n[1], step * i};
    });
    CrestCurvatureFields fields(static_cast<int>(mesh->GetNumberOfPoints()));
    Crest crest;
    ASSERT_TRUE(crest.Compute(mesh, &fields, false));
    for (int i = 3; i < rows - 3; ++i) {
        for (int j = 0; j < around; ++j) {
            const int v = i * around + j;
            EXPECT_NEAR(fields.MaximumCurvature[v], 0.0, 0.01) << v;
            EXPECT_NEAR(fields.MinimumCurvature[v], -1.0 / radius, 0.01) << v;
            // The maximum direction runs along the axis, the minimum one around it.
            EXPECT_NEAR(std::fabs(fields.MaximumDirection[3 * v + 2]), 1.0, 1e-3) << v;
            EXPECT_NEAR(fields.MinimumDirection[3 * v + 2], 0.0, 1e-3) << v;
            EXPECT_NEAR(fields.MinimumDerivative[v], 0.0, 1e-3) << v;
        }
    }
}

TEST(CrestTest, FlatPatchAndUnusedVertexGetZeroCurvatureAndTheirTangentFrame)
{
    auto mesh = MakeGrid(6, 6, false, [](int i, int j, Vec3 &p, Vec3 &n) {
        p = {0.5 * j, 0.5 * i, 1.0};
        n = {0.0, 0.0, 1.0};
    });
    // One more point that no triangle uses.
    mesh->GetPoints()->InsertNextPoint(9.0, 9.0, 9.0);
    const float up[3] = {0.0f, 0.0f, 1.0f};
    vtkFloatArray::SafeDownCast(mesh->GetPointData()->GetNormals())->InsertNextTypedTuple(up);
    const int n = static_cast<int>(mesh->GetNumberOfPoints());
    CrestCurvatureFields fields(n);
    Crest crest;
    ASSERT_TRUE(crest.Compute(mesh, &fields, true));
    EXPECT_TRUE(crest.GetNeighbourhood(n - 1).empty());
    Point3d e1, e2;
    PointTool::TangentFrame(Point3d(0, 0, 1), e1, e2);
    for (int v = 0; v < n; ++v) {
        EXPECT_EQ(fields.MaximumCurvature[v], 0.0);
        EXPECT_EQ(fields.MinimumCurvature[v], 0.0);
        EXPECT_EQ(fields.MaximumDerivative[v], 0.0);
        EXPECT_EQ(fields.MinimumDerivative[v], 0.0);
        // Equal eigenvalues: the first column gives t_max, the second t_min.
        EXPECT_NEAR(fields.MaximumDirection[3 * v], e1.x, 1e-12);
        EXPECT_NEAR(fields.MaximumDirection[3 * v + 1], e1.y, 1e-12);
        EXPECT_NEAR(fields.MinimumDirection[3 * v], e2.x, 1e-12);
        EXPECT_NEAR(fields.MinimumDirection[3 * v + 1], e2.y, 1e-12);
        EXPECT_EQ(fields.Normal[3 * v + 2], 1.0);
    }
    ASSERT_TRUE(fields.ravines && fields.ridges);
    EXPECT_EQ(fields.ravines->PointCount, 0);
    EXPECT_EQ(fields.ridges->SegmentCount, 0);
}

TEST(CrestTest, NeighbourhoodIsTheTwoRingWithAcuteNormalsOrElseTheOneRing)
{
    // A 5 x 5 flat grid; the centre vertex 12 has a normal perpendicular to all others, so its
    // two-ring yields nothing and it falls back to its one-ring, where every slope would divide
    // by zero. Its neighbours skip it for the same reason.
    auto mesh = MakeGrid(5, 5, false, [](int i, int j, Vec3 &p, Vec3 &n) {
        p = {double(j), double(i), 0.0};
        n = (i == 2 && j == 2) ? Vec3{1.0, 0.0, 0.0} : Vec3{0.0, 0.0, 1.0};
    });
    CrestCurvatureFields fields(25);
    Crest crest;
    ASSERT_TRUE(crest.Compute(mesh, &fields, true));
    EXPECT_EQ(crest.GetNeighbourhood(12), crest.GetOneRing(12));
    EXPECT_EQ(crest.GetOneRing(12), (std::vector<int>{6, 7, 11, 13, 17, 18}));
    const std::vector<int> corner = crest.GetNeighbourhood(0);
    EXPECT_EQ(std::set<int>(corner.begin(), corner.end()), (std::set<int>{1, 2, 5, 6, 10, 11, 7}));
    for (int v = 0; v < 25; ++v) {
        const std::vector<int> around = crest.GetNeighbourhood(v);
        EXPECT_EQ(std::count(around.begin(), around.end(), 12), 0) << v;
    }
    EXPECT_TRUE(AllFinite(fields));
}

TEST(CrestTest, FoldedAndSparseMeshesGiveFiniteFields)
{
    // A strip folded flat onto itself: the upper sheet's normals point against the lower's.
    auto folded = MakeGrid(4, 8, false, [](int i, int j, Vec3 &p, Vec3 &n) {
        const bool upper = j >= 4;
        p = {upper ? double(7 - j) : double(j), double(i), upper ? 1e-3 : 0.0};
        n = {0.0, upper ? 0.3 : 0.0, upper ? -1.0 : 1.0};
    });
    // A single triangle: every vertex has two neighbours, fewer equations than unknowns.
    auto single = MakeMesh({{0, 0, 0}, {1, 0, 0.1}, {0, 1, 0.2}}, {{0, 0, 1}, {0.1, 0, 1}, {0, 0.1, 1}},
                           {{0, 1, 2}});
    for (auto mesh : {folded, single}) {
        CrestCurvatureFields fields(static_cast<int>(mesh->GetNumberOfPoints()));
        Crest crest;
        ASSERT_TRUE(crest.Compute(mesh, &fields, true));
        EXPECT_TRUE(AllFinite(fields));
    }
}

TEST(CrestTest, RefusesMeshesOutsideTheContract)
{
    const auto good = [] {
        return MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0.5}}, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}},
                        {{0, 1, 2}, {1, 3, 2}});
    };
    struct Case {
        const char *name;
        std::function<void(vtkPolyData *)> spoil;
        int fieldSize;
    };
    const std::vector<Case> cases = {
        {"double points",
         [](vtkPolyData *m) {
             auto points = vtkSmartPointer<vtkPoints>::New();
             points->SetDataTypeToDouble();
             points->DeepCopy(m->GetPoints());
             points->SetDataTypeToDouble();
             m->SetPoints(points);
         },
         4},
        {"no normals", [](vtkPolyData *m) { m->GetPointData()->SetNormals(nullptr); }, 4},
        {"double normals",
         [](vtkPolyData *m) {
             auto normals = vtkSmartPointer<vtkDoubleArray>::New();
             normals->DeepCopy(m->GetPointData()->GetNormals());
             m->GetPointData()->SetNormals(normals);
         },
         4},
        {"a quad",
         [](vtkPolyData *m) {
             const vtkIdType quad[4] = {0, 1, 3, 2};
             m->GetPolys()->InsertNextCell(4, quad);
         },
         4},
        {"id out of range",
         [](vtkPolyData *m) {
             const vtkIdType bad[3] = {0, 1, 7};
             m->GetPolys()->InsertNextCell(3, bad);
         },
         4},
        {"no triangles", [](vtkPolyData *m) { m->SetPolys(vtkSmartPointer<vtkCellArray>::New()); }, 4},
        {"fields for another count", [](vtkPolyData *) {}, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = good();
        c.spoil(mesh);
        CrestCurvatureFields fields(c.fieldSize);
        std::fill(fields.MaximumCurvature.begin(), fields.MaximumCurvature.end(), 5.0);
        Crest crest;
        EXPECT_FALSE(ComputeCrestLines(&crest, mesh, &fields, true));
        EXPECT_TRUE(std::all_of(fields.MaximumCurvature.begin(), fields.MaximumCurvature.end(),
                                [](double k) { return k == 0.0; }));
        ASSERT_TRUE(fields.ravines && fields.ridges);
        EXPECT_EQ(fields.ravines->PointCount + fields.ridges->PointCount, 0);
    }
    Crest crest;
    EXPECT_FALSE(crest.Compute(good(), nullptr, true));
}

TEST(CrestTest, SecondRunOnOneObjectStartsAfresh)
{
    auto sphere = MakeSphere(1.0, false);
    auto flat = MakeGrid(4, 4, false, [](int i, int j, Vec3 &p, Vec3 &n) {
        p = {double(j), double(i), 0.0};
        n = {0.0, 0.0, 1.0};
    });
    Crest crest;
    CrestCurvatureFields first(static_cast<int>(sphere->GetNumberOfPoints())), second(16);
    ASSERT_TRUE(crest.Compute(sphere, &first, true));
    ASSERT_TRUE(crest.Compute(flat, &second, true));
    EXPECT_EQ(crest.GetNumberOfVertices(), 16);
    for (int v = 0; v < 16; ++v)
        EXPECT_EQ(second.MinimumCurvature[v], 0.0);
}

} // namespace
