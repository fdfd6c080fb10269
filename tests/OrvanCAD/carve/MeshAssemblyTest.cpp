#include "CarveTestMeshes.h"

#include "OrvanCAD/carve/mesh_assembly.h"

#include <gtest/gtest.h>

#include <map>

using namespace carve;
using namespace carve::mesh;
using carve_test::TriangleMesh;

namespace {

// Points at equal positions become one point.
TriangleMesh merged(const TriangleMesh &mesh)
{
    TriangleMesh result;
    std::map<std::array<double, 3>, vtkIdType> ids;
    std::vector<vtkIdType> remap;
    for (const auto &p : mesh.points)
    {
        const auto found = ids.emplace(p, static_cast<vtkIdType>(result.points.size()));
        if (found.second)
            result.points.push_back(p);
        remap.push_back(found.first->second);
    }
    for (const auto &t : mesh.triangles)
        result.triangles.push_back({remap[t[0]], remap[t[1]], remap[t[2]]});
    return result;
}

size_t openEdgeCount(const MeshSet<3> &set)
{
    size_t n = 0;
    for (const Mesh *m : set.meshes)
        n += m->openEdges.size();
    return n;
}

} // namespace

TEST(MeshAssembly, ClosedAndSeparateMeshes)
{
    TriangleMesh two = carve_test::cube({0, 0, 0}, 1);
    two.append(carve_test::cube({3, 0, 0}, 1));
    auto set = carve_test::toMeshSet(two);
    ASSERT_EQ(set->meshes.size(), 2u);
    EXPECT_EQ(openEdgeCount(*set), 0u);
    // Numbered by the position of each cube's first face.
    EXPECT_EQ(set->meshes[0]->faces.front()->index, 0u);
    EXPECT_EQ(set->meshes[1]->faces.front()->index, 12u);
    EXPECT_EQ(set->meshes[0]->closedEdges.size(), 18u);

    TriangleMesh single;
    single.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    single.triangles = {{0, 1, 2}};
    auto lone = carve_test::toMeshSet(single);
    ASSERT_EQ(lone->meshes.size(), 1u);
    EXPECT_EQ(lone->meshes[0]->openEdges.size(), 3u);
}

TEST(MeshAssembly, CubesSharingOneEdgePairAcrossTheEmptyQuadrants)
{
    TriangleMesh both = carve_test::cube({-1, -1, 0}, 1); // x <= 0, y <= 0
    both.append(carve_test::cube({0, 0, 0}, 1));          // x >= 0, y >= 0
    auto set = carve_test::toMeshSet(merged(both));
    ASSERT_EQ(set->vertices.size(), 14u);
    ASSERT_EQ(set->meshes.size(), 1u);
    EXPECT_EQ(openEdgeCount(*set), 0u);

    int axisEdges = 0;
    for (const Face *f : set->meshes[0]->faces)
        f->forEachEdge([&](const HalfEdge *e) {
            const Vector3 a = e->v1()->position, b = e->v2()->position;
            if (a.x != 0 || a.y != 0 || b.x != 0 || b.y != 0)
                return;
            ++axisEdges;
            ASSERT_NE(e->reverse, nullptr);
            const Vector3 n = f->plane.normal;
            const Vector3 m = e->reverse->face->plane.normal;
            // A's x = 0 face (+x) with B's y = 0 face (-y); B's x = 0 face (-x) with A's y = 0 face (+y).
            if (n.x > 0.5)
                EXPECT_LT(m.y, -0.5);
            else if (n.y < -0.5)
                EXPECT_GT(m.x, 0.5);
            else if (n.x < -0.5)
                EXPECT_GT(m.y, 0.5);
            else
                EXPECT_LT(m.x, -0.5);
        });
    EXPECT_EQ(axisEdges, 4);
}

TEST(MeshAssembly, AHoleListsItsOpenEdgesAndASelfEdgeStaysOpen)
{
    TriangleMesh holed = carve_test::cube({0, 0, 0}, 1);
    holed.triangles.pop_back();
    auto set = carve_test::toMeshSet(holed);
    ASSERT_EQ(set->meshes.size(), 1u);
    EXPECT_EQ(set->meshes[0]->openEdges.size(), 3u);

    std::vector<Vertex> v{Vertex({0, 0, 0}), Vertex({1, 0, 0}), Vertex({0, 1, 0})};
    Vertex *loop[] = {&v[0], &v[0], &v[1], &v[2]};
    Face *face = new Face;
    face->buildLoop(loop, loop + 4);
    std::vector<Face *> faces{face};
    std::vector<Mesh *> meshes;
    MeshAssembler::createMeshes(faces, meshes);
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0]->openEdges.size(), 4u);
    delete meshes[0];
}

TEST(MeshAssembly, CompareAnglesAboutAnAxis)
{
    const Vector3 D{0, 0, 1}, S{1, 0, 0};
    const Vector3 at45{1, 1, 0}, at135{-1, 1, 0}, at270{0, -1, 0};
    EXPECT_EQ(compareAngles(D, S, at45, at135), -1);
    EXPECT_EQ(compareAngles(D, S, at135, at45), 1);
    EXPECT_EQ(compareAngles(D, S, at135, at270), -1);
    EXPECT_EQ(compareAngles(D, S, at270, at45), 1);
    EXPECT_EQ(compareAngles(D, S, S, at270), -1);
    EXPECT_EQ(compareAngles(D, S, at45, at45 * 2.0), 0);
}

TEST(MeshAssembly, DisjointSetCollatesInFirstMeetingOrder)
{
    DisjointSet sets;
    sets.reset(6);
    sets.join(4, 5);
    sets.join(1, 3);
    sets.join(3, 5);
    EXPECT_EQ(sets.setCount(), 3u);
    std::vector<size_t> setOf, sizes;
    sets.collate(setOf, sizes);
    EXPECT_EQ(setOf, (std::vector<size_t>{0, 1, 2, 1, 1, 1}));
    EXPECT_EQ(sizes, (std::vector<size_t>{1, 4, 1}));
}
