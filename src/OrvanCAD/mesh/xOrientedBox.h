// Frames of meshes: the oriented bounding box of a mesh or point set and the transform
// into its frame, rotations built from axes, re-basing a mesh on a transform, the mean
// frame of several placed meshes and segment intersections through an oriented-box tree.
//
// Transforms are caller-owned and appended to in post-multiply mode. Early returns leave
// every output untouched. Thread-safe on distinct arguments.
#pragma once

#include <variant>
#include <vector>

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

// Appends the rotation taking (0, 0, 1) onto zTarget, then the one taking the turned x
// axis onto xTarget (about zTarget when the two are opposite). No reset, no translation.
void RotateFrameToAxes(vtkTransform *transform, const double zTarget[3], const double xTarget[3]);

// Moves the mesh into the local frame of the transform's rotation with its placed bounds
// centred at the origin, and replaces the transform by rotation-then-translation that
// places the mesh exactly where the old transform placed it. centre receives the centre
// of the mesh's new bounds (about the origin). A null or empty mesh changes nothing.
void RebaseMeshOnTransform(vtkPolyData *mesh, double centre[3], vtkTransform *transform);

// Appends to output the mean frame of the placed meshes: the rotation taking x and z onto
// the normalised sums of the transforms' x and z axes, then a translation to the mean of
// the transformed bounds centres (single precision). The call takes over both vectors
// (their entries are released, null entries allowed); vectors that are empty or differ
// in length leave output untouched.
void MeanFrameOfMeshes(std::vector<vtkPolyData *> &meshes, std::vector<vtkTransform *> &transforms,
                       vtkTransform *output);

// The intersections of the segment start-end with the mesh, found with a vtkOBBTree,
// replace the points of out.
void IntersectSegmentWithMesh(vtkPolyData *mesh, const double start[3], const double end[3], vtkPoints *out);
