#include "OrvanCAD/carve/exception.h"
#include "OrvanCAD/carve/face_division.h"
#include "OrvanCAD/carve/predicates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>

using namespace carve::csg;
using carve::Vector2;
using carve::Vector3;
using carve::mesh::Face;
using carve::mesh::Vertex;

namespace {

// One planar face with a pool of vertices that never move.
struct FaceFixture
{
    std::deque<Vertex> pool;
    Face face;
    std::vector<Vertex *> corners;

    explicit FaceFixture(const std::vector<Vector2> &outline)
    {
        for (const Vector2 &p : outline)
            corners.push_back(at(p.x, p.y));
        face.buildLoop(corners.data(), corners.data() + corners.size());
        face.computePlane();
    }
    Vertex *at(double x, double y) { return &pool.emplace_back(Vector3{x, y, 0.0}); }

    double area(const VertexLoop &loop) const
    {
        std::vector<Vector2> points;
        for (const Vertex *v : loop)
            points.push_back(face.projector(v->position));
        return carve::polygonArea2D(points);
    }
    carve::mesh::HalfEdge *edgeFrom(const Vertex *v) const
    {
        carve::mesh::HalfEdge *found = nullptr;
        face.forEachEdge([&](carve::mesh::HalfEdge *e) {
            if (e->vertex == v)
                found = e;
        });
        return found;
    }
};

FaceFixture square() { return FaceFixture({{0, 0}, {4, 0}, {4, 4}, {0, 4}}); }

// Every loop runs in the face's orientation and together they tile the face.
void expectTiles(const FaceFixture &f, const VertexLoopList &loops, double faceArea)
{
    double sum = 0.0;
    for (const VertexLoop &l : loops)
    {
        const double a = f.area(l);
        EXPECT_LE(a, 1e-12);
        sum += a;
    }
    EXPECT_NEAR(-sum, faceArea, 1e-9);
}

// Adds the cut segments of a chain of vertices to the face's cut set.
void addChain(IntersectionData &data, Face *face, const std::vector<Vertex *> &chain)
{
    for (size_t i = 0; i + 1 < chain.size(); ++i)
        data.faceCuts[face].insert(std::minmax(chain[i], chain[i + 1], std::less<Vertex *>()));
}

struct SplitRecorder : CSG::Hook
{
    std::vector<std::tuple<size_t, const Vertex *, const Vertex *>> *calls;
    void onEdgeSplit(const carve::mesh::HalfEdge *, size_t k, const Vertex *a, const Vertex *b) override
    {
        calls->emplace_back(k, a, b);
    }
};

} // namespace

TEST(FaceDivision, PerimeterTakesDivisionsAndReplacements)
{
    FaceFixture f = square();
    ASSERT_LT(f.area(f.corners), 0.0); // the face's own loop is counter-clockwise
    IntersectionData data;
    Vertex *d1 = f.at(1, 0), *d2 = f.at(3, 0), *moved = f.at(4, 4);
    data.edgeDivisions[f.edgeFrom(f.corners[0])] = {d1, d2};
    data.replacedVertices[f.corners[2]] = moved;
    CSG engine;
    std::vector<std::tuple<size_t, const Vertex *, const Vertex *>> calls;
    auto *hook = new SplitRecorder;
    hook->calls = &calls;
    engine.addHook(hook, 1u << CSG::HOOKS_EDGE_SPLIT);

    VertexLoopList loops;
    divideFace(&f.face, data, engine, loops);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0], (VertexLoop{f.corners[0], d1, d2, f.corners[1], moved, f.corners[3]}));
    // Sub-edges run between the half-edge's own vertices, never their replacements.
    const decltype(calls) expected{{0, f.corners[0], d1}, {0, d1, d2}, {0, d2, f.corners[1]}};
    EXPECT_EQ(calls, expected);

    // Cuts that only follow the perimeter leave it as it is.
    addChain(data, &f.face, {f.corners[0], d1});
    addChain(data, &f.face, {f.corners[1], d2});
    divideFace(&f.face, data, engine, loops);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0].size(), 6u);
}

