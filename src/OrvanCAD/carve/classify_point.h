// Point containment against a mesh set by ray casting.
//
// A point on a face (within the tolerance of its plane and not outside its outline) is
// LOCATION_ON. Otherwise a ray of random direction is cast and its crossings with the
// faces of closed meshes are counted per mesh; a ray that grazes a plane or meets an
// edge or vertex is discarded and another direction drawn. The nearest mesh whose count
// is decided answers inside or outside. Open meshes never vote.
//
// Reads the mesh set and its tree only. The directions come from a per-thread generator
// (std::mt19937), which tests may seed or replace.
#pragma once

#include "face_box_tree.h"
#include "geom.h"
#include "mesh.h"

#include <cstdint>
#include <functional>

namespace carve::mesh {

// LOCATION_OUTSIDE, LOCATION_ON or LOCATION_INSIDE. hitFace, when given, receives the
// face the point lies on (or null). Throws carve::exception when 1000 directions in a
// row were discarded.
PointLocation classifyPointInMeshSet(const MeshSet<3> &meshSet, const csg::FaceBoxTree *root, const Vector3 &point,
                                     const Face **hitFace = nullptr);

// The calling thread's direction source: integers 0 .. 32767. An empty function
// restores the thread's mt19937.
using RayDirectionSource = std::function<int()>;
void setRayDirectionSource(RayDirectionSource source);
void seedRayDirections(uint32_t seed);

constexpr int maximumRayAttempts = 1000;

} // namespace carve::mesh
