// Ear-clipping triangulation of planar polygons with holes.
//
// Algorithm: each ring becomes a circular list of vertices (the outline counter-clockwise,
// the holes clockwise, repeated consecutive points dropped). Holes are joined to the
// outline, from the leftmost hole on, by a bridge from each hole's leftmost vertex to a
// visible outline vertex found by a ray cast to the left. Ears are then cut off the one
// list; beyond 80 vertices the ear test visits only the vertices whose Morton code lies in
// the candidate triangle's box. When a full turn finds no ear, the list is cleaned of
// collinear and repeated points, then local self-crossings are cut off, and last the
// list is split along a valid diagonal and each part triangulated on its own. Degenerate
// or self-crossing rings end with fewer (or no) triangles; the work is bounded, the run
// never hangs.
//
// Thread safety: stateless; calls on distinct data may run at the same time.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

using xEarcutRing = std::vector<std::array<double, 2>>;

// rings[0] is the outline, the others its holes; each ring lists its points in order
// without repeating the first. Returns three indices per triangle into the concatenated
// rings; the triangles wind like the outline as given.
std::vector<std::int64_t> Earcut(const std::vector<xEarcutRing> &rings);
