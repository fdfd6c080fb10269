// Shared names and fixtures of the reconstruction tests (one unity batch may hold several
// test files).
#pragma once

#include "poisson/bspline/BSplineFamily.h"
#include "poisson/bspline/PoissonBoundary.h"
#include "poisson/octree/Octree.h"
#include "poisson/system/Variant.h"

#include <memory>
#include <vector>

namespace poisson_test {

inline constexpr poisson::PoissonBoundary F = poisson::PoissonBoundary::Free;
inline constexpr poisson::PoissonBoundary Dn = poisson::PoissonBoundary::Dirichlet;
inline constexpr poisson::PoissonBoundary N = poisson::PoissonBoundary::Neumann;
inline constexpr poisson::PoissonBoundary kBoundaries[] = {F, Dn, N};

// The twelve variants, degree-major.
std::vector<poisson::Variant> AllVariants();

// Integral over [0, 1] of the i-th derivative of function (d1, o1) of f1 times the j-th
// derivative of (d2, o2) of f2, by 5-point Gauss-Legendre quadrature on every element of
// the finer depth, from the functions' polynomial pieces.
double QuadratureIntegral(const poisson::BSplineFamily &f1, int d1, int o1, int i, const poisson::BSplineFamily &f2,
                          int d2, int o2, int j);

// Value (or derivative) of the one-dimensional function (d, o) of a family at y.
double FunctionValue(const poisson::BSplineFamily &family, int d, int o, double y, int derivative = 0);

// A tree whose unit cube is refined everywhere to `depth`, prepared as the system tree of
// the variant with full depth `depth` (so every node down to it is active).
std::unique_ptr<poisson::Octree> CompleteSystemTree(const poisson::Variant &variant, int depth, int threads = 1);

} // namespace poisson_test
