// Points moved relative to a reference surface: vertices of one mesh pushed off another
// mesh where the two nearly touch, curve points carried onto a mesh along rays from a
// centre or an axis, and the angle-weighted smoothing of point normals both rely on.
//
// Conventions as in MeshAlgorithms.h: unusable input changes nothing and reports nothing.
// The operations run their loops in parallel and return when they have joined; one mesh
// must not be used by another thread meanwhile.
#pragma once

class vtkPoints;
class vtkPolyData;
class xPointCellLinks;

// Position of a vertex before PushVerticesNearSurface moved it.
struct MovedVertexRecord {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    bool moved = false;
};

// Recomputes the mesh's normals through the links and smooths the point normals in
// passes: each point adds, per triangle around it, the previous pass's normals of the two
// other corners weighted by half the corner angle at the point, and is normalised.
void SmoothPointNormalsWithLinks(vtkPolyData *mesh, const xPointCellLinks *links, int passes);

// Moves every vertex of moved that lies within |distance| of reference by distance along
// its smoothed normal (against it for a negative distance). records, when given, holds
// one entry per vertex of moved; only moved vertices' entries are written. The moved
// mesh's normals are recomputed afterwards when it carried point and cell normals,
// otherwise removed.
void PushVerticesNearSurface(vtkPolyData *reference, vtkPolyData *moved, MovedVertexRecord *records,
                             double distance);

// Carries the query points onto the mesh along rays from the centre (the mesh's bounds
// centre when null), or from the foot point on the axis through the centre when an axis is
// given: each ray is cast 1000 units through its query point, and the points whose ray
// meets the mesh start at the nearest hit. output gets those points, in query order,
// snapped onto the surface; with relaxPasses, each pass moves them halfway to their query
// points' projections on the local tangent planes (the mesh's cell normals are smoothed
// first and keep that smoothing) and snaps again. No hit at all leaves output untouched.
void ProjectPointsOntoMeshAlongRays(vtkPoints *queries, vtkPolyData *mesh, vtkPoints *output, int relaxPasses,
                                    const double *centre, const double *axis);
