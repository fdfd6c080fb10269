// Checks of reconstructed surfaces: triangles read back from the output container, and
// the watertightness, genus and orientation measures the tests compare.
#pragma once

#include "poisson/surface/CoredMeshData.h"

#include <array>
#include <vector>

namespace poisson_test {

struct TriangleSurface {
    std::vector<std::array<float, 3>> points;
    std::vector<std::array<int, 3>> triangles;
};

// Every polygon of the container must be a triangle (fails the test otherwise).
TriangleSurface ReadTriangles(poisson::CoredMeshData &mesh);

struct SurfaceTopology {
    bool closed = false;     // every directed edge once, its reverse once
    int components = 0;      // connected through shared vertices
    int euler = 0;           // used vertices - edges + triangles
    double signedVolume = 0; // positive when the triangles face outwards
};
SurfaceTopology Topology(const TriangleSurface &surface);

} // namespace poisson_test
