// Shared steps of the free mesh operations: float copies of points and triangles, the
// emptying of targets and the usability tests.
#pragma once

#include <vtkSmartPointer.h>
#include <vtkType.h>

#include <cstdint>

class vtkCellArray;
class vtkPoints;
class vtkPolyData;

namespace mesh_targets {

// New float points with the source's coordinates (narrowed from other types).
vtkSmartPointer<vtkPoints> FloatCopy(vtkPoints *source);
// A flat copy of a polygon cell array (triangles or any other polygons).
vtkSmartPointer<vtkCellArray> TriangleCopy(vtkCellArray *source);
// Cells emptied, point and cell data arrays kept with zero tuples, normals removed.
void EmptyKeepingArrays(vtkPolyData *target);
// Point and cell data initialised (every array removed), normals removed.
void ResetAttributes(vtkPolyData *mesh);
// Initialised, with fresh empty float points and an empty polygon array (null: nothing).
void MakeEmpty(vtkPolyData *mesh);
// Reset (cells emptied) and ResetAttributes.
void ResetMesh(vtkPolyData *mesh);
bool HasPolys(vtkPolyData *mesh);
bool HasLines(vtkPolyData *mesh);
// The float coordinates, or null for other point types or no points.
const float *FloatPoints(vtkPolyData *mesh);
// Exchanges the coordinates (and counts) of two point sets.
void SwapPointCoordinates(vtkPoints *a, vtkPoints *b);
// points and triangles given as index triples (count triangles) become target's points
// and polygons through BuildPolyDataFromIds; nothing for no triangle.
void BuildFromTriangleIndices(vtkPoints *points, const std::int64_t *indices, vtkIdType count, vtkPolyData *target);

} // namespace mesh_targets
