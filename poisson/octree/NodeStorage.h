// NodeStorage: the nodes of one reconstruction, handed out in blocks of 4096 and freed
// together when the storage is reset or destroyed (also when a run ends by an exception).
// It holds the node counter of AssignNextNodeIndex and a budget: opening a block that
// would take the storage past its node budget throws xPoissonError ("tree too large:
// lower the depth"), so a depth the memory cannot hold fails fast instead of swapping.
//
// Every run owns its storage: two runs share no node, counter or budget. Not thread-safe;
// nodes are created on the run's own thread, outside parallel loops.
#pragma once

#include "poisson/octree/OctNode.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace poisson {

class NodeStorage
{
public:
    static constexpr int kBlockSize = 4096;

    // Half the physical memory at 128 bytes per node (tree and per-node arrays), and
    // below 2^31 nodes for the signed 32-bit node indices.
    static int64_t DefaultNodeBudget();

    explicit NodeStorage(int64_t nodeBudget = DefaultNodeBudget());
    NodeStorage(const NodeStorage &) = delete;
    NodeStorage &operator=(const NodeStorage &) = delete;

    // Frees every node; blockIndex -1, remaining 0, the counter 0.
    void Reset();
    // n consecutive nodes of one block; null for 0; more than a block, a negative count
    // or a block past the budget throws xPoissonError.
    OctNode *Allocate(int n);
    // Eight sibling nodes at depth 0 with offsets (x, y, z) of their index; every node
    // gets the next node index (in the order 0, 4, 2, 6, 1, 5, 3, 7).
    OctNode *AllocateBrood();
    // Gives node eight children (a node that has children keeps them); a child at global
    // depth 20 or deeper throws xPoissonError.
    void InitChildren(OctNode *node);
    // nodeIndex = counter, then counter + 1.
    void AssignNextNodeIndex(OctNode &node) { node.nodeData.nodeIndex = nodeCounter++; }

    int BlockIndex() const { return m_blockIndex; }
    int Remaining() const { return m_remaining; }
    size_t BlockCount() const { return m_blocks.size(); }
    OctNode *Block(size_t index) const { return m_blocks.at(index).get(); }
    int64_t NodeBudget() const { return m_budget; }
    void SetNodeBudget(int64_t nodes) { m_budget = nodes; }
    int64_t NodesReserved() const { return static_cast<int64_t>(m_blocks.size()) * kBlockSize; }

    int nodeCounter = 0;

private:
    std::vector<std::unique_ptr<OctNode[]>> m_blocks;
    int m_blockIndex = -1;
    int m_remaining = 0;
    int64_t m_budget;
};

} // namespace poisson
