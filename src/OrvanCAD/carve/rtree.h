// Bounding-box R-tree over triangle boxes, bulk-built once and never updated: a
// sort-tile-recursive load in which every recursion step slabs along the free axis of
// least box overlap and cuts a range into groups of nearly equal size.
//
// Nodes sit in one array, level after level: all leaves first, the root last. The
// children of an inner node are consecutive (firstChild, then nextSibling until -1). A
// tree without entries has no nodes. The build runs its slabs as parallel tasks, each
// into its own node vector, appended in slab order, so equal entries give an equal
// tree. The tree has no query: users walk it from the root.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class vtkPolyData;

namespace xml::boolean {

template <class Coordinates, int Dimensions>
struct PointMonad
{
    Coordinates v{};

    auto &operator[](int i) { return v[i]; }
    auto operator[](int i) const { return v[i]; }
};

template <class Point>
struct Bbox
{
    Point center;
    Point halfExtent; // never negative

    // The smallest box around the members' boxes (entries or nodes).
    template <class Member>
    static Bbox enclose(const Member *first, const Member *end);
};

using Point3f = PointMonad<std::array<float, 3>, 3>;
using Box3f = Bbox<Point3f>;

} // namespace xml::boolean

namespace xml::rtree {

template <class Box, class Id>
struct Entry
{
    Box box;
    Id id;
};

template <class Box>
struct Node
{
    Box box;
    int32_t nextSibling = -1;
    int32_t firstChild = -1;   // -1 for a leaf
    std::vector<int32_t> ids; // a leaf's entry ids in sorted order
};

template <class Box>
struct Tree
{
    std::vector<Node<Box>> nodes;
    int32_t leafCapacity = 4;
    int32_t nodeCapacity = 4;

    int32_t root() const { return nodes.empty() ? -1 : static_cast<int32_t>(nodes.size()) - 1; }
};

using TriangleEntry = Entry<boolean::Box3f, int>;
using TriangleNode = Node<boolean::Box3f>;
using TriangleTree = Tree<boolean::Box3f>;

// One entry per triangle (id = cell index) with its box. A mesh whose polygons are not
// all triangles, or that refers to a point that does not exist, gives no entries; a
// triangle with a coordinate that is not finite is skipped.
std::vector<TriangleEntry> makeTriangleEntries(vtkPolyData *mesh);
// The same over raw arrays: three point ids per triangle, three floats per point.
std::vector<TriangleEntry> makeTriangleEntries(const int64_t *triangleIds, int64_t triangleCount, const float *points,
                                               int64_t pointCount);

// Fills tree.nodes (expected empty) from the entries, which are reordered in place.
// Throws std::invalid_argument for a leaf capacity below 1 or a node capacity below 2.
void build(TriangleTree &tree, std::vector<TriangleEntry> &entries);

// One level over members [first, end): leaf nodes from entries, or parents from the nodes
// of the level below (which get their nextSibling links). New nodes are appended to out.
void buildLeafLevel(int32_t first, int32_t end, std::vector<TriangleEntry> &entries,
                    std::vector<TriangleNode> &out, int32_t capacity, unsigned usedAxes, int depth, int dimensions);
void buildParentLevel(int32_t first, int32_t end, std::vector<TriangleNode> &nodes, std::vector<TriangleNode> &out,
                      int32_t capacity, unsigned usedAxes, int depth, int dimensions);

} // namespace xml::rtree
