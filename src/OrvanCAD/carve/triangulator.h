// Ear-clipping triangulation of one planar face loop.
//
// The loop is projected to 2D with the face's projector (counter-clockwise, interior on
// the left). Ears are clipped best first from a max-heap of scores; after a clip the
// better of the two new neighbouring ears is clipped at once while it is good and
// empty. When no ear can be clipped, zero-length edges and spikes are dropped and the
// loop is split along an inside diagonal into two loops that are clipped in turn. All
// arithmetic is in double precision; the triangles are final as emitted.
//
// Calls share nothing and may run on many threads at once.
#pragma once

#include "geom.h"

#include <cstdint>
#include <vector>

namespace carve::mesh {
struct Vertex;
using Projector = Vector2 (*)(const Vector3 &);
} // namespace carve::mesh

namespace carve::triangulate {

struct TriangleIndices
{
    std::uint32_t a = 0, b = 0, c = 0;

    bool operator==(const TriangleIndices &o) const { return a == o.a && b == o.b && c == o.c; }
};

// Fills `triangles` (cleared first) with index triples into `vertices`. Returns false
// when a part of the loop with non-zero area stayed uncovered (no ear and no diagonal
// could be found); a rest made only of coincident points counts as covered.
bool triangulatePolygon(const std::vector<mesh::Vertex *> &vertices, mesh::Projector projector,
                        std::vector<TriangleIndices> &triangles);

// The same on points already in the plane.
bool triangulatePolygon2D(const std::vector<Vector2> &points, std::vector<TriangleIndices> &triangles);

} // namespace carve::triangulate
