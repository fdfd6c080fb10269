// Shared names of the reconstruction tests (one unity batch may hold several test files).
#pragma once

#include "poisson/bspline/PoissonBoundary.h"

namespace poisson_test {

inline constexpr poisson::PoissonBoundary F = poisson::PoissonBoundary::Free;
inline constexpr poisson::PoissonBoundary Dn = poisson::PoissonBoundary::Dirichlet;
inline constexpr poisson::PoissonBoundary N = poisson::PoissonBoundary::Neumann;
inline constexpr poisson::PoissonBoundary kBoundaries[] = {F, Dn, N};

} // namespace poisson_test