TEST(FaceDivision, OneChordBetweenPerimeterVertices)
{
    FaceFixture f = square();
    IntersectionData data;
    addChain(data, &f.face, {f.corners[0], f.corners[2]});
    CSG engine;
    VertexLoopList loops;
    divideFace(&f.face, data, engine, loops);
    const auto &c = f.corners;
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_EQ(loops[0], (VertexLoop{c[0], c[1], c[2]}));
    EXPECT_EQ(loops[1], (VertexLoop{c[2], c[3], c[0]}));
}

TEST(FaceDivision, CrossingPathsCutThePerimeterIntoPieces)
{
    // Two paths through the inside that meet the perimeter at a shared vertex: three
    // pieces, none inside another.
    FaceFixture f({{0, 0}, {2, 0}, {4, 0}, {4, 4}, {0, 4}});
    const auto &c = f.corners;
    Vertex *m1 = f.at(1, 2), *m2 = f.at(3, 2);
    IntersectionData data;
    addChain(data, &f.face, {c[4], m1, c[1]}); // reversed on use: leaves c[1] first
    addChain(data, &f.face, {c[1], m2, c[3]});
    CSG engine;
    VertexLoopList loops;
    divideFace(&f.face, data, engine, loops);
    ASSERT_EQ(loops.size(), 3u);
    expectTiles(f, loops, 16.0);
    EXPECT_EQ(loops[0], (VertexLoop{c[0], c[1], m1, c[4]}));
    EXPECT_EQ(engine.failures.total(), 0u);
}

TEST(FaceDivision, PathsWithOneFreeEndBecomeSlits)
{
    FaceFixture f = square();
    const auto &c = f.corners;
    Vertex *a = f.at(1, 1), *b = f.at(2, 2);
    IntersectionData data;
    addChain(data, &f.face, {c[0], a, b});
    CSG engine;
    VertexLoopList loops;
    divideFace(&f.face, data, engine, loops);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0].size(), 4u + 4u); // out along the path and back
    expectTiles(f, loops, 16.0);
}

TEST(FaceDivision, ClosedLoopInsideTheFaceBecomesAHoleAndAFace)
{
    FaceFixture f = square();
    Vertex *a = f.at(1, 1), *b = f.at(3, 1), *c = f.at(3, 3), *d = f.at(1, 3);
    IntersectionData data;
    addChain(data, &f.face, {a, b, c, d, a});
    CSG engine;
    VertexLoopList loops;
    divideFace(&f.face, data, engine, loops);
    ASSERT_EQ(loops.size(), 2u);
    // The perimeter with the square bridged in as a hole, and the square itself.
    EXPECT_EQ(loops[0].size(), 4u + 4u + 2u);
    EXPECT_NEAR(f.area(loops[0]), -12.0, 1e-12);
    EXPECT_NEAR(f.area(loops[1]), -4.0, 1e-12);
    EXPECT_EQ(engine.failures.total(), 0u);
}

TEST(FaceDivision, CutInsideTheFaceBecomesASlitHole)
{
    FaceFixture f = square();
    Vertex *a = f.at(1, 2), *b = f.at(2, 2), *c = f.at(3, 2);
    IntersectionData data;
    addChain(data, &f.face, {a, b, c});
    CSG engine;
    VertexLoopList loops;
    divideFace(&f.face, data, engine, loops);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0].size(), 4u + 4u + 2u); // slit a b c b, then the bridge
    expectTiles(f, loops, 16.0);
}

