// Principal curvatures and crest lines of a triangle mesh.
//
// Curvatures: at every vertex a cubic height function
//   f(u, v) = A/2 u^2 + B u v + C/2 v^2 + D u^3 + E u^2 v + F u v^2 + G v^3
// over the vertex's tangent frame is fitted in the least-squares sense to the heights and the
// normal-given slopes of its neighbourhood: the vertices within two edges whose normal makes an
// acute angle with its own (the whole one-ring when none does). The fit is solved by singular
// value decomposition with singular values below 1e-6 of the largest dropped, so small
// neighbourhoods get the minimum-norm solution. The eigen decomposition of [[A, B], [B, C]]
// gives k_max >= k_min and their directions; the third derivative of f along each direction
// gives e_max and e_min. Heights are measured along the given normals: a positive curvature
// bends towards the normal.
//
// A one-ring neighbour whose normal is perpendicular to the vertex's own (fallback case) has no
// usable slope: only its height row enters the fit.
//
// Crest lines (ExtractCrestLines): ravines where e_max changes sign on triangles dominated by
// k_max > |k_min|, ridges where e_min changes sign on triangles dominated by k_min < -|k_max|;
// junctions at triangle centroids, tiny ends pruned, nearby ends joined, tiny segments
// collapsed, lines numbered and measured.
//
// Thread safety: Compute runs two internal parallel loops (vtkSMPTools); one Crest must not be
// used by two callers at once.
#pragma once

#include "OrvanCAD/geodesic/crest/CrestFields.h"
#include "OrvanCAD/geodesic/crest/PointTool.h"

#include <vector>

class vtkPolyData;

class Crest
{
public:
    Crest();
    virtual ~Crest();
    Crest(const Crest &) = delete;
    Crest &operator=(const Crest &) = delete;

    // Fills every per-vertex array of fields and, with extractLines, replaces its line sets.
    // Refused (false, fields' arrays zeroed and, with extractLines, both line sets empty) unless
    // the mesh has single-precision points, single-precision three-component point normals and
    // only triangles with valid point ids, and fields was built for the mesh's point count.
    bool Compute(vtkPolyData *mesh, CrestCurvatureFields *fields, bool extractLines);

    // The steps of Compute, public for callers that hold a mesh in their own arrays.
    void Allocate(int vertexCount, int triangleCount);
    void SetVertex(int i, double x, double y, double z);
    void SetNormal(int i, double x, double y, double z);
    void AddTriangle(int t, int a, int b, int c);
    void ComputeCurvatures(CrestCurvatureFields *fields, bool extractLines);
    void ExtractCrestLines(CrestCurvatureFields *fields);
    void Release();

    int GetNumberOfVertices() const { return VertexCount; }
    // The fitting neighbourhood of vertex i (valid after ComputeCurvatures), in fitting order.
    std::vector<int> GetNeighbourhood(int i) const;
    // The edge neighbours of vertex i, ascending, each once.
    const std::vector<int> &GetOneRing(int i) const { return OneRings[static_cast<size_t>(i)]; }

private:
    void CollectNeighbourhood(int depth, int maxDepth, int v, int root);
    void FitVertices(int first, int last);

    int VertexCount = 0;
    int TriangleCount = 0;
    int Depth = 3;
    std::vector<Point3d> Positions;
    std::vector<int> Triangles; // a, b, c per triangle
    std::vector<double> MaxDerivative, MinDerivative, MaxCurvature, MinCurvature;
    std::vector<Point3d> MaxDirection, MinDirection, Normals;
    std::vector<std::vector<int>> OneRings;
    // Neighbourhood of vertex i: NeighbourIds[NeighbourOffsets[i] .. NeighbourOffsets[i + 1]).
    std::vector<int> NeighbourIds;
    std::vector<size_t> NeighbourOffsets;
    std::vector<int> VisitMarks;
};

// The call the surface tools use: crest->Compute(surface, data, extractLines).
bool ComputeCrestLines(Crest *crest, vtkPolyData *surface, CrestSurfaceData *data, bool extractLines);
