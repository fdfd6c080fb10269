// The free mesh operations of the CAD side (copy, clean, decimate, append, measures,
// boundary loops, bands, closest vertices, box clipping, polyline and ring operations)
// on triangle meshes with float points.
//
// Conventions: results go into a target polydata that the caller created and owns; the
// target may be the source itself where an operation says so. A null source or target,
// or a source without points and triangles where triangles are needed, leaves the target
// untouched and reports nothing. Parallel loops write disjoint elements; reductions use
// fixed blocks merged in block order, so results do not depend on the thread count or
// the SMP back end.
//
// Thread safety: the operations keep no state; distinct meshes may be processed from
// several threads, one mesh by one thread at a time.
#pragma once

#include <vtkType.h>

#include <QString>

#include <cstdint>
#include <vector>

class vtkCellArray;
class vtkIdList;
class vtkIdTypeArray;
class vtkPoints;
class vtkPointSet;
class vtkPolyData;
class vtkTransform;
class xPointCellLinks;

// ---- Copy and exchange
// Copies the points (as floats) and the polygons (lines false) or the line cells (lines
// true) of source into target, with copyData also the point and cell data. The target's
// cells are emptied, its point and cell data arrays kept with zero tuples, its normals
// removed. Nothing happens for null arguments or a copy onto itself.
void CopyPolyData(vtkPolyData *source, vtkPolyData *target, bool lines, bool copyData);
void CopyMesh(vtkPointSet *source, vtkPolyData *target, bool lines, bool copyData);
// Points and line cells, no data.
void CopyPolyLines(vtkPolyData *source, vtkPolyData *target);
// Copies the point-data array called name into target (replacing one of that name);
// false when source has no such array with components and tuples.
bool CopyPointArray(vtkPolyData *source, vtkPolyData *target, const char *name);
// Exchanges the coordinates and the triangles (lines false) or line cells (lines true)
// of two meshes; both lose their point and cell data.
void SwapPolyData(vtkPolyData *first, vtkPolyData *second, bool lines);
// points and the triangles of ids (tuples of 4: 3, a, b, c) become target's points and
// polygons; target's attributes are cleared.
void BuildPolyDataFromIds(vtkPoints *points, vtkIdTypeArray *ids, vtkPolyData *target);
void TransformMesh(vtkPolyData *mesh, vtkTransform *transform, bool inverse);
// Re-centres the frame of a mesh kept in local coordinates of transform: the new frame has
// the rotation of transform (no scale) and its origin at the centre of the mesh's world
// bounds; the mesh is re-expressed in it, origin receives the centre of the mesh's bounds
// in the new frame and transform the new frame. Nothing for a mesh without points.
void RecenterMeshFrame(vtkPolyData *mesh, double origin[3], vtkTransform *transform);

// ---- Filters with the common clean settings (tolerance 1e-6 of the bounds' diagonal)
// The target may be the source itself; showProgress runs the filter under the modal
// progress dialog with the text.
void CleanPolyData(vtkPolyData *source, vtkPolyData *target, bool lines, bool copyData, bool showProgress,
                   const QString &text);
void CleanMesh(vtkPointSet *source, vtkPolyData *target, bool lines, bool copyData, bool showProgress,
               const QString &text);
void StaticCleanPolyData(vtkPolyData *source, vtkPolyData *target, bool lines, bool copyData, bool showProgress,
                         const QString &text);
// Consistent triangle winding (outward when asked); normals are not kept.
void OrientMeshTriangles(vtkPolyData *source, vtkPolyData *target, bool outward);
// Quadric decimation to round((1 - reduction) x triangles); reductions 0 and 1 (and
// counts that round to the current one) copy. A non-null protectMask (one byte per
// point, non-zero protected) replaces the open-boundary protection. The target gets
// float points and triangles only.
void DecimateMesh(vtkPolyData *source, vtkPolyData *target, float reduction, const unsigned char *protectMask,
                  bool showProgress, const QString &text, float minimumArea = 0.0f, float aggressiveness = 5.0f);
void RotationalExtrude(vtkPolyData *source, vtkPolyData *target, int resolution, double angle);
// Fills closed polylines with triangles.
void TriangulateContour(vtkPolyData *source, vtkPolyData *target);
// Appends the usable meshes (lines or triangles) in order, cleaned unless skipClean.
void AppendMeshes(std::vector<vtkPolyData *> meshes, vtkPolyData *target, bool lines, bool skipClean, bool copyData,
                  bool staticClean);
template <class T>
void AppendMeshes(const std::vector<T *> &meshes, vtkPolyData *target, bool lines, bool skipClean, bool copyData,
                  bool staticClean)
{
    AppendMeshes(std::vector<vtkPolyData *>(meshes.begin(), meshes.end()), target, lines, skipClean, copyData,
                 staticClean);
}
void AppendMeshesTo(const std::vector<vtkPolyData *> &meshes, vtkPolyData *target, bool lines, bool skipClean,
                    bool copyData, bool staticClean);
