// Cuts two triangle meshes down to the triangles that may touch a triangle of the other.
//
// A uniform grid of about as many cells as both meshes have triangles is laid over the
// overlap of the two meshes' bounds. The cells met by the second mesh's triangle boxes
// are marked; a first-mesh triangle is kept when its box meets a marked cell, and then
// marks a second grid; a second-mesh triangle is kept when its box meets a cell of that
// second grid. Every box is grown by a small margin first. Two triangles whose grown boxes
// meet always share a cell (the cell ranges come from one monotone mapping), so no pair
// that touches is lost; a kept triangle that touches nothing only costs the exact test
// that follows. Kept triangles stay in their order and get their own float points in order
// of first use, with the coordinates unchanged.
//
// Runs on the calling thread; reads its inputs only, so distinct outputs may be filled
// from several threads.
#pragma once

class vtkPolyData;

// Returns false, leaving the outputs untouched, when either mesh is not a triangle mesh
// with float points and valid point ids; otherwise fills both outputs (points and
// triangles only; empty when nothing can touch) and returns true. The outputs must be
// distinct from the inputs.
bool CullToTouchingTriangles(vtkPolyData *first, vtkPolyData *second, vtkPolyData *firstNear,
                             vtkPolyData *secondNear);
