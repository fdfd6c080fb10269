// Small triangle meshes for the boolean tests: cubes, icospheres and capped cylinders
// with outward normals, as vtkPolyData or directly as mesh sets.
#pragma once

#include "OrvanCAD/carve/mesh.h"

#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include <array>
#include <memory>
#include <vector>

namespace carve_test {

using Points = std::vector<std::array<double, 3>>;
using Triangles = std::vector<std::array<vtkIdType, 3>>;

struct TriangleMesh
{
    Points points;
    Triangles triangles;

    void append(const TriangleMesh &other);
    // Reverses every triangle (normals point inwards).
    TriangleMesh flipped() const;
};

TriangleMesh cube(const std::array<double, 3> &low, double size);
TriangleMesh icosphere(const std::array<double, 3> &center, double radius, int subdivisions);
TriangleMesh cylinder(const std::array<double, 3> &baseCenter, double radius, double height, int segments);

vtkSmartPointer<vtkPolyData> toPolyData(const TriangleMesh &mesh, bool doublePoints = false);
std::shared_ptr<carve::mesh::MeshSet<3>> toMeshSet(const TriangleMesh &mesh);

// The signed volume enclosed by the faces of a mesh set (fans from each face's first vertex).
double signedVolume(const carve::mesh::MeshSet<3> &set);

} // namespace carve_test
