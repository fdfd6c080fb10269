#include "CarveTestMeshes.h"

#include "OrvanCAD/carve/MeshSetConversion.h"

#include <vtkCellArray.h>
#include <vtkDoubleArray.h>
#include <vtkPoints.h>

#include <cmath>
#include <map>

namespace carve_test {

void TriangleMesh::append(const TriangleMesh &other)
{
    const vtkIdType offset = static_cast<vtkIdType>(points.size());
    points.insert(points.end(), other.points.begin(), other.points.end());
    for (const auto &t : other.triangles)
        triangles.push_back({t[0] + offset, t[1] + offset, t[2] + offset});
}

TriangleMesh TriangleMesh::flipped() const
{
    TriangleMesh result = *this;
    for (auto &t : result.triangles)
        std::swap(t[1], t[2]);
    return result;
}

TriangleMesh cube(const std::array<double, 3> &low, double size)
{
    TriangleMesh mesh;
    for (int i = 0; i < 8; ++i)
        mesh.points.push_back(
            {low[0] + size * (i & 1), low[1] + size * ((i >> 1) & 1), low[2] + size * ((i >> 2) & 1)});
    mesh.triangles = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                      {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
    return mesh;
}

TriangleMesh icosphere(const std::array<double, 3> &center, double radius, int subdivisions)
{
    const double t = (1.0 + std::sqrt(5.0)) / 2.0;
    Points unit = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                   {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    Triangles faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                       {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                       {3, 8, 9},  {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    auto normalise = [](std::array<double, 3> p) {
        const double l = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        return std::array<double, 3>{p[0] / l, p[1] / l, p[2] / l};
    };
    for (auto &p : unit)
        p = normalise(p);
    for (int s = 0; s < subdivisions; ++s)
    {
        std::map<std::pair<vtkIdType, vtkIdType>, vtkIdType> middle;
        auto mid = [&](vtkIdType a, vtkIdType b) {
            const auto key = std::minmax(a, b);
            const auto found = middle.find(key);
            if (found != middle.end())
                return found->second;
            unit.push_back(normalise({(unit[a][0] + unit[b][0]) / 2, (unit[a][1] + unit[b][1]) / 2,
                                      (unit[a][2] + unit[b][2]) / 2}));
            const vtkIdType id = static_cast<vtkIdType>(unit.size()) - 1;
            middle[key] = id;
            return id;
        };
        Triangles finer;
        for (const auto &f : faces)
        {
            const vtkIdType a = mid(f[0], f[1]), b = mid(f[1], f[2]), c = mid(f[2], f[0]);
            finer.push_back({f[0], a, c});
            finer.push_back({f[1], b, a});
            finer.push_back({f[2], c, b});
            finer.push_back({a, b, c});
        }
        faces.swap(finer);
    }
    TriangleMesh mesh;
    for (const auto &p : unit)
        mesh.points.push_back({center[0] + radius * p[0], center[1] + radius * p[1], center[2] + radius * p[2]});
    mesh.triangles = faces;
    return mesh;
}

TriangleMesh cylinder(const std::array<double, 3> &base, double radius, double height, int segments)
{
    TriangleMesh mesh;
    for (int level = 0; level < 2; ++level)
        for (int i = 0; i < segments; ++i)
        {
            const double a = 2.0 * M_PI * i / segments;
            mesh.points.push_back(
                {base[0] + radius * std::cos(a), base[1] + radius * std::sin(a), base[2] + height * level});
        }
    const vtkIdType bottom = static_cast<vtkIdType>(mesh.points.size());
    mesh.points.push_back({base[0], base[1], base[2]});
    const vtkIdType top = bottom + 1;
    mesh.points.push_back({base[0], base[1], base[2] + height});
    for (vtkIdType i = 0; i < segments; ++i)
    {
        const vtkIdType j = (i + 1) % segments;
        mesh.triangles.push_back({i, j, segments + j});
        mesh.triangles.push_back({i, segments + j, segments + i});
        mesh.triangles.push_back({bottom, j, i});
        mesh.triangles.push_back({top, segments + i, segments + j});
    }
    return mesh;
}

vtkSmartPointer<vtkPolyData> toPolyData(const TriangleMesh &mesh, bool doublePoints)
{
    auto points = vtkSmartPointer<vtkPoints>::New();
    if (doublePoints)
        points->SetDataTypeToDouble();
    else
        points->SetDataTypeToFloat();
    for (const auto &p : mesh.points)
        points->InsertNextPoint(p[0], p[1], p[2]);
    auto polys = vtkSmartPointer<vtkCellArray>::New();
    for (const auto &t : mesh.triangles)
        polys->InsertNextCell(3, t.data());
    auto poly = vtkSmartPointer<vtkPolyData>::New();
    poly->SetPoints(points);
    poly->SetPolys(polys);
    return poly;
}

std::shared_ptr<carve::mesh::MeshSet<3>> toMeshSet(const TriangleMesh &mesh)
{
    return PolyDataToMeshSet(toPolyData(mesh, true));
}

double signedVolume(const carve::mesh::MeshSet<3> &set)
{
    double v = 0.0;
    for (carve::mesh::Mesh *m : set.meshes)
        for (carve::mesh::Face *f : m->faces)
        {
            const carve::Vector3 &a = f->edge->vertex->position;
            for (carve::mesh::HalfEdge *e = f->edge->next; e->next != f->edge; e = e->next)
                v += carve::dot(a, carve::cross(e->vertex->position, e->next->vertex->position)) / 6.0;
        }
    return v;
}

} // namespace carve_test
