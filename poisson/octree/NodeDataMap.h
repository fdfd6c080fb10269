// NodeDataMap: records attached to some nodes, found through the node's index: an index
// table (entry -1 = no record, else the record's position) and the records in creation
// order. Nodes without data cost one integer. A reference returned by GetOrCreate stays
// valid only until the next record is appended.
//
// Not synchronised: filled on one thread, read by many afterwards.
#pragma once

#include "poisson/base/PoissonError.h"
#include "poisson/octree/OctNode.h"

#include <string>
#include <vector>

namespace poisson {

template <class T> class NodeDataMap
{
public:
    // The node's record, created zero-initialised when missing; a node without an index
    // (-1) throws xPoissonError.
    T &GetOrCreate(const OctNode *node)
    {
        const int key = node->nodeData.nodeIndex;
        if (key < 0)
            throw xPoissonError("per-node record for a node without an index");
        if (static_cast<size_t>(key) >= indexTable.size())
            indexTable.resize(static_cast<size_t>(key) + 1, -1);
        if (indexTable[key] < 0) {
            indexTable[key] = static_cast<int>(records.size());
            records.emplace_back();
        }
        return records[indexTable[key]];
    }

    T *Find(const OctNode *node) { return FindIndex(node->nodeData.nodeIndex); }
    const T *Find(const OctNode *node) const { return FindIndex(node->nodeData.nodeIndex); }
    T *FindIndex(int key)
    {
        if (key < 0 || static_cast<size_t>(key) >= indexTable.size() || indexTable[key] < 0)
            return nullptr;
        return &records[indexTable[key]];
    }
    const T *FindIndex(int key) const { return const_cast<NodeDataMap *>(this)->FindIndex(key); }

    // Re-keys the index table after renumbering: new entry i = old entry oldIndex[i].
    void ReorderIndexTable(const std::vector<int> &oldIndex)
    {
        const std::vector<int> copy = indexTable;
        indexTable.assign(oldIndex.size(), -1);
        for (size_t i = 0; i < oldIndex.size(); ++i) {
            const int old = oldIndex[i];
            if (old >= 0 && static_cast<size_t>(old) < copy.size())
                indexTable[i] = copy[old];
        }
    }

    void Clear()
    {
        indexTable.clear();
        indexTable.shrink_to_fit();
        records.clear();
        records.shrink_to_fit();
    }

    std::vector<int> indexTable;
    std::vector<T> records;
};

} // namespace poisson
