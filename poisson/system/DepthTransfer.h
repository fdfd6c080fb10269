// Transfer of per-node values between neighbouring depths through the two-scale weights of
// a family (TwoScaleTable): prolongation adds to every node of depth d the values of the
// depth d - 1 functions that refine into it, restriction (its transpose) adds to every node
// of depth d - 1 the values of its depth-d children. Only active nodes whose offsets carry a
// function of the family take part on either side, so restriction is exactly the adjoint
// of prolongation. Values are `components` floats per node index (1 for coefficients, 3 for
// the normal field).
//
// Each call is one parallel pass over one depth with the tree's thread count; an iteration
// writes only its own node's entry.
#pragma once

#include "poisson/bspline/BSplineFamily.h"
#include "poisson/octree/Octree.h"

namespace poisson {

// values[n] += sum over coarse functions m of w(m, n) values[m], for the nodes of depth d.
void Prolong(const Octree &tree, const BSplineFamily &family, int d, float *values, int components);
// values[N] += sum over children c of w(N, c) values[c], for the nodes of depth d - 1.
void Restrict(const Octree &tree, const BSplineFamily &family, int d, float *values, int components);

} // namespace poisson
