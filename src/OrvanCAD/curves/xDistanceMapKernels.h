// The arithmetic of the GPU distance map's kernels, shared by the device code and the
// processor (which runs the same kernels for checking): the distance from a voxel centre to a
// triangle, the crossing of a lattice line parallel to x with a triangle (with the tie rule that
// counts a crossing of a closed surface once), one step of the directional sweeps and the sign
// from the crossing parity. All in single precision, in voxel units where noted.
//
// Thread safety: pure functions.
#pragma once

#include <cmath>

#if defined(__CUDACC__)
#define PRAXOLITE_HOST_DEVICE __host__ __device__
#else
#define PRAXOLITE_HOST_DEVICE
#endif

namespace distance_kernels {

PRAXOLITE_HOST_DEVICE inline float Dot3(const float a[3], const float b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Squared distance from p to the segment a-b (the projection clamped to the segment).
PRAXOLITE_HOST_DEVICE inline float SegmentDistance2(const float p[3], const float a[3], const float b[3])
{
    const float ab[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float ap[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
    const float length2 = Dot3(ab, ab);
    float t = length2 > 0.0f ? Dot3(ap, ab) / length2 : 0.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    const float d[3] = {ap[0] - t * ab[0], ap[1] - t * ab[1], ap[2] - t * ab[2]};
    return Dot3(d, d);
}

// Distance from p to the nearest point of triangle (a, b, c): the projection onto the plane when
// its barycentric coordinates are all at least 0, else the nearest point of the edges.
PRAXOLITE_HOST_DEVICE inline float TriangleDistance(const float p[3], const float a[3], const float b[3],
                                                    const float c[3])
{
    const float e0[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float e1[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const float ap[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
    const float d00 = Dot3(e0, e0), d01 = Dot3(e0, e1), d11 = Dot3(e1, e1);
    const float d20 = Dot3(ap, e0), d21 = Dot3(ap, e1);
    float det = d00 * d11 - d01 * d01;
    // A triangle too thin for the solve in single precision (collinear corners among them) is
    // measured by its edges alone; the clamp keeps the division finite.
    const bool degenerate = !(det > 1e-6f * d00 * d11);
    det = det < 1e-30f ? 1e-30f : det;
    const float v = (d11 * d20 - d01 * d21) / det; // weight of b
    const float w = (d00 * d21 - d01 * d20) / det; // weight of c
    const float u = 1.0f - v - w;                  // weight of a
    if (!degenerate && u >= 0.0f && v >= 0.0f && w >= 0.0f) {
        const float q[3] = {a[0] + v * e0[0] + w * e1[0], a[1] + v * e0[1] + w * e1[1], a[2] + v * e0[2] + w * e1[2]};
        const float d[3] = {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
        return std::sqrt(Dot3(d, d));
    }
    // Outside: the nearest point lies on the boundary.
    float best = SegmentDistance2(p, b, c);
    const float toCa = SegmentDistance2(p, c, a), toAb = SegmentDistance2(p, a, b);
    best = toCa < best ? toCa : best;
    best = toAb < best ? toAb : best;
    return std::sqrt(best);
}

// Whether the edge (dy, dz) of a counter-clockwise triangle owns the lattice points on it: of an
// edge and its reverse exactly one does, so two triangles on either side of a shared edge never
// both count a line through it, and a line through a shared vertex is counted by one triangle of
// the fan.
PRAXOLITE_HOST_DEVICE inline bool OwnsEdge(float dy, float dz)
{
    return dz > 0.0f || (dz == 0.0f && dy < 0.0f);
}

// Whether the line parallel to x through (y, z) meets triangle (a, b, c) (voxel units), and at
// which x. A triangle seen edge-on meets no line.
PRAXOLITE_HOST_DEVICE inline bool CrossingAlongX(float y, float z, const float a[3], const float b[3],
                                                 const float c[3], float &x)
{
    // Edge functions in double: the products of float differences are exact, so the signs and
    // the zero cases of the tie rule are decided without rounding.
    const double area = (double(b[1]) - a[1]) * (double(c[2]) - a[2]) - (double(b[2]) - a[2]) * (double(c[1]) - a[1]);
    if (area == 0.0)
        return false;
    const float *p0 = a, *p1 = area > 0.0 ? b : c, *p2 = area > 0.0 ? c : b;
    const auto edge = [y, z](const float *from, const float *to) {
        return (double(to[1]) - from[1]) * (double(z) - from[2]) - (double(to[2]) - from[2]) * (double(y) - from[1]);
    };
    const double w0 = edge(p1, p2), w1 = edge(p2, p0), w2 = edge(p0, p1);
    const auto inside = [](double w, const float *from, const float *to) {
        return w > 0.0 || (w == 0.0 && OwnsEdge(to[1] - from[1], to[2] - from[2]));
    };
    if (!inside(w0, p1, p2) || !inside(w1, p2, p0) || !inside(w2, p0, p1))
        return false;
    const double sum = w0 + w1 + w2;
    x = static_cast<float>((w0 * p0[0] + w1 * p1[0] + w2 * p2[0]) / sum);
    return true;
}

// The voxel along x whose crossing count a crossing at x raises: ceil(x), 0 below the grid, -1
// (none) at or beyond nx.
PRAXOLITE_HOST_DEVICE inline int CrossingVoxel(float x, int nx)
{
    const float up = std::ceil(x);
    if (up >= static_cast<float>(nx))
        return -1;
    return up < 0.0f ? 0 : static_cast<int>(up);
}

// One sweep comparison: a voxel whose neighbour knows a nearest triangle takes that triangle
// when it lies nearer (candidate is the exact distance from the voxel to it).
PRAXOLITE_HOST_DEVICE inline bool SweepStep(float &distance, int &nearest, int neighbourNearest, float candidate)
{
    if (neighbourNearest < 0 || !(candidate < distance))
        return false;
    distance = candidate;
    nearest = neighbourNearest;
    return true;
}

// The written value: negative for a signed result when the running crossing count is odd.
PRAXOLITE_HOST_DEVICE inline float SignedValue(float distance, int runningCrossings, bool signedDistance)
{
    return signedDistance && (runningCrossings & 1) ? -distance : distance;
}

} // namespace distance_kernels
