// Merging a face loop and its holes into one loop: each hole is joined by a bridge (a
// pair of coincident edges out to the hole and back) to the loop merged so far.
//
// Holes are taken in order along the axis of their joint extent (x when wider than
// tall, else y); each is attached at its lowest vertex on that axis to the nearest
// merged vertex on the low side whose corner opens towards it and whose bridge crosses
// no merged edge. All functions are pure and re-entrant.
#pragma once

#include "geom.h"

#include <cstdint>
#include <vector>

namespace carve {

// The corner v (following neighbour n, preceding neighbour p) opens towards d: d lies in
// the angle the corner turns towards the loop's interior. A straight corner counts as
// reflex when n is lexicographically below p, as convex otherwise.
bool insideCornerAngle(const Vector2 &n, const Vector2 &v, const Vector2 &p, const Vector2 &d);

namespace triangulate {

struct LoopVertexRef
{
    std::uint64_t loop = 0;
    std::uint64_t vertex = 0;

    bool operator==(const LoopVertexRef &o) const { return loop == o.loop && vertex == o.vertex; }
};

using Loop2D = std::vector<Vector2>;

// Loop 0 is the outer loop, loops 1..k its holes (each with at least one point). The
// result names every input point by (loop, vertex) in merged order: outer size plus
// hole size + 2 per hole entries. Throws carve::exception when a hole has no clear
// attachment.
std::vector<LoopVertexRef> bridgeHolesIntoLoop(const std::vector<Loop2D> &loops);

// Whether a bridge from the merged entry at position j to the point e is allowed.
bool bridgeIsClear(const std::vector<Loop2D> &loops, const std::vector<LoopVertexRef> &merged, std::size_t j,
                   const Vector2 &e);

// Inserts after position j the hole's vertices from anchor once around back to anchor,
// then a copy of the entry at j.
void spliceHole(std::vector<LoopVertexRef> &merged, std::size_t j, std::uint64_t hole, std::uint64_t anchor,
                std::uint64_t size);

} // namespace triangulate
} // namespace carve
