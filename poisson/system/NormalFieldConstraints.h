// The right-hand side of the system from the normal field: for every function node phi
// (the variant's B-splines) the sum over the normal-field nodes psi (degree-2 B-splines
// with a vector n) of n . v(psi, phi), with
//   v_x = gradientWeight * int psi dphi/dx
//       + laplacianWeight * int dpsi/dx Laplacian(phi)   (and y, z alike),
// each integral a product of one-dimensional table integrals. Pairs are gathered in three
// routes: equal depths, psi finer than phi (scattered one depth up, then restricted to all
// coarser depths), psi coarser than phi (the normal field prolonged down, then one depth
// to the next). Nodes away from the unit cube's boundary read precomputed stencils.
//
// Parallel passes over one depth at a time with the tree's thread count; the only shared
// writes are the atomic float additions of the fine-to-coarse scatter, so sums depend on
// the thread count in their last bits (bit-exact with one thread).
#pragma once

#include "poisson/octree/Octree.h"
#include "poisson/system/NormalField.h"
#include "poisson/system/Variant.h"

#include <vector>

namespace poisson {

struct ConstraintWeights {
    double gradientWeight = 1.0;
    double laplacianWeight = 0.0;
};

// Adds the constraints of local depths 0 .. min(maxDepth, finestDepth) into constraints
// (one float per sorted node). A negative maxDepth throws xPoissonError. useStencils false
// computes every contribution from the tables (for tests).
void SetNormalFieldConstraints(Octree &tree, const Variant &variant, const ConstraintWeights &weights,
                               const NormalField &field, std::vector<float> &constraints, int maxDepth,
                               bool useStencils = true);

} // namespace poisson
