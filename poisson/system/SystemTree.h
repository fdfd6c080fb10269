// System tree preparation: the tree of samples becomes the node set of the finite-element
// system of a variant.
//  1. margin levels above the unit cube until the functions of local depth 0 fit in the
//     root cell (cubeDepth 2 for degrees 1 and 2, 3 for degrees 3 and 4);
//  2. packed depths and offsets recomputed from the root;
//  3. finestDepth, and uniformDepth = fullDepth clamped to 0 .. finestDepth;
//  4. the tree made complete down to the uniform depth over the variant's band;
//  5.-6. active nodes: everything down to the uniform depth, deeper only where non-zero
//     normals lie below (InactiveChildrenFlag);
//  7. dilation: around every node with active children, its neighbours within the
//     variant's radius are created and activated, finest depth first;
//  8. the sorted node table and the new numbering (with the map to the old indices);
//  9. CubeCellFlag and FunctionFlag;
// 10. every inactive node gets index -1.
//
// Creates nodes (against the tree's node budget): runs on the run's thread alone.
#pragma once

#include "poisson/octree/Octree.h"
#include "poisson/system/NormalField.h"
#include "poisson/system/Variant.h"

#include <cstdint>
#include <vector>

namespace poisson {

void PrepareSystemTree(Octree &tree, const Variant &variant, int fullDepth, const NormalField &field,
                       std::vector<int> &oldIndexMap);
// Gives node children (recursively) while its local depth is below uniformDepth and its
// offsets lie in the variant's band (always above local depth 0).
void RefineToFullDepth(Octree &tree, const Variant &variant, OctNode *node, int uniformDepth);
// Sets InactiveChildrenFlag on nodes at or below the uniform depth whose children hold no
// non-zero normal in their subtrees, clears it on the others.
void DeactivateEmptyBranches(Octree &tree, const NormalField &field);
// CubeCellFlag and FunctionFlag of every node of the sorted table.
void MarkValidNodes(Octree &tree, const Variant &variant);

// Active, local depth >= 0 and each local offset in lo .. 2^d + hiDelta.
bool IsNodeInRange(const Octree &tree, const OctNode *node, int lo, int hiDelta);
// The three offset ranges tested out of line: the cube cells (0 .. 2^d - 1), the closed
// range (0 .. 2^d) and the widened range (-1 .. 2^d).
enum class FunctionRange { CubeCells, Closed, Widened };
bool IsFunctionNode(const Octree &tree, const OctNode *node, FunctionRange range);
// Active node carrying a degree-2 normal-field function of the boundary.
bool InNormalFieldRange(const Octree &tree, const OctNode *node, PoissonBoundary boundary);
// The flat indices (basis-table slots) of the node's functions along x, y and z.
void FunctionSlots(const Octree &tree, const BSplineFamily &family, const OctNode *node, int64_t slots[3]);

} // namespace poisson
