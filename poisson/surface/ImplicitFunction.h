// The implicit function of a solved reconstruction: the sum over every function node of
// its coefficient times its basis function. Inside a leaf it is evaluated from two depths
// only: the functions of the leaf's depth with the solution, and those of the parent's
// depth with the accumulated solution (every coarser depth prolonged to that depth).
// Functions of finer depths are not visited, so the point's node should be a leaf.
//
// The function object is read-only once built; a LeafEvaluator holds the per-thread
// neighbour cache, so each thread makes its own.
#pragma once

#include "poisson/bspline/BSplineBasisTable.h"
#include "poisson/octree/Octree.h"
#include "poisson/system/SampleInsertion.h"
#include "poisson/system/Variant.h"

#include <memory>
#include <vector>

namespace poisson {

class ImplicitFunction
{
public:
    // Builds the basis table up to the finest depth and the accumulated solution.
    ImplicitFunction(const Octree &tree, const Variant &variant, const std::vector<float> &solution);

    const Octree &Tree() const { return m_tree; }
    const Variant &VariantOf() const { return m_variant; }
    const BSplineBasisTable &Basis() const { return m_basis; }
    const std::vector<float> &Solution() const { return m_solution; }
    const std::vector<float> &Accumulated() const { return m_accumulated; }

private:
    const Octree &m_tree;
    Variant m_variant;
    BSplineBasisTable m_basis;
    const std::vector<float> &m_solution;
    std::vector<float> m_accumulated;
};

class LeafEvaluator
{
public:
    virtual ~LeafEvaluator() = default;
    // Value at p (unit-cube coordinates, inside or on the node's cell), and with gradient
    // given its three derivatives.
    virtual float Value(OctNode *node, const double p[3], float *gradient = nullptr) = 0;
    // The values at the node's eight corners (x + 2y + 4z), from its depth and its
    // parent's, sharing the one-dimensional evaluations.
    virtual void CornerValues(OctNode *node, float values[8]) = 0;
};

std::unique_ptr<LeafEvaluator> MakeLeafEvaluator(const ImplicitFunction &function);

// The weighted mean of the function at the samples of positive weight, each evaluated in
// its node (the nearest active ancestor); a node with active children is reported once
// per run as "getValue assumes leaf node". Sums in double, the quotient as a float.
float IsoValueAtSamples(const ImplicitFunction &function, const std::vector<NodeSample> &samples, int threadCount,
                        PoissonDiagnostics &diagnostics);

} // namespace poisson
