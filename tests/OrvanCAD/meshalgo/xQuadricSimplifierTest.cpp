#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshalgo/xQuadricSimplifier.h"
#include "OrvanCAD/vtk/xCellArrayView.h"

#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPlaneSource.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>
#include <vtkTriangleFilter.h>

#include <array>
#include <cmath>
#include <map>
#include <set>

namespace {

vtkSmartPointer<vtkPolyData> TriangulatedSource(vtkPolyDataAlgorithm *source)
{
    vtkNew<vtkTriangleFilter> triangles;
    triangles->SetInputConnection(source->GetOutputPort());
    triangles->Update();
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->DeepCopy(triangles->GetOutput());
    return mesh;
}

vtkSmartPointer<vtkPolyData> BallMesh(int resolution)
{
    vtkNew<vtkSphereSource> sphere;
    sphere->SetThetaResolution(resolution);
    sphere->SetPhiResolution(resolution);
    sphere->SetRadius(10);
    return TriangulatedSource(sphere);
}

// Open square grid in z = 0 with cells x cells quads.
vtkSmartPointer<vtkPolyData> FlatGrid(int cells)
{
    vtkNew<vtkPlaneSource> plane;
    plane->SetOrigin(0, 0, 0);
    plane->SetPoint1(10, 0, 0);
    plane->SetPoint2(0, 10, 0);
    plane->SetResolution(cells, cells);
    return TriangulatedSource(plane);
}

void Fill(xQuadricSimplifier &s, vtkPolyData *mesh)
{
    s.Vertices.resize(static_cast<std::size_t>(mesh->GetNumberOfPoints()));
    for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i)
        mesh->GetPoint(i, s.Vertices[static_cast<std::size_t>(i)].Position);
    xTriangleCells cells(mesh->GetPolys());
    s.Triangles.resize(static_cast<std::size_t>(cells.GetNumberOfTriangles()));
    for (vtkIdType t = 0; t < cells.GetNumberOfTriangles(); ++t)
        for (int k = 0; k < 3; ++k)
            s.Triangles[static_cast<std::size_t>(t)].Corners[k] = static_cast<int>(cells[t][k]);
}

std::array<double, 3> Normal(const xQuadricSimplifier &s, const xQuadricSimplifier::Triangle &t)
{
    const double *a = s.Vertices[static_cast<std::size_t>(t.Corners[0])].Position;
    const double *b = s.Vertices[static_cast<std::size_t>(t.Corners[1])].Position;
    const double *c = s.Vertices[static_cast<std::size_t>(t.Corners[2])].Position;
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}

// Every vertex is used and every corner names a vertex.
void ExpectCompact(const xQuadricSimplifier &s)
{
    std::vector<char> used(s.Vertices.size(), 0);
    for (const auto &t : s.Triangles)
        for (int k = 0; k < 3; ++k) {
            ASSERT_GE(t.Corners[k], 0);
            ASSERT_LT(static_cast<std::size_t>(t.Corners[k]), s.Vertices.size());
            used[static_cast<std::size_t>(t.Corners[k])] = 1;
        }
    for (char u : used)
        EXPECT_TRUE(u);
}

} // namespace

TEST(xQuadricSimplifier, ClosedSphereReachesTargetWithoutFlipsAndStaysOnTheSurface)
{
    auto sphere = BallMesh(100);
    xQuadricSimplifier s;
    Fill(s, sphere);
    const auto before = s.Triangles.size();
    s.Simplify(static_cast<int>(before / 10), 7.0, false);
    EXPECT_LE(s.Triangles.size(), before / 10);
    EXPECT_GE(s.Triangles.size(), before / 10 - 2); // a collapse removes two triangles
    ExpectCompact(s);
    for (const auto &t : s.Triangles) {
        const auto n = Normal(s, t);
        const double *a = s.Vertices[static_cast<std::size_t>(t.Corners[0])].Position;
        EXPECT_GT(n[0] * a[0] + n[1] * a[1] + n[2] * a[2], 0) << "a triangle turned inwards";
    }
    for (const auto &v : s.Vertices)
        EXPECT_NEAR(std::sqrt(v.Position[0] * v.Position[0] + v.Position[1] * v.Position[1] + v.Position[2] * v.Position[2]), 10.0, 0.1);
}

