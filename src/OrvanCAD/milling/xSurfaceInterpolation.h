// The interpolation curves of the lofts between two point rails: xFlatSurfaceInterpolation
// joins T_i to S_j by the straight chord; xMillingToolInterpolation leaves T_i along the
// direction and arrives at S_j perpendicular to it (start + (1 - cos(t pi/2)) across +
// sin(t pi/2) along, a quarter ellipse), or takes the chord when the along part is shorter
// than 1.1920929e-7.
//
// Thread safety: as xInterpolation (one thread at a time per curve).
#pragma once

#include "OrvanCAD/milling/xInterpolation.h"


class xFlatSurfaceInterpolation : public xInterpolation
{
public:
    // Joins point i of rail t (nt points, xyz floats) to point j of rail s (ns points).
    xFlatSurfaceInterpolation(const float *t, long long i, long long nt, const float *s, long long j, long long ns,
                              const float direction[3]);

protected:
    void Shape(float t) override;
};

class xMillingToolInterpolation : public xFlatSurfaceInterpolation
{
public:
    using xFlatSurfaceInterpolation::xFlatSurfaceInterpolation;

protected:
    void Shape(float t) override;
};

// Adds the elements of one strip of n segments between two neighbouring profiles to the
// running totals: one triangle per segment and a second one except in segment 1 (with
// skipFirst) or in segment n (without); every triangle has its own three points. A strip
// adds 2n - 1 triangles and 6n - 3 points.
void xCountStripElements(long long &pointTotal, long long &triangleTotal, bool skipFirst, long long n);
