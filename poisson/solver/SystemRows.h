// The system rows of one depth, or of one slice of it, and the constraint correction from
// the coarser depths.
//
// Row of a function node n: the diagonal first, then one entry per function node of the
// same depth within D cells, each the system coefficient
//   w0 int phi phi' + w1 int grad phi . grad phi' + w2 int Lap phi Lap phi'
// plus the screening term: pointValueWeight x sum over the samples in the cells of n's
// support of weight x phi(p) phi'(p). Nodes away from the unit cube's boundary read the
// coefficients from a stencil of the depth.
//
// Correction (depth >= 1): the constraint of n loses the coupling with the cumulative
// coarser solution: sum over the function nodes P of the parent's depth that overlap n of
// coefficient(P, n) x coarser[P], and sum over its support's samples of phi_n(p) x the
// sample's solutionTerm.
//
// Parallel over the rows with the tree's thread count; each row and constraint is written
// by one thread.
#pragma once

#include "poisson/bspline/BSplineBasisTable.h"
#include "poisson/bspline/IntegralTables.h"
#include "poisson/octree/Octree.h"
#include "poisson/solver/PointInterpolation.h"
#include "poisson/solver/SparseRowMatrix.h"
#include "poisson/system/Variant.h"

#include <memory>
#include <vector>

namespace poisson {

class SystemAssembler
{
public:
    virtual ~SystemAssembler() = default;
    // Integral tables and stencils of a depth; call before assembling its rows.
    virtual void SetUpDepth(int d) = 0;
    // Rows of the nodes first .. end - 1 of the current depth (columns from first), and for
    // depth >= 1 their constraints corrected from coarser.
    virtual void Assemble(int first, int end, SparseRowMatrix &matrix, float *constraints, const float *coarser) = 0;
    // The system coefficient of two functions of the current depth (integrals only).
    virtual double SameDepthCoefficient(const int a[3], const int b[3]) const = 0;
    // The coefficient of a function of the depth above and one of the current depth.
    virtual double ParentChildCoefficient(const int parent[3], const int child[3]) const = 0;
};

std::unique_ptr<SystemAssembler> MakeSystemAssembler(const Octree &tree, const Variant &variant,
                                                     const SystemWeights &weights, const BSplineBasisTable &basis,
                                                     const PointInterpolationData *data);

// Colour classes of the function nodes of sorted nodes first .. end - 1 (relative
// indices): the colour of a node is its global offsets modulo D + 1 (x fastest), so nodes
// of one colour lie at least D + 1 cells apart. Lists keep their order by index.
void BuildColourLists(const Octree &tree, int degree, int first, int end, RowColourClasses &lists);

} // namespace poisson
