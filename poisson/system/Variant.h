// One reconstruction variant: the B-spline degree of the implicit function (1 to 4) and
// the boundary condition. The normal field always uses degree 2 with the same boundary.
#pragma once

#include "poisson/bspline/BSplineFamily.h"

namespace poisson {

struct Variant {
    int degree = 2;
    PoissonBoundary boundary = PoissonBoundary::Neumann;

    // boundaryType 1..3 and degree 1..4; anything else throws xPoissonError.
    static Variant Of(int degree, int boundaryType);

    BSplineFamily Family() const { return BSplineFamily::Of(degree, boundary); }
    BSplineFamily NormalFamily() const { return BSplineFamily::Of(2, boundary); }
    // Margin levels stop when CubeStart(0) >= a and CubeStart(0) + b <= 2^cubeDepth.
    int MarginA() const { return degree == 4 ? 2 : 1; }
    int MarginB() const { return degree <= 2 ? 2 : 3; }
    // The band refined to the uniform depth: local offsets lo .. 2^d + hiDelta.
    int RefineLo() const { return degree == 4 ? -2 : -1; }
    int RefineHiDelta() const { return degree <= 2 ? 0 : 1; }
    // Radius of the neighbourhood activated around nodes with active children.
    int DilationRadius() const { return degree <= 2 ? 2 : degree; }
};

} // namespace poisson
