// Mean-value coordinates for closed triangle meshes (Ju, Schaefer and Warren, 2005): each
// vertex of a mesh is expressed once, at rest, as a fixed combination of the vertices of
// a closed control mesh (a cage); moving the control vertices then moves the mesh.
//
// Coordinates are computed in double precision with the threshold 1e-9: a vertex closer
// than that to a control vertex takes that vertex alone; a vertex on a control triangle
// takes the triangle's planar barycentric coordinates; a row whose raw weights sum to
// less than 1e-9 in magnitude is kept unnormalised. A point-data array "Weights" on the
// mesh enables only vertices with a positive weight and blends each deformed position
// with the present one by its weight.
//
// Thread safety: construction and Deform run parallel loops (vtkSMPTools) over disjoint
// vertex ranges; one call at a time per object. The mesh and control mesh are not owned
// and must outlive the object with unchanged vertex counts.
#pragma once

#include <vtkSmartPointer.h>

#include <cstdint>
#include <memory>
#include <vector>

class vtkFloatArray;
class vtkPoints;
class vtkPolyData;

class xMeanValueMeshDeform
{
public:
    xMeanValueMeshDeform(vtkPolyData *mesh, vtkPolyData *controlMesh);
    ~xMeanValueMeshDeform();
    xMeanValueMeshDeform(const xMeanValueMeshDeform &) = delete;
    xMeanValueMeshDeform &operator=(const xMeanValueMeshDeform &) = delete;

    // Moves control vertex k by displacements[3k .. 3k+2], then every enabled mesh vertex
    // to its combination of the control vertices.
    void Deform(const float *displacements);

    int64_t GetEnabledCount() const { return EnabledCount; }
    // Row of mesh vertex i, -1 when it is not enabled.
    int64_t GetRow(int64_t vertex) const { return RowMap[static_cast<size_t>(vertex)]; }
    // One coordinate per control vertex.
    const double *GetCoordinates(int64_t row) const { return Coordinates.get() + row * ControlCount; }
    int64_t GetControlCount() const { return ControlCount; }

    // The coordinates of point x against the control points (xyz floats) and triangles
    // (three ids each); w receives one value per control point, scratch needs the same
    // length times 4. Exposed for the deformation's own tests and benchmarks.
    static void ComputeRow(const float x[3], const float *control, int64_t controlCount, const int64_t *triangles,
                           int64_t triangleCount, double *w, double *scratch);

private:
    vtkPoints *MeshPoints = nullptr;
    vtkFloatArray *Weights = nullptr;
    vtkPolyData *ControlMesh = nullptr;
    // Rows are written whole by the computation: the array starts uninitialised.
    std::unique_ptr<double[]> Coordinates;
    int64_t ControlCount = 0;
    int64_t EnabledCount = 0;
    std::vector<int64_t> RowMap;
};
