// xDelaunay2D: Delaunay triangulation of a planar point set (no constraint edges; the
// convex hull of the points is triangulated) by a radial sweep hull.
//
// A seed triangle near the centre of the points starts the hull; the other points are
// added in order of distance from the seed's circumcentre, each joined to the hull edges
// it sees (found through a hash of hull points by pseudo-angle about the circumcentre),
// and every new triangle is legalised by edge flips with an explicit stack. Arithmetic is
// in doubles; points closer than the double epsilon on both axes count as one.
//
// Results: Triangles holds three point indices per triangle, every triangle clockwise with
// the y axis up; entry e is also the half-edge from that point to the next of its
// triangle, and HalfEdges[e] its twin (Invalid on the hull). Exact and near duplicates are
// used once; the later copies appear in no triangle.
//
// Failures throw std::runtime_error: "not triangulation" for fewer than three points or
// when all points are collinear or coincide.
//
// Thread safety: one object per call; the object refers to the caller's coordinates, which
// must outlive it. The sort runs in parallel from 5000 points with the same order as the
// serial one.
#pragma once

#include <cstdint>
#include <vector>

class xDelaunay2D
{
public:
    static constexpr std::uint64_t Invalid = ~std::uint64_t(0);

    // coordinates: x0, y0, x1, y1, ...
    explicit xDelaunay2D(const std::vector<double> &coordinates);

    const std::vector<double> &coordinates;
    std::vector<std::uint64_t> triangles;
    std::vector<std::uint64_t> halfEdges;
    std::vector<std::uint64_t> hullPrevious;
    std::vector<std::uint64_t> hullNext;
    std::vector<std::uint64_t> hullTriangle;
    std::uint64_t hullStart = Invalid;

    // Makes half-edges a and b twins (b may be Invalid); a beyond the end throws
    // "Cannot link edge".
    void Link(std::uint64_t a, std::uint64_t b);
    // Restores the Delaunay condition across half-edge a; a half-edge of the last triangle
    // examined.
    std::uint64_t Legalize(std::uint64_t a);
    std::uint64_t HashKey(double x, double y) const;
    bool CompareByDistance(std::uint64_t i, std::uint64_t j) const;

private:
    std::uint64_t AddTriangle(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t ta, std::uint64_t tb,
                              std::uint64_t tc);
    double X(std::uint64_t i) const { return coordinates[2 * i]; }
    double Y(std::uint64_t i) const { return coordinates[2 * i + 1]; }

    std::vector<std::uint64_t> edgeHash;
    double centerX = 0.0, centerY = 0.0;
    std::uint64_t hashSize = 0;
    std::vector<std::uint64_t> edgeStack;
};
