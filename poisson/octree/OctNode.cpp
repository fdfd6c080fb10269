#include "poisson/octree/OctNode.h"

#include <algorithm>

namespace poisson {

OctNode *OctNode::NextAfterSubtree(const OctNode *root, OctNode *node)
{
    while (node) {
        if (!node->parent || node == root)
            return nullptr;
        if (node != node->parent->children + 7)
            return node + 1;
        node = node->parent;
    }
    return nullptr;
}

OctNode *OctNode::NextInPreorder(const OctNode *root, OctNode *node)
{
    if (node->children)
        return node->children;
    return NextAfterSubtree(root, node);
}

int OctNode::SubtreeHeight(const OctNode *node)
{
    if (!node->children)
        return 0;
    int height = 0;
    for (int c = 0; c < 8; ++c)
        height = std::max(height, SubtreeHeight(node->children + c));
    return height + 1;
}

} // namespace poisson
