// The half-edge triangle mesh (OpenMesh, double-precision points) and the conversions
// between it and the program's meshes.
//
// A file that includes this header includes OpenMesh and is kept out of unity batches
// by the build (OpenMesh clashes with other libraries inside one translation unit).
//
// Thread safety: the conversions touch only their two arguments.
#pragma once

#include <OpenMesh/Core/IO/MeshIO.hh>
#include <OpenMesh/Core/Mesh/TriMesh_ArrayKernelT.hh>

class vtkPolyData;

struct TriTraits : public OpenMesh::DefaultTraits {
    typedef OpenMesh::Vec3d Point;
    typedef OpenMesh::Vec3d Normal;
    VertexAttributes(OpenMesh::Attributes::Status | OpenMesh::Attributes::Normal);
    HalfedgeAttributes(OpenMesh::Attributes::Status | OpenMesh::Attributes::PrevHalfedge);
    EdgeAttributes(OpenMesh::Attributes::Status);
    FaceAttributes(OpenMesh::Attributes::Status | OpenMesh::Attributes::Normal);
};

using xTriMesh = OpenMesh::TriMesh_ArrayKernelT<TriTraits>;

// Appends the mesh's points (vertex i is point i) and triangles, in cell order, to the
// half-edge mesh. Does nothing when the mesh has no points or no polygons, or when a
// polygon is not a triangle. Faces OpenMesh refuses (non-manifold) are skipped by it.
void PolyDataToTriMesh(vtkPolyData *mesh, xTriMesh &triMesh);

// Replaces the mesh's points and polygons by those of the half-edge mesh (vertices and
// faces in index order; deleted elements must have been garbage-collected). Other cells
// are removed; point and cell data arrays stay attached with zero tuples. A half-edge
// mesh without vertices or faces makes the mesh empty.
void TriMeshToPolyData(const xTriMesh &triMesh, vtkPolyData *mesh);
