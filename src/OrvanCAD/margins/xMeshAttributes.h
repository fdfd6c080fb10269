// Per-point and per-cell attributes of a mesh computed through its point-to-cell links.
#pragma once

class vtkPolyData;

// Builds the mesh's point-to-cell links and sets its float point and cell normals (three
// components, one tuple per point or cell) from them. Nothing for a mesh without points
// or cells.
void xComputeMeshAttributesWithLinks(vtkPolyData *mesh);
