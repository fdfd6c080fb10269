#include "MeshFixtures.h"

#include <vtkCellArray.h>
#include <vtkPoints.h>

#include <cstring>

namespace mesh_fixtures {

vtkSmartPointer<vtkPoints> Points(const std::vector<float> &xyz)
{
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(static_cast<vtkIdType>(xyz.size() / 3));
    if (!xyz.empty())
        std::memcpy(points->GetVoidPointer(0), xyz.data(), xyz.size() * sizeof(float));
    return points;
}

std::vector<float> Coordinates(vtkPoints *points)
{
    std::vector<float> out;
    for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i) {
        double p[3];
        points->GetPoint(i, p);
        out.insert(out.end(), {float(p[0]), float(p[1]), float(p[2])});
    }
    return out;
}

vtkSmartPointer<xPolyData> MakeMesh(const std::vector<float> &xyz, const std::vector<vtkIdType> &triangles)
{
    auto mesh = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    mesh->SetPoints(Points(xyz));
    auto cells = xNewTriangleCellArray(static_cast<vtkIdType>(triangles.size() / 3));
    xTriangleCells tris(cells);
    if (!triangles.empty())
        std::memcpy(tris.Data(), triangles.data(), triangles.size() * sizeof(vtkIdType));
    mesh->SetPolys(cells);
    return mesh;
}

vtkSmartPointer<xPolyData> Tetrahedron()
{
    return MakeMesh({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3});
}

vtkSmartPointer<xPolyData> Box(float x0, float y0, float z0, float x1, float y1, float z1)
{
    return MakeMesh(
        {x0, y0, z0, x1, y0, z0, x1, y1, z0, x0, y1, z0, x0, y0, z1, x1, y0, z1, x1, y1, z1, x0, y1, z1},
        {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4, 2, 3, 7, 2, 7, 6, 1, 2, 6, 1, 6, 5, 3, 0, 4, 3, 4, 7});
}

vtkSmartPointer<xPolyData> TwoCubes()
{
    auto big = Box(0, 0, 0, 2, 2, 2);
    auto small = Box(5, 0, 0, 6, 1, 1);
    std::vector<float> xyz = Coordinates(big->GetPoints());
    auto more = Coordinates(small->GetPoints());
    xyz.insert(xyz.end(), more.begin(), more.end());
    std::vector<vtkIdType> tris;
    xTriangleCells a(big->GetPolys()), b(small->GetPolys());
    tris.assign(a.Data(), a.Data() + 36);
    for (int i = 0; i < 36; ++i)
        tris.push_back(b.Data()[i] + 8);
    return MakeMesh(xyz, tris);
}

vtkSmartPointer<xPolyData> Strip(int quads)
{
    std::vector<float> xyz;
    for (int i = 0; i <= quads; ++i)
        xyz.insert(xyz.end(), {float(i), 0, 0, float(i), 1, 0});
    std::vector<vtkIdType> tris;
    for (int i = 0; i < quads; ++i) {
        const vtkIdType a = 2 * i, b = 2 * i + 1, c = 2 * i + 2, d = 2 * i + 3;
        tris.insert(tris.end(), {a, c, d, a, d, b});
    }
    return MakeMesh(xyz, tris);
}

vtkSmartPointer<vtkPoints> SquarePoints(float s, float z)
{
    const float h = s / 2;
    return Points({-h, -h, z, h, -h, z, h, h, z, -h, h, z});
}

} // namespace mesh_fixtures
