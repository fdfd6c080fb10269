#include "CarveTestMeshes.h"

#include "OrvanCAD/carve/classify_point.h"
#include "OrvanCAD/carve/exception.h"

#include <gtest/gtest.h>

#include <random>

using namespace carve;
using namespace carve::csg;
using namespace carve::mesh;
using carve_test::TriangleMesh;

namespace {

struct Solid
{
    std::shared_ptr<MeshSet<3>> set;
    FaceBoxTree *tree = nullptr;

    explicit Solid(const TriangleMesh &mesh) : set(carve_test::toMeshSet(mesh)), tree(FaceBoxTree::build(*set, 4, 4))
    {
    }
    ~Solid() { FaceBoxTree::destroy(tree); }
    PointLocation at(const Vector3 &p, const Face **hit = nullptr) const
    {
        return classifyPointInMeshSet(*set, tree, p, hit);
    }
};

// Parity of a fixed oblique ray's crossings with all triangles (Moller-Trumbore).
bool insideByParity(const TriangleMesh &mesh, const Vector3 &p)
{
    const Vector3 d = Vector3{0.5377, 0.3128, 0.7833} / length(Vector3{0.5377, 0.3128, 0.7833});
    int crossings = 0;
    for (const auto &t : mesh.triangles)
    {
        auto P = [&](int k) {
            const auto &q = mesh.points[static_cast<size_t>(t[k])];
            return Vector3{q[0], q[1], q[2]};
        };
        const Vector3 a = P(0), e1 = P(1) - a, e2 = P(2) - a;
        const Vector3 h = cross(d, e2);
        const double det = dot(e1, h);
        if (std::fabs(det) < 1e-14)
            continue;
        const Vector3 s = p - a;
        const double u = dot(s, h) / det;
        const Vector3 q = cross(s, e1);
        const double v = dot(d, q) / det;
        const double along = dot(e2, q) / det;
        if (u >= 0 && v >= 0 && u + v <= 1 && along > 0)
            ++crossings;
    }
    return crossings % 2 == 1;
}

} // namespace

TEST(PointContainment, CubeInsideOnAndOutside)
{
    seedRayDirections(1);
    Solid cube(carve_test::cube({0, 0, 0}, 1));
    EXPECT_EQ(cube.at({0.5, 0.5, 0.5}), LOCATION_INSIDE);
    EXPECT_EQ(cube.at({5, 0.5, 0.5}), LOCATION_OUTSIDE);
    const Face *hit = nullptr;
    EXPECT_EQ(cube.at({0.25, 0.5, 1e-9}, &hit), LOCATION_ON);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->plane.normal, (Vector3{0, 0, -1}));
    EXPECT_EQ(cube.at({0.5, 0, 0}, &hit), LOCATION_ON); // an edge
    EXPECT_EQ(cube.at({1, 1, 1}, &hit), LOCATION_ON);   // a corner
    EXPECT_EQ(cube.at({0.5, 0.5, 0.5}, &hit), LOCATION_INSIDE);
    EXPECT_EQ(hit, nullptr);
}

TEST(PointContainment, SeparateNestedAndOpenMeshes)
{
    seedRayDirections(2);
    TriangleMesh two = carve_test::cube({0, 0, 0}, 1);
    two.append(carve_test::cube({3, 0, 0}, 1));
    Solid pair(two);
    EXPECT_EQ(pair.at({2, 0.5, 0.5}), LOCATION_OUTSIDE);
    EXPECT_EQ(pair.at({3.5, 0.5, 0.5}), LOCATION_INSIDE);

    // An outer cube with an inverted inner cube: a shell. The nearer wall decides.
    TriangleMesh shell = carve_test::cube({-1, -1, -1}, 3);
    shell.append(carve_test::cube({0, 0, 0}, 1).flipped());
    Solid nested(shell);
    for (int i = 0; i < 20; ++i)
    {
        EXPECT_EQ(nested.at({0.5, 0.5, 0.5}), LOCATION_OUTSIDE);
        EXPECT_EQ(nested.at({1.5, 1.5, 1.5}), LOCATION_INSIDE);
        EXPECT_EQ(nested.at({-0.5, 0.5, 0.5}), LOCATION_INSIDE);
    }

    TriangleMesh holed = carve_test::cube({0, 0, 0}, 1);
    holed.triangles.pop_back();
    Solid open(holed);
    EXPECT_EQ(open.at({0.5, 0.5, 0.5}), LOCATION_OUTSIDE);
    EXPECT_EQ(open.at({0.5, 0.5, 0}), LOCATION_ON); // its faces still count for the surface
}

TEST(PointContainment, AgreesWithBruteForceParity)
{
    seedRayDirections(3);
    TriangleMesh shape = carve_test::cube({0, 0, 0}, 1);
    shape.append(carve_test::icosphere({2.2, 0.5, 0.5}, 0.9, 2));
    Solid solid(shape);
    std::mt19937 random(11);
    std::uniform_real_distribution<double> x(-0.5, 3.5), yz(-0.6, 1.6);
    int inside = 0;
    for (int i = 0; i < 400; ++i)
    {
        const Vector3 p{x(random), yz(random), yz(random)};
        const PointLocation location = solid.at(p);
        ASSERT_NE(location, LOCATION_ON);
        const bool expected = insideByParity(shape, p);
        EXPECT_EQ(location == LOCATION_INSIDE, expected) << p;
        inside += expected;
    }
    EXPECT_GT(inside, 40);
}

TEST(PointContainment, ARayThatAlwaysMeetsAnEdgeGivesUp)
{
    Solid cube(carve_test::cube({0, 0, 0}, 1));
    // r2 = 0 casts straight up from the centre onto the top face's diagonal.
    setRayDirectionSource([] { return 0; });
    EXPECT_THROW(cube.at({0.5, 0.5, 0.5}), carve::exception);
    // A source that is stuck only at first recovers with the next direction.
    int calls = 0;
    setRayDirectionSource([&calls] { return calls++ < 10 ? 0 : 5000; });
    EXPECT_EQ(cube.at({0.5, 0.5, 0.5}), LOCATION_INSIDE);
    setRayDirectionSource(nullptr);
    EXPECT_EQ(cube.at({0.5, 0.5, 0.5}), LOCATION_INSIDE);
}
