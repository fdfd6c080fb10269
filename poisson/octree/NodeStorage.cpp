#include "poisson/octree/NodeStorage.h"

#include "poisson/base/PoissonError.h"

#include <unistd.h>

#include <algorithm>
#include <string>

namespace poisson {

int64_t NodeStorage::DefaultNodeBudget()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    int64_t budget = (int64_t(1) << 31) - 1 - kBlockSize;
    if (pages > 0 && pageSize > 0)
        budget = std::min<int64_t>(budget, static_cast<int64_t>(pages) * pageSize / 2 / 128);
    return budget;
}

NodeStorage::NodeStorage(int64_t nodeBudget) : m_budget(nodeBudget) {}

void NodeStorage::Reset()
{
    m_blocks.clear();
    m_blockIndex = -1;
    m_remaining = 0;
    nodeCounter = 0;
}

OctNode *NodeStorage::Allocate(int n)
{
    if (n == 0)
        return nullptr;
    if (n < 0 || n > kBlockSize)
        throw xPoissonError("node allocation of " + std::to_string(n) + " nodes in blocks of " +
                            std::to_string(kBlockSize));
    if (m_remaining < n) {
        if (m_blockIndex == static_cast<int>(m_blocks.size()) - 1) {
            if (NodesReserved() + kBlockSize > m_budget)
                throw xPoissonError("tree too large: lower the depth");
            m_blocks.emplace_back(new OctNode[kBlockSize]);
        }
        ++m_blockIndex;
        m_remaining = kBlockSize;
    }
    OctNode *result = m_blocks[m_blockIndex].get() + (kBlockSize - m_remaining);
    m_remaining -= n;
    return result;
}

OctNode *NodeStorage::AllocateBrood()
{
    OctNode *brood = Allocate(8);
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y)
            for (int z = 0; z < 2; ++z) {
                OctNode &node = brood[x + 2 * y + 4 * z];
                AssignNextNodeIndex(node);
                node.SetDepthAndOffset(0, x, y, z);
            }
    return brood;
}

void NodeStorage::InitChildren(OctNode *node)
{
    if (node->children)
        return;
    const int depth = node->Depth() + 1;
    if (depth >= 20)
        throw xPoissonError("octree node at depth " + std::to_string(depth) + ": lower the depth");
    int offsets[3];
    node->Offsets(offsets);
    OctNode *children = Allocate(8);
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y)
            for (int z = 0; z < 2; ++z) {
                OctNode &child = children[x + 2 * y + 4 * z];
                child.parent = node;
                child.children = nullptr;
                AssignNextNodeIndex(child);
                child.SetDepthAndOffset(depth, 2 * offsets[0] + x, 2 * offsets[1] + y, 2 * offsets[2] + z);
            }
    node->children = children;
}

} // namespace poisson