// Appends and cleans the meshes with points; with arrayName, that point array follows.
void MergeMeshes(std::vector<vtkPolyData *> meshes, vtkPolyData *target, const char *arrayName);

// ---- Measures
float AverageEdgeLength(vtkPolyData *mesh, bool uniqueEdges);
double ComputeSurfaceArea(vtkPolyData *mesh);
// One float point per triangle, ((a + b) + c) x 0.33333334, in triangle order.
void ComputeTriangleCentroids(vtkPolyData *mesh, vtkPoints *output);

// ---- Boundary loops (mesh on the loops' left seen along the normals)
// Writes the open borders of the mesh as polylines (closed loops repeat their first point
// id); a mesh without border leaves the target as it was. Meshes of 2^31 points or more
// are refused.
void ExtractBoundaryLoops(vtkPolyData *mesh, vtkPolyData *target);
bool HasBoundary(vtkPolyData *mesh);
// The boundary loops as vertex-id lists (closed ones repeating their first id).
std::vector<std::vector<vtkIdType>> FindBoundaryVertexLoops(vtkPolyData *mesh);
// Writes vertex-id lists of mesh as polylines into target (see xPolyData::LoopsToPolylines).
void WriteLoopsAsPolylines(vtkPolyData *mesh, const std::vector<std::vector<vtkIdType>> &loops, vtkPolyData *target);

// ---- Bands between two curves (float vtkPoints in order, same direction)
// Pairs points by nearness (window of 50); true when a has more points than b.
bool StitchPolylines(vtkPoints *a, vtkPoints *b, vtkPolyData *target, bool closed);
// Equal point counts; rows bands of 2 triangles per column.
void LoftPolylines(vtkPoints *a, vtkPoints *b, vtkPolyData *target, bool closed, int rows);

// ---- Closest vertices (every mesh point takes part; preconditions failing leave the output)
void FindClosestVertexIds(vtkPolyData *mesh, vtkPoints *queries, vtkIdList *ids);
void FindClosestVertexIdsVector(vtkPolyData *mesh, vtkPoints *queries, std::vector<vtkIdType> &ids);
void FindClosestVertexIdsToBuffer(vtkPolyData *mesh, vtkPoints *queries, vtkIdType *ids);

// ---- Box clipping and triangle arrays
void ClipByBox(vtkPolyData *input, vtkPolyData *output, const double bounds[6], bool inside);
void ClipToBoxAroundMesh(vtkPolyData *reference, vtkPolyData *clipped, vtkTransform *transform, const double *margin);
void RemoveUnusedPoints(vtkPolyData *mesh);
void OffsetPolygonIds(vtkPolyData *mesh, vtkIdType offset);
void CopyTriangleCells(vtkCellArray *source, vtkCellArray *target);
void ConcatenateTriangleCells(const std::vector<vtkPolyData *> &meshes, vtkIdTypeArray *target);

// ---- Planar fills
// Fills the closed outline through points (in order, the first not repeated) by ear
// clipping on x and y; the triangles use the points themselves and wind like the outline.
// Fewer than 3 points, or no triangle, leave output as it was.
void FillPolygonXY(vtkPoints *points, vtkPolyData *output);

// ---- Polylines and rings
void MakePolylineFromPoints(vtkPolyData *mesh, bool closed);
void ChainLineCells(vtkPolyData *mesh);
void TrianglesBetweenRings(vtkPolyData *mesh, vtkIdType n);
void OrderMeshPairByExtent(vtkPolyData *a, vtkPolyData *b, int axis, bool byMaximum);
// Index of the two-point line nearest to point (mean of the end distances), or -1.
vtkIdType ClosestSegmentToPoint(vtkPolyData *segments, const float point[3], float *distance);

// ---- Other helpers of the mesh library
void MakeBoxMesh(vtkPolyData *mesh, const double bounds[6]);
void MakeBoxMesh(vtkPolyData *mesh, const float bounds[6]);
// Welds points with identical coordinates (representatives numbered in order of first
// appearance) and drops triangles that become degenerate; the target (which may be the
// source) gets only points and triangles. A source whose triangles all degenerate is
// copied unchanged.
void MergeCoincidentPoints(vtkPolyData *source, vtkPolyData *target);
void MergeCoincidentPointsInPlace(vtkPolyData *mesh);
void MergeCoincidentPoints(vtkPolyData *mesh);

// Neighbourhood lists
void xResizeToPointCount(std::vector<std::vector<vtkIdType>> &lists, vtkPolyData *mesh);
void ComputePointRings(std::vector<std::vector<vtkIdType>> &lists, vtkPolyData *mesh, const xPointCellLinks *links,
                       int rings);
void GetVertexNeighbors(vtkPolyData *mesh, const xPointCellLinks *links, vtkIdType vertex,
                        std::vector<vtkIdType> &list);
void GetTriangleNeighbors(vtkPolyData *mesh, const xPointCellLinks *links, vtkIdType triangle,
                          std::vector<vtkIdType> &list);

// (current - previous) + (next - current), normalised unless zero; returns its length
float PolylineTangent(const float previous[3], const float current[3], const float next[3], float tangent[3]);
