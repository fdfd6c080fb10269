#include "HalfEdgeFixtures.h"

#include "OrvanCAD/meshalgo/MeshAlgorithms.h"

#include <vtkPoints.h>

#include <cmath>
#include <map>

namespace halfedge_fixtures {

vtkSmartPointer<vtkPolyData> CutSphere(double radius, int resolution, double cut)
{
    auto sphere = triangle_meshes::Sphere(radius, resolution);
    xTriangleCells cells(sphere->GetPolys());
    std::vector<float> xyz;
    for (vtkIdType i = 0; i < sphere->GetNumberOfPoints(); ++i) {
        double p[3];
        sphere->GetPoint(i, p);
        xyz.insert(xyz.end(), {float(p[0]), float(p[1]), float(p[2])});
    }
    std::vector<vtkIdType> kept;
    for (vtkIdType t = 0; t < cells.GetNumberOfTriangles(); ++t) {
        double z = 0;
        for (int k = 0; k < 3; ++k)
            z += xyz[3 * cells[t][k] + 2] / 3.0;
        if (std::fabs(z) <= cut)
            kept.insert(kept.end(), cells[t], cells[t] + 3);
    }
    auto mesh = triangle_meshes::MakeMesh(xyz, kept);
    RemoveUnusedPoints(mesh);
    return mesh;
}

std::set<std::tuple<float, float, float>> BorderPoints(vtkPolyData *mesh)
{
    std::map<std::pair<vtkIdType, vtkIdType>, int> count;
    xTriangleCells cells(mesh->GetPolys());
    for (vtkIdType t = 0; t < cells.GetNumberOfTriangles(); ++t)
        for (int k = 0; k < 3; ++k) {
            vtkIdType a = cells[t][k], b = cells[t][(k + 1) % 3];
            ++count[{std::min(a, b), std::max(a, b)}];
        }
    std::set<std::tuple<float, float, float>> border;
    for (const auto &[edge, n] : count)
        if (n == 1)
            for (vtkIdType v : {edge.first, edge.second}) {
                double p[3];
                mesh->GetPoint(v, p);
                border.insert({float(p[0]), float(p[1]), float(p[2])});
            }
    return border;
}

std::vector<double> EdgeLengths(vtkPolyData *mesh)
{
    std::set<std::pair<vtkIdType, vtkIdType>> edges;
    xTriangleCells cells(mesh->GetPolys());
    for (vtkIdType t = 0; t < cells.GetNumberOfTriangles(); ++t)
        for (int k = 0; k < 3; ++k) {
            vtkIdType a = cells[t][k], b = cells[t][(k + 1) % 3];
            edges.insert({std::min(a, b), std::max(a, b)});
        }
    std::vector<double> lengths;
    for (const auto &[a, b] : edges) {
        double p[3], q[3];
        mesh->GetPoint(a, p);
        mesh->GetPoint(b, q);
        lengths.push_back(std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                                    (p[2] - q[2]) * (p[2] - q[2])));
    }
    return lengths;
}

bool ClosedManifold(vtkPolyData *mesh)
{
    std::map<std::pair<vtkIdType, vtkIdType>, int> directed;
    xTriangleCells cells(mesh->GetPolys());
    for (vtkIdType t = 0; t < cells.GetNumberOfTriangles(); ++t)
        for (int k = 0; k < 3; ++k)
            ++directed[{cells[t][k], cells[t][(k + 1) % 3]}];
    for (const auto &[edge, n] : directed) {
        auto back = directed.find({edge.second, edge.first});
        if (n != 1 || back == directed.end() || back->second != 1)
            return false;
    }
    return !directed.empty();
}

} // namespace halfedge_fixtures
