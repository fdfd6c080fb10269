// Closest point on a triangle mesh and the distance to it, signed by the side of the
// surface on which the query lies (positive outside, along the normals).
//
// Algorithm: the cell locator gives the closest point c and its triangle; the
// barycentric weights of c (absolute values, threshold 1e-6) say where c lies. Inside
// the triangle the face normal decides. On an edge the normalised sum of the normals of
// the edge's cells competes with the angle-weighted pseudo-normals of the edge's two
// end vertices; at a corner the pseudo-normals of the three corners compete; the
// candidate with the smallest angle to x - c wins. The distance is negative when that
// normal points away from x (a zero dot product counts as outside).
//
// The mesh must hold only triangles. Float points and active float cell normals are
// used in place; a mesh with other points or without cell normals is read through a
// private float copy or private normals, so the mesh itself is never changed. The mesh
// must outlive the object and stay unchanged while it is used.
//
// Thread safety: Evaluate may run concurrently when every caller passes its own worker
// slot (0 .. GetNumberOfSlots() - 1, usually from an xThreadIndexMap); each slot has its
// own scratch here and in the locator. A slot outside that range still answers
// correctly, with scratch of its own for the call. Construction and destruction run on
// one thread.
#pragma once

#include <vtkSmartPointer.h>

#include <memory>
#include <vector>

class vtkCellLocator2;
class vtkPolyData;
class xPointCellLinks;

class xMeshSignedDistance
{
public:
    explicit xMeshSignedDistance(vtkPolyData *mesh);
    ~xMeshSignedDistance();
    xMeshSignedDistance(const xMeshSignedDistance &) = delete;
    xMeshSignedDistance &operator=(const xMeshSignedDistance &) = delete;

    // False for a missing mesh, a mesh without triangles or with other polygons. Then
    // Evaluate copies the query into closest and answers the largest float.
    bool IsValid() const { return Valid; }
    static int GetNumberOfSlots();

    // The signed distance of x; closest receives the closest point on the mesh.
    double Evaluate(const double x[3], double closest[3], int slot) const;

private:
    struct Slot;
    bool Valid = false;
    vtkSmartPointer<vtkPolyData> Working; // the mesh, or its float copy
    vtkSmartPointer<vtkCellLocator2> Locator;
    std::unique_ptr<xPointCellLinks> Links;
    const float *Points = nullptr;
    const float *CellNormals = nullptr;
    const long long *Triangles = nullptr; // 3 ids per triangle
    std::vector<float> OwnNormals;
    std::vector<float> VertexNormals; // angle-weighted pseudo-normals, 3 per point
    std::unique_ptr<Slot[]> Slots;
};

// The closest-point query of the mesh algorithms is the same object.
using xMeshClosestPointQuery = xMeshSignedDistance;
