// Point-in-triangle test in a plane with a fixed tie-break on the edges.
//
// Thread-safe; no state.
#pragma once

// True when p belongs to the triangle c0 c1 c2. The edge values e0 = cross(c2 - p, c1 - p),
// e1 = cross(c0 - p, c2 - p) and e2 = cross(c1 - p, c0 - p) must all have the sign of
// e0; a zero value takes its sign from the order of the edge's end points (second
// coordinate, then first), so a point on an edge shared by two triangles of one
// orientation belongs to exactly one of them. When true, w0, w1 and w2 are the
// normalised barycentric weights of c0, c1 and c2.
bool PointInTriangle2D(const double p[2], const double c0[2], const double c1[2], const double c2[2], double &w0,
                       double &w1, double &w2);
