#include "poisson/octree/SortedNodeTable.h"

#include "poisson/base/PoissonError.h"

#include <string>

namespace poisson {

void SortedNodeTable::Build(OctNode *root)
{
    levels = OctNode::SubtreeHeight(root) + 1;
    if (levels > 20)
        throw xPoissonError("sorted node table of " + std::to_string(levels) + " levels");
    sliceStart.assign(levels, {});
    nodes.clear();
    for (int g = 0; g < levels; ++g)
        sliceStart[g].assign((size_t(1) << g) + 1, 0);
    for (OctNode *node = root; node; node = OctNode::NextInPreorder(root, node))
        if (node->IsActive())
            ++sliceStart[node->Depth()][node->Offset(2) + 1];
    int run = 0;
    for (int g = 0; g < levels; ++g) {
        std::vector<int> &s = sliceStart[g];
        s[0] = run;
        for (size_t k = 0; k + 1 < s.size(); ++k)
            s[k + 1] += s[k];
        run = s.back();
    }
    nodes.resize(run);
    for (OctNode *node = root; node; node = OctNode::NextInPreorder(root, node))
        if (node->IsActive())
            nodes[sliceStart[node->Depth()][node->Offset(2)]++] = node;
    for (int g = 0; g < levels; ++g) {
        std::vector<int> &s = sliceStart[g];
        for (size_t k = s.size() - 1; k >= 1; --k)
            s[k] = s[k - 1];
        s[0] = g == 0 ? 0 : sliceStart[g - 1].back();
    }
}

void SortedNodeTable::BuildAndNumber(OctNode *root, std::vector<int> *oldIndexMap)
{
    Build(root);
    if (oldIndexMap) {
        oldIndexMap->resize(nodes.size());
        for (size_t i = 0; i < nodes.size(); ++i)
            (*oldIndexMap)[i] = nodes[i]->nodeData.nodeIndex;
    }
    for (size_t i = 0; i < nodes.size(); ++i)
        nodes[i]->nodeData.nodeIndex = static_cast<int>(i);
}

} // namespace poisson
