// Squared distances from a point to a triangle and to a segment, with the nearest point,
// in double precision. The triangle case classifies the point by the barycentric weights
// of its projection and the parameters of its projections onto the edge lines.
//
// Thread safety: pure functions (the degenerate-triangle message goes through the
// serialised diagnostic sink).
#pragma once

// -1 for a degenerate triangle (|AB x AC|^2 below the smallest normal float) unless
// ignoreDegenerate, which measures against the longest edge instead; nearest is written
// unless -1 is returned.
double distPointTriangleSquared(const double p[3], const double a[3], const double b[3], const double c[3],
                                double nearest[3], bool ignoreDegenerate);
// nearest may be null.
double distPointSegmentSquared(const double p[3], const double s[3], const double t[3], double nearest[3] = nullptr);
