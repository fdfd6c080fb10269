// The oriented bounding box of a mesh or point set and the transform into its frame.
//
// Thread-safe on distinct arguments.
#pragma once

#include <variant>

class vtkPoints;
class vtkPolyData;
class vtkTransform;

// A mesh (alternative 0) or a bare point set (alternative 1).
using BoxSource = std::variant<vtkPolyData *, vtkPoints *>;

// Computes the oriented box of the source with vtkOBBTree (from the mesh's cells when
// useTriangles is set, else from the points), and appends to the transform, in
// post-multiply mode, the change from the box frame to world coordinates (z along the
// longest edge, x and y along the shorter two in the order that makes the frame
// right-handed, origin at the box corner), then inverts the whole transform: a transform
// that held no change maps world coordinates into the box frame. bounds receives (-margin, edge + margin)
// per axis. A source without points, or a mesh without polygons when useTriangles is
// set, touches neither the transform nor the bounds.
void OrientedBoxTransform(const BoxSource &source, vtkTransform *transform, double bounds[6], double margin,
                          bool useTriangles);
