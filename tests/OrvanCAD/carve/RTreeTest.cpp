#include "CarveTestMeshes.h"

#include "OrvanCAD/carve/rtree.h"

#include <vtkCellArray.h>
#include <vtkPoints.h>

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <stdexcept>

using namespace xml::rtree;
using xml::boolean::Box3f;

namespace {

std::vector<TriangleEntry> randomEntries(int n, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> position(0.0f, 100.0f), size(0.0f, 1.5f);
    std::vector<TriangleEntry> entries(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        auto &e = entries[static_cast<size_t>(i)];
        for (int k = 0; k < 3; ++k)
        {
            e.box.center[k] = position(random);
            e.box.halfExtent[k] = size(random);
        }
        e.id = i;
    }
    return entries;
}

TriangleTree buildTree(std::vector<TriangleEntry> entries)
{
    TriangleTree tree;
    build(tree, entries);
    return tree;
}

// Leaf sizes in slab order, as the leaf level is built (the parent levels later sort
// the finished leaves in place).
std::vector<size_t> leafSizes(std::vector<TriangleEntry> entries)
{
    std::vector<TriangleNode> leaves;
    buildLeafLevel(0, static_cast<int32_t>(entries.size()), entries, leaves, 4, 0, 0, 3);
    std::vector<size_t> sizes;
    for (const auto &leaf : leaves)
        sizes.push_back(leaf.ids.size());
    return sizes;
}

bool overlaps(const Box3f &a, const Box3f &b)
{
    for (int k = 0; k < 3; ++k)
        if (std::fabs(a.center[k] - b.center[k]) - (a.halfExtent[k] + b.halfExtent[k]) > 0)
            return false;
    return true;
}

// The ids of every leaf entry whose box meets the query, by walking from the root.
std::set<int> walk(const TriangleTree &tree, const std::vector<TriangleEntry> &byId, const Box3f &query)
{
    std::set<int> found;
    if (tree.nodes.empty())
        return found;
    std::vector<int32_t> pending{tree.root()};
    while (!pending.empty())
    {
        const TriangleNode &node = tree.nodes[static_cast<size_t>(pending.back())];
        pending.pop_back();
        if (!overlaps(node.box, query))
            continue;
        if (node.firstChild == -1)
        {
            for (int id : node.ids)
                if (overlaps(byId[static_cast<size_t>(id)].box, query))
                    found.insert(id);
            continue;
        }
        for (int32_t c = node.firstChild; c != -1; c = tree.nodes[static_cast<size_t>(c)].nextSibling)
            pending.push_back(c);
    }
    return found;
}

} // namespace

TEST(RTree, ShapesOfSmallTrees)
{
    for (int n = 1; n <= 4; ++n)
    {
        const TriangleTree tree = buildTree(randomEntries(n, 1));
        ASSERT_EQ(tree.nodes.size(), 1u);
        EXPECT_EQ(tree.nodes[0].ids.size(), static_cast<size_t>(n));
        EXPECT_EQ(tree.nodes[0].nextSibling, -1);
    }
    const TriangleTree five = buildTree(randomEntries(5, 2));
    ASSERT_EQ(five.nodes.size(), 3u);
    EXPECT_EQ(leafSizes(randomEntries(5, 2)), (std::vector<size_t>{2, 3}));
    EXPECT_EQ(five.nodes[0].ids.size() + five.nodes[1].ids.size(), 5u);
    EXPECT_EQ(five.nodes[2].firstChild, 0);
    EXPECT_EQ(five.nodes[0].nextSibling, 1);
    EXPECT_EQ(five.nodes[1].nextSibling, -1);

    EXPECT_EQ(leafSizes(randomEntries(9, 3)), (std::vector<size_t>{4, 2, 3}));
    EXPECT_EQ(leafSizes(randomEntries(16, 4)), (std::vector<size_t>{4, 4, 4, 4}));
    const TriangleTree seventeen = buildTree(randomEntries(17, 5));
    EXPECT_EQ(seventeen.nodes.size(), 8u);
    EXPECT_EQ(seventeen.root(), 7);
    EXPECT_EQ(leafSizes(randomEntries(17, 5)), (std::vector<size_t>{4, 4, 4, 2, 3}));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(seventeen.nodes[static_cast<size_t>(i)].firstChild, -1);
    EXPECT_EQ(seventeen.nodes[7].firstChild, 5);

    std::vector<TriangleEntry> none;
    TriangleTree empty;
    build(empty, none);
    EXPECT_TRUE(empty.nodes.empty());
    EXPECT_EQ(empty.root(), -1);

    TriangleTree bad;
    bad.nodeCapacity = 1;
    std::vector<TriangleEntry> some = randomEntries(3, 6);
    EXPECT_THROW(build(bad, some), std::invalid_argument);
}

