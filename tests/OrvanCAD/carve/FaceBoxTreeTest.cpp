#include "CarveTestMeshes.h"

#include "OrvanCAD/carve/csg.h"
#include "OrvanCAD/carve/exception.h"
#include "OrvanCAD/carve/face_box_tree.h"
#include "OrvanCAD/carve/predicates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>

using namespace carve;
using namespace carve::csg;
using carve_test::TriangleMesh;

namespace {

struct TreeDeleter
{
    void operator()(FaceBoxTree *t) const { FaceBoxTree::destroy(t); }
};
using TreePtr = std::unique_ptr<FaceBoxTree, TreeDeleter>;

TriangleMesh triangleRow(int count)
{
    TriangleMesh row;
    for (int i = 0; i < count; ++i)
    {
        const vtkIdType b = static_cast<vtkIdType>(row.points.size());
        row.points.push_back({double(3 * i), 0, 0});
        row.points.push_back({double(3 * i + 1), 0, 0});
        row.points.push_back({double(3 * i), 1, 0});
        row.triangles.push_back({b, b + 1, b + 2});
    }
    return row;
}

std::vector<size_t> leafSizes(const FaceBoxTree *node)
{
    if (!node->firstChild)
        return {node->faces.size()};
    std::vector<size_t> sizes;
    for (const FaceBoxTree *c = node->firstChild; c; c = c->nextSibling)
    {
        const auto below = leafSizes(c);
        sizes.insert(sizes.end(), below.begin(), below.end());
    }
    return sizes;
}

bool boxContains(const AABB &b, const Vector3 &p)
{
    for (int i = 0; i < 3; ++i)
        if (std::fabs(p[i] - b.center[i]) > b.halfExtent[i])
            return false;
    return true;
}

} // namespace

TEST(FaceBoxTree, LeafAndNodeShapes)
{
    for (int n = 1; n <= 4; ++n)
    {
        auto set = carve_test::toMeshSet(triangleRow(n));
        TreePtr tree(FaceBoxTree::build(*set, 4, 4));
        ASSERT_TRUE(tree);
        EXPECT_EQ(tree->firstChild, nullptr);
        EXPECT_EQ(tree->faces.size(), static_cast<size_t>(n));
    }
    auto five = carve_test::toMeshSet(triangleRow(5));
    TreePtr tree(FaceBoxTree::build(*five, 4, 4));
    EXPECT_EQ(leafSizes(tree.get()), (std::vector<size_t>{2, 3}));
    EXPECT_EQ(tree->center, (Vector3{6.5, 0.5, 0}));
    EXPECT_EQ(tree->halfExtent, (Vector3{6.5, 0.5, 0}));

    auto sphere = carve_test::toMeshSet(carve_test::icosphere({0, 0, 0}, 1, 3));
    TreePtr big(FaceBoxTree::build(*sphere, 4, 4));
    const auto sizes = leafSizes(big.get());
    EXPECT_EQ(std::accumulate(sizes.begin(), sizes.end(), size_t(0)), 1280u);
    EXPECT_LE(*std::max_element(sizes.begin(), sizes.end()), 4u);
}

TEST(FaceBoxTree, EmptySetsAndBadSizes)
{
    mesh::MeshSet<3> empty;
    EXPECT_EQ(FaceBoxTree::build(empty, 4, 4), nullptr);
    std::vector<mesh::Face *> found;
    FaceBoxTree::searchPoint(nullptr, {0, 0, 0}, found);
    EXPECT_TRUE(found.empty());
    FacePairTable pairs;
    CSG::findCandidateFacePairs(empty, nullptr, empty, nullptr, pairs, true);
    EXPECT_TRUE(pairs.empty());

    auto set = carve_test::toMeshSet(triangleRow(3));
    EXPECT_THROW(FaceBoxTree::build(*set, 0, 4), carve::exception);
    EXPECT_THROW(FaceBoxTree::build(*set, 4, 1), carve::exception);
}

TEST(FaceBoxTree, SearchesFindEveryFaceWhoseBoxIsHit)
{
    auto set = carve_test::toMeshSet(carve_test::icosphere({0.1, 0.2, 0.3}, 1, 3));
    TreePtr tree(FaceBoxTree::build(*set, 4, 4));
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-1.3, 1.3);
    for (int i = 0; i < 200; ++i)
    {
        const Vector3 p{coordinate(random), coordinate(random), coordinate(random)};
        std::vector<mesh::Face *> found;
        FaceBoxTree::searchPoint(tree.get(), p, found);
        const std::set<mesh::Face *> hits(found.begin(), found.end());
        EXPECT_EQ(hits.size(), found.size());
        for (mesh::Face *f : set->meshes[0]->faces)
            if (boxContains(f->boundingBox(), p))
            {
                EXPECT_TRUE(hits.count(f));
            }

        const Vector3 q{coordinate(random), coordinate(random), coordinate(random)};
        std::vector<mesh::Face *> alongSegment;
        FaceBoxTree::searchSegment(tree.get(), LineSegment(p, q), alongSegment);
        const std::set<mesh::Face *> crossed(alongSegment.begin(), alongSegment.end());
        for (mesh::Face *f : set->meshes[0]->faces)
        {
            Vector3 x;
            if (f->segmentIntersection(LineSegment(p, q), x) != CROSS_NONE)
            {
                EXPECT_TRUE(crossed.count(f));
            }
        }
    }
}

TEST(FaceBoxTree, CandidatePairsAreSymmetricAndNeverParallel)
{
    auto a = carve_test::toMeshSet(carve_test::cube({0, 0, 0}, 1));
    auto b = carve_test::toMeshSet(carve_test::cube({0.5, 0.25, 0}, 1)); // shares the planes z = 0 and z = 1
    TreePtr ta(FaceBoxTree::build(*a, 4, 4)), tb(FaceBoxTree::build(*b, 4, 4));
    FacePairTable pairs;
    CSG::findCandidateFacePairs(*a, ta.get(), *b, tb.get(), pairs, true);
    ASSERT_FALSE(pairs.empty());
    size_t listed = 0;
    for (const auto &[f, others] : pairs)
        for (mesh::Face *g : others)
        {
            ++listed;
            EXPECT_NE(f->mesh->meshSet, g->mesh->meshSet);
            EXPECT_TRUE(intersectPlanes(f->plane, g->plane));
            const auto &back = pairs.at(g);
            EXPECT_EQ(std::count(back.begin(), back.end(), f), 1);
        }
    EXPECT_EQ(listed % 2, 0u);

    // Root boxes that only touch are still searched.
    auto touching = carve_test::toMeshSet(carve_test::cube({1, 0, 0}, 1));
    TreePtr tt(FaceBoxTree::build(*touching, 4, 4));
    FacePairTable touchPairs;
    CSG::findCandidateFacePairs(*a, ta.get(), *touching, tt.get(), touchPairs, true);
    EXPECT_FALSE(touchPairs.empty());
}
