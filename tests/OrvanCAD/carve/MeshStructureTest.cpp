#include "OrvanCAD/carve/exception.h"
#include "OrvanCAD/carve/mesh.h"
#include "OrvanCAD/carve/predicates.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

using namespace carve;
using namespace carve::mesh;

namespace {

// A face over the given vertices with its plane computed.
std::unique_ptr<Face> faceOver(std::vector<Vertex> &vertices, std::vector<int> order)
{
    std::vector<Vertex *> loop;
    for (int i : order)
        loop.push_back(&vertices[static_cast<size_t>(i)]);
    auto face = std::make_unique<Face>();
    face->buildLoop(loop.data(), loop.data() + loop.size());
    face->computePlane();
    return face;
}

} // namespace

TEST(MeshStructure, PlaneAndProjectorFollowTheLoopOrder)
{
    std::vector<Vertex> v{Vertex({0, 0, 0}), Vertex({1, 0, 0}), Vertex({0, 1, 0}), Vertex({1, 1, 0})};
    struct Case
    {
        std::vector<int> loop;
        double nz;
        Vector2 projectedX; // image of (1, 0, 0)
    };
    const Case cases[] = {
        {{0, 1, 2}, 1.0, {1, 0}},     // counter-clockwise triangle: (x, y)
        {{0, 2, 1}, -1.0, {0, 1}},    // clockwise: (y, x)
        {{0, 1, 3, 2}, 1.0, {1, 0}},  // square
        {{0, 2, 3, 1}, -1.0, {0, 1}}, // square, opposite order
    };
    for (const Case &c : cases)
    {
        auto face = faceOver(v, c.loop);
        EXPECT_DOUBLE_EQ(face->plane.normal.z, c.nz);
        EXPECT_DOUBLE_EQ(face->plane.normal.x, 0.0);
        EXPECT_DOUBLE_EQ(face->plane.offset, 0.0);
        EXPECT_EQ(face->projector({1, 0, 0}), c.projectedX);
        // Every face loop projects counter-clockwise (negative signed area).
        std::vector<Vector2> loop;
        face->projectedVertices(loop);
        EXPECT_LT(polygonArea2D(loop), 0.0);
    }
}

TEST(MeshStructure, DominantAxisTiesGoToTheLowerAxis)
{
    EXPECT_EQ(dominantAxis({0.6, 0.6, 0.1}), 0);
    EXPECT_EQ(dominantAxis({0.1, 0.6, 0.6}), 1);
    EXPECT_EQ(dominantAxis({0.1, 0.2, 0.9}), 2);
}

TEST(MeshStructure, UnprojectorInvertsProjectorOnThePlane)
{
    const Plane plane{Vector3{1, 2, 3} / std::sqrt(14.0), -0.7};
    for (int axis = 0; axis < 3; ++axis)
        for (bool positive : {false, true})
        {
            const Vector3 p{0.3, -0.4, 0.0};
            Vector3 onPlane = p;
            onPlane[axis] = 0.0;
            onPlane[axis] = -(plane.offset + dot(plane.normal, onPlane)) / plane.normal[axis];
            const Vector3 back = unprojectorFor(positive, axis)(projectorFor(positive, axis)(onPlane), plane);
            EXPECT_NEAR(distance2(back, onPlane), 0.0, 1e-24);
        }
}

TEST(MeshStructure, ShortAndCollinearLoops)
{
    std::vector<Vertex> v{Vertex({0, 0, 0}), Vertex({1, 0, 0}), Vertex({2, 0, 0}), Vertex({3, 0, 0})};
    Face two;
    Vertex *pair[] = {&v[0], &v[1]};
    two.buildLoop(pair, pair + 2);
    EXPECT_FALSE(two.computePlane());
    EXPECT_EQ(two.projector, nullptr);
    EXPECT_EQ(two.plane.normal, (Vector3{1, 0, 0}));

    auto collinear = faceOver(v, {0, 1, 2, 3});
    EXPECT_DOUBLE_EQ(std::fabs(collinear->plane.normal.x), 1.0);
}

TEST(MeshStructure, CreateCopiesOrFlipsThePlane)
{
    std::vector<Vertex> v{Vertex({0, 0, 0}), Vertex({1, 0, 0}), Vertex({0, 1, 0})};
    auto base = faceOver(v, {0, 1, 2});
    Vertex *range[] = {&v[0], &v[1], &v[2]};
    std::unique_ptr<Face> same(base->create(range, range + 3, false));
    std::unique_ptr<Face> flipped(base->create(range, range + 3, true));
    EXPECT_EQ(same->plane.normal, (Vector3{0, 0, 1}));
    EXPECT_EQ(flipped->plane.normal, (Vector3{0, 0, -1}));
    EXPECT_EQ(flipped->edge->vertex, &v[2]);
    EXPECT_EQ(flipped->edgeCount, 3u);
    EXPECT_EQ(flipped->projector({1, 0, 0}), (Vector2{0, 1}));
}

