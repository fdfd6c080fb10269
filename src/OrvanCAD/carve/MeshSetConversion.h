// Conversions between triangle meshes and the booleans' mesh sets.
//
// PolyDataToMeshSet turns a triangle mesh (float or double points) into a mesh set
// whose faces carry their planes and whose half-edges are paired into connected meshes;
// it throws carve::exception for a cell that is not a triangle, a point id outside the
// points or a coordinate that is not finite. MeshSetToPolyData writes a mesh set of
// triangles back as points and triangles and consumes the mesh set (each vertex's x then
// holds its output index). CurvesToPolyData writes intersection curves as polylines.
// The per-point and per-face loops run in parallel; two conversions share nothing.
#pragma once

#include "csg.h"
#include "mesh.h"

#include <memory>

class vtkPolyData;

// Null when the mesh has no points or no polygons.
std::shared_ptr<carve::mesh::MeshSet<3>> PolyDataToMeshSet(vtkPolyData *mesh);

// Replaces the target's points and triangles and clears its other cells and attribute
// data. Throws carve::exception (target and mesh set untouched) for a face that is not a
// triangle.
void MeshSetToPolyData(carve::mesh::MeshSet<3> &meshSet, vtkPolyData *target);

// Replaces the target's points and line cells, one polyline per curve (a closed curve
// ends on its own first point id), then merges coincident points. Nothing happens for a
// null target or an empty list.
void CurvesToPolyData(const carve::csg::IntersectionCurveList &curves, vtkPolyData *target);
