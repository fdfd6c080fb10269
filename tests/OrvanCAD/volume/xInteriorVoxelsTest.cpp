#include "OrvanCAD/volume/xVolumeLibrary.h"

#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// A closed, outward-oriented box [lo, hi]^3 of float points; flip chooses the other
// diagonal on every face.
vtkSmartPointer<vtkPolyData> Box(double lo, double hi, bool flip, double shiftX = 0)
{
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    for (int k = 0; k < 8; ++k)
        points->InsertNextPoint((k & 1 ? hi : lo) + shiftX, k & 2 ? hi : lo, k & 4 ? hi : lo);
    // Faces as quads (counter-clockwise seen from outside).
    const vtkIdType quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    vtkNew<vtkCellArray> triangles;
    for (const auto &q : quads) {
        const vtkIdType a[3] = {q[0], q[1], q[2]}, b[3] = {q[0], q[2], q[3]};
        const vtkIdType c[3] = {q[0], q[1], q[3]}, d[3] = {q[1], q[2], q[3]};
        triangles->InsertNextCell(3, flip ? c : a);
        triangles->InsertNextCell(3, flip ? d : b);
    }
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->SetPoints(points);
    mesh->SetPolys(triangles);
    return mesh;
}

std::vector<unsigned char> Interior(vtkPolyData *mesh, int n = 4)
{
    vtkNew<vtkImageData> grid;
    grid->SetDimensions(n, n, n);
    std::vector<unsigned char> inside(size_t(n) * n * n, 7);
    xVolumeLibrary::MarkInteriorVoxels(grid, mesh, inside.data());
    return inside;
}

std::vector<unsigned char> CentralBlock()
{
    std::vector<unsigned char> expected(64, 0);
    for (int z = 1; z <= 2; ++z)
        for (int y = 1; y <= 2; ++y)
            for (int x = 1; x <= 2; ++x)
                expected[x + 4 * (y + 4 * z)] = 1;
    return expected;
}

TEST(MarkInteriorVoxels, CubeFacesBetweenAndOnGridPlanes)
{
    for (bool flip : {false, true}) {
        SCOPED_TRACE(flip);
        EXPECT_EQ(Interior(Box(0.5, 2.5, flip)), CentralBlock());
        // Faces on the planes 1 and 3: voxels on the low faces count as inside, on the
        // high faces as outside; rays through the face diagonals are counted once.
        EXPECT_EQ(Interior(Box(1.0, 3.0, flip)), CentralBlock());
    }
}

TEST(MarkInteriorVoxels, CrossingsLeftOfTheGridCountFromVoxelZero)
{
    const auto inside = Interior(Box(1.0, 3.0, false, -2.5)); // x from -1.5 to 0.5
    for (int z = 0; z < 4; ++z)
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(inside[x + 4 * (y + 4 * z)], (x == 0 && y >= 1 && y <= 2 && z >= 1 && z <= 2) ? 1 : 0)
                    << x << y << z;
}

TEST(MarkInteriorVoxels, MeshesWithoutPolygonsOrGridsWithoutVoxelsWriteNothing)
{
    vtkNew<vtkPolyData> empty;
    EXPECT_EQ(Interior(empty), std::vector<unsigned char>(64, 7));
    auto lines = Box(0.5, 2.5, false);
    lines->SetPolys(vtkSmartPointer<vtkCellArray>::New());
    EXPECT_EQ(Interior(lines), std::vector<unsigned char>(64, 7));
    vtkNew<vtkImageData> flat;
    flat->SetExtent(0, 3, 0, -1, 0, 3);
    unsigned char untouched = 9;
    xVolumeLibrary::MarkInteriorVoxels(flat, Box(0.5, 2.5, false), &untouched);
    EXPECT_EQ(untouched, 9);
}

} // namespace

namespace {

TEST(MarkSurfaceBand, CoversEveryVoxelNearTheSurfaceAndLeavesFarOnesOut)
{
    // One triangle in the plane z = 2.2 and one just outside the grid (x = -1.5).
    vtkNew<vtkPoints> points;
    for (const auto &p : std::vector<std::array<double, 3>>{
             {3, 3, 2.2}, {6, 3, 2.2}, {3, 5, 2.2}, {-1.5, 10, 10}, {-1.5, 11, 10}, {-1.5, 10, 11}})
        points->InsertNextPoint(p.data());
    vtkNew<vtkCellArray> triangles;
    const vtkIdType a[3] = {0, 1, 2}, b[3] = {3, 4, 5};
    triangles->InsertNextCell(3, a);
    triangles->InsertNextCell(3, b);
    vtkNew<vtkPolyData> mesh;
    mesh->SetPoints(points);
    mesh->SetPolys(triangles);
    vtkNew<vtkImageData> grid;
    grid->SetDimensions(16, 16, 16);
    std::vector<unsigned char> band(16 * 16 * 16, 7);
    xVolumeLibrary::MarkSurfaceBand(grid, mesh, 1.5, band.data());
    // Distance of a voxel to the nearer triangle's bounding box, in the Euclidean or the
    // Chebyshev (largest axis) measure.
    auto distance = [](int x, int y, int z, bool chebyshev) {
        auto boxDistance = [&](const double lo[3], const double hi[3]) {
            const double p[3] = {double(x), double(y), double(z)};
            double sum = 0, largest = 0;
            for (int c = 0; c < 3; ++c) {
                const double d = std::max({lo[c] - p[c], 0.0, p[c] - hi[c]});
                sum += d * d;
                largest = std::max(largest, d);
            }
            return chebyshev ? largest : std::sqrt(sum);
        };
        const double lo1[3] = {3, 3, 2.2}, hi1[3] = {6, 5, 2.2}, lo2[3] = {-1.5, 10, 10}, hi2[3] = {-1.5, 11, 11};
        return std::min(boxDistance(lo1, hi1), boxDistance(lo2, hi2));
    };
    for (int z = 0; z < 16; ++z)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const unsigned char v = band[x + 16 * (y + 16 * z)];
                ASSERT_TRUE(v == 0 || v == 255);
                if (distance(x, y, z, false) <= 1.5) {
                    ASSERT_EQ(v, 255) << x << " " << y << " " << z;
                } else if (distance(x, y, z, true) > 5) { // beyond radius, rounding, clamp and a voxel
                    ASSERT_EQ(v, 0) << x << " " << y << " " << z;
                }
            }
}

} // namespace
