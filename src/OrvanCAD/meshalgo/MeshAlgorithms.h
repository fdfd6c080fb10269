// Mesh copying, cleaning, appending, measures and neighbourhoods used by the mesh
// library and the CAD tools. Functions take caller-created outputs and do nothing for
// null arguments or for a source that is its own target (except cleaning, which may
// work in place). Measures run parallel chunk reductions merged under an
// xThreadIndexMap, one chunk at a time.
#pragma once

#include <vtkType.h>

#include <QString>

#include <vector>

class vtkPolyData;
class vtkPointSet;
class vtkTransform;
class xPointCellLinks;

// Copying, cleaning and appending
void CopyPolyData(vtkPolyData *source, vtkPolyData *target, bool linesMode, bool copyAttributes);
void CopyMesh(vtkPointSet *source, vtkPolyData *target, bool linesMode, bool copyAttributes);
void CopyLines(vtkPolyData *source, vtkPolyData *target);
void CleanPolyData(vtkPolyData *source, vtkPolyData *target, bool linesMode, bool copyAttributes, bool showProgress,
                   const QString &caption);
void CleanMesh(vtkPointSet *source, vtkPolyData *target, bool linesMode, bool copyAttributes, bool showProgress,
               const QString &caption);
// CleanPolyData with the static cleaner (relative tolerance 1e-6); source and target may
// be the same mesh.
void StaticCleanPolyData(vtkPolyData *source, vtkPolyData *target, bool linesMode, bool copyAttributes,
                         bool showProgress, const QString &caption);
void AppendMeshes(std::vector<vtkPolyData *> meshes, vtkPolyData *target, bool linesMode, bool noClean,
                  bool copyAttributes, bool staticClean);
template <class T>
void AppendMeshes(const std::vector<T *> &meshes, vtkPolyData *target, bool linesMode, bool noClean,
                  bool copyAttributes, bool staticClean)
{
    AppendMeshes(std::vector<vtkPolyData *>(meshes.begin(), meshes.end()), target, linesMode, noClean, copyAttributes,
                 staticClean);
}
void TransformMesh(vtkPolyData *mesh, vtkTransform *transform, bool inverse);
// Replaces the mesh by the closed triangulated surface of the axis-aligned box with the
// given bounds (x-min, x-max, y-min, y-max, z-min, z-max).
void MakeBoxMesh(vtkPolyData *mesh, const double bounds[6]);
void MakeBoxMesh(vtkPolyData *mesh, const float bounds[6]);
void SetPolylineFromPoints(vtkPolyData *mesh, bool closed);

// Measures and queries
float AverageEdgeLength(vtkPolyData *mesh, bool uniqueEdges);
double ComputeSurfaceArea(vtkPolyData *mesh);
vtkIdType FindClosestSegment(vtkPolyData *segments, const float *point, float *distance);
void ExtractBoundaryLoops(vtkPolyData *mesh, vtkPolyData *output);

// Operations
void UnionMeshes(std::vector<vtkPolyData *> meshes, vtkPolyData *target, bool showProgress, const QString &caption);
template <class T>
void UnionMeshes(const std::vector<T *> &meshes, vtkPolyData *target, bool showProgress, const QString &caption)
{
    UnionMeshes(std::vector<vtkPolyData *>(meshes.begin(), meshes.end()), target, showProgress, caption);
}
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
