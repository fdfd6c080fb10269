// The boundary condition of a reconstruction variant. The parameter record speaks of
// boundaryType 1 (free), 2 (Dirichlet), 3 (Neumann); the B-spline routines use the code
// PoissonBoundary = boundaryType - 1.
//
// Free: basis functions are cut off at 0 and 1. Dirichlet: mirror images about both ends
// are subtracted (functions vanish at the ends). Neumann: mirror images are added
// (functions have zero slope at the ends).
#pragma once

#include <string>

namespace poisson {

enum class PoissonBoundary { Free = 0, Dirichlet = 1, Neumann = 2 };

// boundaryType 1..3 to the code; anything else throws xPoissonError.
PoissonBoundary BoundaryFromType(int boundaryType);
int BoundaryTypeOf(PoissonBoundary boundary);
// "free", "Dirichlet" or "Neumann".
std::string BoundaryName(PoissonBoundary boundary);

} // namespace poisson