TEST(RTree, EqualEntriesGiveAnEqualTree)
{
    std::vector<TriangleEntry> entries = randomEntries(100000, 9);
    // Many equal keys, so that only a total order makes the sorts agree.
    for (size_t i = 0; i < entries.size(); i += 3)
        entries[i].box.center[0] = 50.0f;
    const TriangleTree a = buildTree(entries);
    const TriangleTree b = buildTree(entries);
    ASSERT_EQ(a.nodes.size(), b.nodes.size());
    for (size_t i = 0; i < a.nodes.size(); ++i)
    {
        EXPECT_EQ(a.nodes[i].ids, b.nodes[i].ids);
        EXPECT_EQ(a.nodes[i].firstChild, b.nodes[i].firstChild);
        EXPECT_EQ(a.nodes[i].nextSibling, b.nodes[i].nextSibling);
        ASSERT_EQ(a.nodes[i].box.center.v, b.nodes[i].box.center.v);
    }
}

TEST(RTree, WalksMatchBruteForce)
{
    for (int n : {0, 1, 5, 9, 16, 17, 100000})
    {
        const std::vector<TriangleEntry> byId = randomEntries(n, 20 + static_cast<unsigned>(n));
        const TriangleTree tree = buildTree(byId);
        // Invariants: consecutive children, capacities, every id once.
        std::multiset<int> ids;
        for (const auto &node : tree.nodes)
        {
            ids.insert(node.ids.begin(), node.ids.end());
            EXPECT_LE(node.ids.size(), 4u);
            int children = 0;
            for (int32_t c = node.firstChild; c != -1; c = tree.nodes[static_cast<size_t>(c)].nextSibling)
            {
                EXPECT_EQ(c, node.firstChild + children);
                ++children;
            }
            EXPECT_LE(children, 4);
        }
        EXPECT_EQ(ids.size(), static_cast<size_t>(n));
        EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), static_cast<size_t>(n));

        std::mt19937 random(5);
        std::uniform_real_distribution<float> position(-5.0f, 105.0f), size(0.0f, 8.0f);
        for (int q = 0; q < 20; ++q)
        {
            Box3f query;
            for (int k = 0; k < 3; ++k)
            {
                query.center[k] = position(random);
                query.halfExtent[k] = size(random);
            }
            std::set<int> expected;
            for (const auto &e : byId)
                if (overlaps(e.box, query))
                    expected.insert(e.id);
            EXPECT_EQ(walk(tree, byId, query), expected) << n;
        }
    }
}

TEST(RTree, TriangleEntriesFromAMesh)
{
    carve_test::TriangleMesh mesh;
    mesh.points = {{0, 0, 0}, {2, 0, 0}, {0, 1, 4}, {1, 1, 1}};
    mesh.triangles = {{0, 1, 2}, {3, 3, 3}, {1, 2, 3}};
    for (bool doublePoints : {false, true})
    {
        auto poly = carve_test::toPolyData(mesh, doublePoints);
        const auto entries = makeTriangleEntries(poly);
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_EQ(entries[0].box.center.v, (std::array<float, 3>{1, 0.5f, 2}));
        EXPECT_EQ(entries[0].box.halfExtent.v, (std::array<float, 3>{1, 0.5f, 2}));
        EXPECT_EQ(entries[1].box.halfExtent.v, (std::array<float, 3>{0, 0, 0}));
        EXPECT_EQ(entries[2].id, 2);
    }

    auto withNaN = carve_test::toPolyData(mesh);
    withNaN->GetPoints()->SetPoint(3, std::nan(""), 0, 0);
    const auto kept = makeTriangleEntries(withNaN);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].id, 0);

    auto quad = carve_test::toPolyData(mesh);
    const vtkIdType four[4] = {0, 1, 2, 3};
    quad->GetPolys()->InsertNextCell(4, four);
    EXPECT_TRUE(makeTriangleEntries(quad).empty());

    auto beyond = carve_test::toPolyData(mesh);
    const vtkIdType outside[3] = {0, 1, 4};
    beyond->GetPolys()->InsertNextCell(3, outside);
    EXPECT_TRUE(makeTriangleEntries(beyond).empty());
}