TEST(xQuadricSimplifier, OpenBorderStaysWhereItWas)
{
    auto grid = FlatGrid(30);
    std::set<std::array<double, 3>> rim;
    for (vtkIdType i = 0; i < grid->GetNumberOfPoints(); ++i) {
        double p[3];
        grid->GetPoint(i, p);
        if (p[0] == 0 || p[1] == 0 || p[0] == 10 || p[1] == 10)
            rim.insert({p[0], p[1], p[2]});
    }
    xQuadricSimplifier s;
    Fill(s, grid);
    s.Simplify(200, 7.0, false);
    EXPECT_LE(s.Triangles.size(), 200u);
    std::set<std::array<double, 3>> kept;
    for (const auto &v : s.Vertices) {
        EXPECT_DOUBLE_EQ(v.Position[2], 0.0);
        if (v.Border)
            kept.insert({v.Position[0], v.Position[1], v.Position[2]});
    }
    EXPECT_EQ(kept, rim);
    for (const auto &t : s.Triangles)
        EXPECT_GT(Normal(s, t)[2], 0);
}

TEST(xQuadricSimplifier, PresetMarksKeepTheirVerticesInOrder)
{
    auto sphere = BallMesh(60);
    xQuadricSimplifier s;
    Fill(s, sphere);
    // every seventh vertex is kept by the caller; the open-boundary test does not run
    std::vector<std::array<double, 3>> locked;
    for (std::size_t i = 0; i < s.Vertices.size(); i += 7) {
        s.Vertices[i].Border = true;
        locked.push_back({s.Vertices[i].Position[0], s.Vertices[i].Position[1], s.Vertices[i].Position[2]});
    }
    s.Simplify(static_cast<int>(s.Triangles.size() / 3), 7.0, true);
    std::vector<std::array<double, 3>> after;
    for (const auto &v : s.Vertices)
        if (v.Border)
            after.push_back({v.Position[0], v.Position[1], v.Position[2]});
    EXPECT_EQ(after, locked);
    ExpectCompact(s);
}

TEST(xQuadricSimplifier, TargetsThatNeedNoOrNoPossibleWork)
{
    // A target at the triangle count runs no pass; compaction still drops an unused vertex.
    auto grid = FlatGrid(4);
    xQuadricSimplifier s;
    Fill(s, grid);
    s.Vertices.insert(s.Vertices.begin(), xQuadricSimplifier::Vertex{});
    for (auto &t : s.Triangles)
        for (int &id : t.Corners)
            ++id;
    const auto triangles = s.Triangles.size();
    s.Simplify(static_cast<int>(triangles), 7.0, false);
    EXPECT_EQ(s.Triangles.size(), triangles);
    EXPECT_EQ(s.Vertices.size(), static_cast<std::size_t>(grid->GetNumberOfPoints()));
    ExpectCompact(s);

    // Every vertex on the border of an open grid: nothing can collapse; 100 passes end it.
    xQuadricSimplifier strip;
    Fill(strip, FlatGrid(1));
    strip.Simplify(0, 7.0, false);
    EXPECT_EQ(strip.Triangles.size(), 2u);
    EXPECT_EQ(strip.Vertices.size(), 4u);
}