TEST(MeshStructure, MeshSetFromFacesKeepsUsedVerticesInFirstUseOrder)
{
    std::vector<Vertex> source;
    for (int i = 0; i < 100; ++i)
        source.emplace_back(Vector3{double(i), double(i * i % 7), double(i % 3)});
    std::vector<Face *> faces;
    for (auto order : {std::vector<int>{40, 7, 93}, std::vector<int>{7, 40, 12}, std::vector<int>{12, 40, 61}})
        faces.push_back(faceOver(source, order).release());
    MeshSet<3> set(faces);
    ASSERT_EQ(set.vertices.size(), 5u);
    const int expected[] = {40, 7, 93, 12, 61};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(set.vertices[i].position, source[static_cast<size_t>(expected[i])].position);
    ASSERT_EQ(set.meshes.size(), 1u);
    EXPECT_EQ(set.meshes[0]->meshSet, &set);
    for (const Face *f : set.meshes[0]->faces)
        f->forEachEdge([&](const HalfEdge *e) {
            EXPECT_GE(e->vertex, set.vertices.data());
            EXPECT_LT(e->vertex, set.vertices.data() + set.vertices.size());
        });
    EXPECT_EQ(source[0].position, (Vector3{0, 0, 0})); // sources unchanged

    MeshSet<3> empty(std::vector<Face *>{});
    EXPECT_TRUE(empty.vertices.empty());
    EXPECT_TRUE(empty.meshes.empty());
}

TEST(MeshStructure, EdgeListsOfOpenAndClosedMeshes)
{
    std::vector<Vertex> v{Vertex({0, 0, 0}), Vertex({1, 0, 0}), Vertex({0, 1, 0}), Vertex({0, 0, 1})};
    {
        std::vector<Face *> faces{faceOver(v, {0, 1, 2}).release(), faceOver(v, {2, 1, 3}).release()};
        MeshSet<3> set(faces);
        ASSERT_EQ(set.meshes.size(), 1u);
        EXPECT_EQ(set.meshes[0]->openEdges.size(), 4u);
        EXPECT_EQ(set.meshes[0]->closedEdges.size(), 1u);
        EXPECT_FALSE(set.meshes[0]->isClosed());
    }
    {
        std::vector<Face *> faces{faceOver(v, {0, 2, 1}).release(), faceOver(v, {0, 1, 3}).release(),
                                  faceOver(v, {1, 2, 3}).release(), faceOver(v, {0, 3, 2}).release()};
        MeshSet<3> set(faces);
        ASSERT_EQ(set.meshes.size(), 1u);
        const Mesh &m = *set.meshes[0];
        EXPECT_TRUE(m.isClosed());
        ASSERT_EQ(m.closedEdges.size(), 6u);
        for (const HalfEdge *e : m.closedEdges)
        {
            EXPECT_LT(e, e->reverse);
            EXPECT_EQ(e->reverse->reverse, e);
            EXPECT_EQ(e->reverse->vertex, e->next->vertex);
            EXPECT_EQ(e->reverse->face->mesh, e->face->mesh);
        }
    }
}

TEST(CarveException, StreamFoldsIntoTheMessageAndAssertionsNameTheSource)
{
    carve::exception e("first");
    e << " then " << 42;
    EXPECT_EQ(e.message(), "first then 42");
    EXPECT_EQ(e.message(), "first then 42");
    carve::exception copy(e);
    copy << "!";
    EXPECT_EQ(copy.message(), "first then 42!");
    EXPECT_EQ(e.message(), "first then 42");

    int line = 0;
    try
    {
        line = __LINE__ + 1;
        CARVE_FAIL("triangulator", "didn't manage to link up hole!");
    }
    catch (const carve::exception &failure)
    {
        EXPECT_EQ(failure.message(), "src/OrvanCAD/carve/triangulator:" + std::to_string(line) +
                                         "  \"didn't manage to link up hole!\"");
        EXPECT_STREQ(failure.what(), failure.message().c_str());
    }
    EXPECT_NO_THROW(CARVE_ASSERT(true, "triangulator", "never"));
    EXPECT_THROW(CARVE_ASSERT(false, "triangulator", "Failed"), carve::exception);
}