TEST(FaceDivision, TracingAClosedPathGivesItBothWays)
{
    FaceFixture f = square();
    const auto &c = f.corners;
    Vertex *a = f.at(1, 1), *b = f.at(3, 1), *d = f.at(2, 3);
    DirectedPairSet edges;
    for (size_t i = 0; i < 4; ++i)
        edges.insert({c[i], c[(i + 1) % 4]});
    for (auto [p, q] : {std::pair{a, b}, {b, d}, {d, a}})
    {
        edges.insert({p, q});
        edges.insert({q, p});
    }
    VertexLoopList faces, holes;
    traceGraphLoops(&f.face, edges, faces, holes);
    ASSERT_EQ(faces.size(), 2u);
    ASSERT_EQ(holes.size(), 1u);
    EXPECT_NEAR(f.area(holes[0]), 2.0, 1e-12);

    // An unbalanced set leaves a walk with no way on.
    DirectedPairSet open{{c[0], c[1]}, {c[1], c[2]}};
    EXPECT_THROW(traceGraphLoops(&f.face, open, faces, holes), carve::exception);
}

TEST(FaceDivision, HolesGoToTheInnermostFaceLoop)
{
    FaceFixture f({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    const auto ring = [&](double lo, double hi, bool hole) {
        VertexLoop l{f.at(lo, lo), f.at(hi, lo), f.at(hi, hi), f.at(lo, hi)};
        if (hole)
            std::reverse(l.begin(), l.end());
        return l;
    };
    VertexLoopList faces{f.corners, ring(3, 7, false)};
    VertexLoopList holes{ring(4, 6, true), ring(2, 8, true)};
    CSG::Failures failures;
    embedHoles(&f.face, faces, holes, failures);
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_TRUE(holes.empty());
    EXPECT_NEAR(f.area(faces[0]), -(100.0 - 36.0), 1e-9);
    EXPECT_NEAR(f.area(faces[1]), -(16.0 - 4.0), 1e-9);
    EXPECT_EQ(failures.total(), 0u);

    // A hole in no face loop that touches none is counted and left out.
    VertexLoopList inner{ring(3, 7, false)}, outside{ring(20, 21, true)};
    embedHoles(&f.face, inner, outside, failures);
    EXPECT_EQ(inner.size(), 1u);
    EXPECT_EQ(failures.uncontainedHoles, 1u);
}

TEST(FaceDivision, HoleOnTheFaceLoopsVertices)
{
    // A hole made only of the face loop's vertices, sharing no edge: cannot be placed.
    FaceFixture f({{0, 0}, {2, 0}, {4, 0}, {4, 4}, {0, 4}});
    const auto &c = f.corners;
    VertexLoopList faces{f.corners}, holes{{c[0], c[2], c[4]}};
    CSG::Failures failures;
    try
    {
        embedHoles(&f.face, faces, holes, failures);
        FAIL() << "no exception";
    }
    catch (const carve::exception &e)
    {
        EXPECT_EQ(e.message(), "src/OrvanCAD/carve/intersect_face_division:587  \"implement me\"");
    }

    // Touching at one vertex, with its other vertices inside: the others decide, and
    // the shared vertex is recorded.
    Vertex *a = f.at(2, 2), *b = f.at(1, 3);
    std::vector<std::vector<int>> containing;
    SharedVertexMap shared;
    findHoleContainment(&f.face, {f.corners}, {{c[1], b, a}}, containing, shared);
    EXPECT_EQ(containing, (std::vector<std::vector<int>>{{0}}));
    ASSERT_EQ(shared.count(0), 1u);
    EXPECT_EQ(shared[0][0], (std::pair<std::uint32_t, std::uint32_t>{0, 1}));
}

TEST(FaceDivision, APathInNoPieceIsCounted)
{
    // A path that leaves the face at a corner and ends outside it lies in no piece.
    FaceFixture f = square();
    const auto &c = f.corners;
    VertexLoopList paths{{c[0], f.at(-1, -1)}}, loops;
    CSG::Failures failures;
    divideByCrossingPaths(&f.face, f.corners, paths, loops, failures);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0], f.corners);
    EXPECT_EQ(failures.strayPaths, 1u);
}
