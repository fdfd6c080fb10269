// Concave outline of a planar point set, dug out of its convex hull.
//
// Each outline edge is replaced by two edges through the nearest unused point when that
// point lies within (edge length / concavity) of the edge, strictly nearer to it than to
// both neighbour edges, the new edges cross no outline edge, and the edge is not shorter
// than lengthThreshold. Unused points and outline edges are indexed by xRTree2D; edges are
// worked in first-in first-out order. Doubles throughout.
//
// Single-threaded and re-entrant.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

using xPoint2D = std::array<double, 2>;

// hullIndices: the convex hull as indices into points, in either direction (the result
// keeps it). The result is the outline in ring order; hull indices as many as the points
// return the points in hull order, an empty hull an empty outline.
std::vector<xPoint2D> ConcaveHull2D(const std::vector<xPoint2D> &points, const std::vector<std::uint64_t> &hullIndices,
                                    double concavity, double lengthThreshold);

// Squared distance between the segments p0-p1 and q0-q1.
double SegmentSegmentDistance2(const xPoint2D &p0, const xPoint2D &p1, const xPoint2D &q0, const xPoint2D &q1);