TEST(xQuadricSimplifier, CollapsePositionAndError)
{
    xQuadricSimplifier s;
    s.Vertices.resize(2);
    s.Vertices[0].Position[0] = 0;
    s.Vertices[1].Position[0] = 2;
    // Zero quadrics: singular block, equal errors, the midpoint wins the tie.
    double p[3] = {-1, -1, -1};
    EXPECT_EQ(s.CalculateError(0, 1, p), 0.0);
    EXPECT_DOUBLE_EQ(p[0], 1.0);
    // Plane x = 0 on the first vertex only: still singular; the first vertex has error 0.
    s.Vertices[0].Quadric[0] = 1;
    s.Vertices[1].Quadric[0] = 0;
    EXPECT_EQ(s.CalculateError(0, 1, p), 0.0);
    EXPECT_DOUBLE_EQ(p[0], 0.0);
    // Three planes x = 1, y = 2, z = 3: regular block, the solution is their meeting point.
    auto &q = s.Vertices[0].Quadric;
    std::fill(q, q + 10, 0.0);
    q[0] = 1, q[3] = -1, q[4] = 1, q[6] = -2, q[7] = 1, q[8] = -3, q[9] = 14;
    EXPECT_NEAR(s.CalculateError(0, 1, p), 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(p[0], 1.0);
    EXPECT_DOUBLE_EQ(p[1], 2.0);
    EXPECT_DOUBLE_EQ(p[2], 3.0);
    EXPECT_DOUBLE_EQ(xQuadricSimplifier::VertexError(q, 0, 0, 0), 14.0);
}

TEST(DecimateMesh, ReductionsThatCopyAndOneThatDecimates)
{
    auto sphere = BallMesh(40);
    const vtkIdType count = sphere->GetNumberOfPolys();
    for (double reduction : {0.0, 1.0, 1.5, 1e-9}) {
        vtkNew<vtkPolyData> out;
        DecimateMesh(sphere, out, reduction, nullptr, false, QString(), 0.0f, 5.0f);
        EXPECT_EQ(out->GetNumberOfPolys(), count) << reduction;
        EXPECT_EQ(out->GetNumberOfPoints(), sphere->GetNumberOfPoints()) << reduction;
    }
    vtkNew<vtkPolyData> half;
    DecimateMesh(sphere, half, 0.5, nullptr, false, QString(), 0.0f, 5.0f);
    EXPECT_LE(half->GetNumberOfPolys(), count / 2);
    EXPECT_GT(half->GetNumberOfPolys(), count / 2 - 3);
    EXPECT_TRUE(xTriangleCells::IsTriangleArray(half->GetPolys()));
    EXPECT_EQ(half->GetPoints()->GetDataType(), VTK_FLOAT);
}

TEST(DecimateMesh, LockMaskKeepsVerticesAndLetsTheBorderGo)
{
    auto grid = FlatGrid(20);
    const vtkIdType n = grid->GetNumberOfPoints();
    // all-zero mask: the open border is no longer protected
    std::vector<unsigned char> none(static_cast<std::size_t>(n), 0);
    vtkNew<vtkPolyData> free;
    DecimateMesh(grid, free, 0.9, none.data(), false, QString(), 0.0f, 5.0f);
    vtkNew<vtkPolyData> bordered;
    DecimateMesh(grid, bordered, 0.9, nullptr, false, QString(), 0.0f, 5.0f);
    EXPECT_LT(free->GetNumberOfPoints(), bordered->GetNumberOfPoints());
    // a locked point survives at its place
    std::vector<unsigned char> mask(static_cast<std::size_t>(n), 0);
    mask[static_cast<std::size_t>(n / 2)] = 1;
    double locked[3];
    grid->GetPoint(n / 2, locked);
    vtkNew<vtkPolyData> out;
    DecimateMesh(grid, out, 0.9, mask.data(), false, QString(), 0.0f, 5.0f);
    bool found = false;
    for (vtkIdType i = 0; i < out->GetNumberOfPoints() && !found; ++i) {
        double p[3];
        out->GetPoint(i, p);
        found = p[0] == locked[0] && p[1] == locked[1] && p[2] == locked[2];
    }
    EXPECT_TRUE(found);
}
