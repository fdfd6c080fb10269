#include "CarveTestMeshes.h"

#include "OrvanCAD/carve/collectors.h"
#include "OrvanCAD/carve/triangulation_hook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace carve::csg;
using carve::mesh::MeshSet;

namespace {

// A group holding every face of a mesh set as one loop each.
void fillGroup(LoopGroup &group, const MeshSet<3> &set, LoopClass cls, const carve::mesh::Mesh *about)
{
    group.meshSet = &set;
    for (carve::mesh::Mesh *m : set.meshes)
        for (carve::mesh::Face *f : m->faces)
        {
            auto *fragment = new FaceFragment;
            fragment->sourceFace = f;
            f->forEachEdge([&](carve::mesh::HalfEdge *e) { fragment->vertices.push_back(e->vertex); });
            group.loops.append(fragment);
        }
    group.classification.push_back({about, cls});
}

} // namespace

TEST(Collectors, ReduceAGroupsClassList)
{
    auto closedSet = carve_test::toMeshSet(carve_test::cube({0, 0, 0}, 1));
    carve_test::TriangleMesh open = carve_test::cube({0, 0, 0}, 1);
    open.triangles.pop_back();
    auto openSet = carve_test::toMeshSet(open);
    const carve::mesh::Mesh *closed = closedSet->meshes[0];
    const carve::mesh::Mesh *opened = openSet->meshes[0];
    ASSERT_TRUE(closed->isClosed());
    ASSERT_FALSE(opened->isClosed());

    struct Case
    {
        std::list<GroupClassification> entries;
        bool decided;
        LoopClass cls;
    };
    const std::vector<Case> cases{
        {{{closed, LOOP_IN}}, true, LOOP_IN},
        {{{closed, LOOP_IN}, {closed, LOOP_OUT}}, true, LOOP_OUT},     // out wins over in
        {{{closed, LOOP_ON}}, true, LOOP_ON_SAME},                      // on counts as on-same
        {{{closed, LOOP_ON_OPPOSITE}}, true, LOOP_ON_OPPOSITE},
        {{{closed, LOOP_UNDECIDED}, {closed, LOOP_UNDECIDED}}, false, LOOP_OUT},
        {{{closed, LOOP_OUT}, {nullptr, LOOP_IN}}, true, LOOP_IN},     // a point test decides alone
        {{{opened, LOOP_OUT}, {closed, LOOP_IN}}, true, LOOP_IN},      // closed meshes first
        {{{opened, LOOP_OUT}}, true, LOOP_OUT},
        {{{closed, static_cast<LoopClass>(7)}}, false, LOOP_OUT},
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(i);
        LoopClass cls = LOOP_UNDECIDED;
        ASSERT_EQ(reduceClassification(cases[i].entries, cls), cases[i].decided);
        if (cases[i].decided)
            EXPECT_EQ(cls, cases[i].cls);
    }
}

TEST(Collectors, KeepRulesOfEachOperation)
{
    // B lies inside A: A's faces are outside B, B's inside A.
    auto a = carve_test::toMeshSet(carve_test::cube({0, 0, 0}, 3));
    auto b = carve_test::toMeshSet(carve_test::cube({1, 1, 1}, 1));
    struct Case
    {
        int code;
        double volume; // of the result, with reversed faces turned inwards
        size_t faces;
    };
    const std::vector<Case> cases{
        {OP_UNION, 27, 12}, {OP_INTERSECTION, 1, 12},          {OP_A_MINUS_B, 26, 24},
        {OP_B_MINUS_A, 0, 0}, {OP_SYMMETRIC_DIFFERENCE, 26, 24}, {OP_ALL, 28, 24},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.code);
        CSG engine;
        LoopGroup groupA, groupB;
        fillGroup(groupA, *a, LOOP_OUT, b->meshes[0]);
        fillGroup(groupB, *b, LOOP_IN, a->meshes[0]);
        auto collector = createCollector(c.code, a.get(), b.get());
        ASSERT_TRUE(collector);
        collector->collectGroup(&groupA, engine);
        collector->collectGroup(&groupB, engine);
        std::unique_ptr<MeshSet<3>> result(collector->buildResult(engine));
        EXPECT_EQ(result->faceCount(), c.faces);
        EXPECT_NEAR(carve_test::signedVolume(*result), c.volume, 1e-12);
        EXPECT_EQ(engine.failures.total(), 0u);
    }
    EXPECT_FALSE(createCollector(6, a.get(), b.get()));
    EXPECT_FALSE(createCollector(-1, a.get(), b.get()));
}

TEST(Collectors, UnclassifiedGroupsAreCountedAndSkipped)
{
    auto a = carve_test::toMeshSet(carve_test::cube({0, 0, 0}, 1));
    CSG engine;
    LoopGroup empty, undecided;
    fillGroup(empty, *a, LOOP_OUT, nullptr);
    empty.classification.clear();
    fillGroup(undecided, *a, LOOP_UNDECIDED, a->meshes[0]);
    auto union_ = createCollector(OP_UNION, a.get(), nullptr);
    union_->collectGroup(&empty, engine);
    union_->collectGroup(&undecided, engine);
    EXPECT_EQ(engine.failures.groupsWithoutClass, 1u);
    EXPECT_EQ(engine.failures.unclassifiedGroups, 1u);
    std::unique_ptr<MeshSet<3>> nothing(union_->buildResult(engine));
    EXPECT_EQ(nothing->faceCount(), 0u);

    // "All" keeps a group without any class, silently.
    auto all = createCollector(OP_ALL, a.get(), nullptr);
    all->collectGroup(&empty, engine);
    std::unique_ptr<MeshSet<3>> everything(all->buildResult(engine));
    EXPECT_EQ(everything->faceCount(), 12u);
    EXPECT_EQ(engine.failures.total(), 2u);
}

TEST(Collectors, TriangulationHookSplitsPolygons)
{
    // A pentagon kept reversed: three triangles sharing the source face, all facing the
    // other way.
    auto a = carve_test::toMeshSet(carve_test::cube({0, 0, 0}, 1));
    // A pentagon in the plane of the cube's bottom face, in that face's orientation.
    std::vector<carve::mesh::Vertex> corners{carve::mesh::Vertex({0, 1, 0}), carve::mesh::Vertex({0.5, 1.5, 0}),
                                            carve::mesh::Vertex({1, 1, 0}), carve::mesh::Vertex({1, 0, 0}),
                                            carve::mesh::Vertex({0, 0, 0})};
    CSG engine;
    engine.addHook(new carve::csg::detail::CarveTriangulator<0>(&engine.failures.uncoveredFaces),
                   1u << CSG::HOOKS_OUTPUT_FACES);
    struct Recorder : CSG::Hook
    {
        std::vector<std::pair<const carve::mesh::Face *, bool>> *seen;
        void onResultFace(carve::mesh::Face *, const carve::mesh::Face *s, bool f) override { seen->push_back({s, f}); }
    };
    std::vector<std::pair<const carve::mesh::Face *, bool>> seen;
    auto *recorder = new Recorder;
    recorder->seen = &seen;
    engine.addHook(recorder, 1u << CSG::HOOKS_RESULT_FACE);

    carve::mesh::Face *source = nullptr;
    for (carve::mesh::Face *f : a->meshes[0]->faces)
        if (f->plane.normal.z < -0.5)
            source = f;
    ASSERT_TRUE(source);
    LoopGroup group;
    group.meshSet = a.get();
    auto *fragment = new FaceFragment;
    fragment->sourceFace = source;
    for (auto &v : corners)
        fragment->vertices.push_back(&v);
    group.loops.append(fragment);
    group.classification.push_back({nullptr, LOOP_IN});
    auto collector = createCollector(OP_B_MINUS_A, a.get(), nullptr);
    collector->collectGroup(&group, engine);
    std::unique_ptr<MeshSet<3>> result(collector->buildResult(engine));
    EXPECT_EQ(result->faceCount(), 3u);
    ASSERT_EQ(seen.size(), 3u);
    for (const auto &[s, flipped] : seen)
    {
        EXPECT_EQ(s, source);
        EXPECT_TRUE(flipped);
    }
    for (carve::mesh::Mesh *m : result->meshes)
        for (carve::mesh::Face *f : m->faces)
        {
            EXPECT_EQ(f->edgeCount, 3u);
            EXPECT_DOUBLE_EQ(f->plane.normal.z, -source->plane.normal.z);
        }
    EXPECT_EQ(engine.failures.uncoveredFaces, 0u);

    // The same pentagon kept forward runs against its source face's orientation: it has
    // no ear to clip, and the uncovered polygon is counted.
    LoopGroup against;
    against.meshSet = a.get();
    auto *wrongWay = new FaceFragment;
    wrongWay->sourceFace = source;
    wrongWay->vertices = group.loops.first->vertices;
    std::reverse(wrongWay->vertices.begin(), wrongWay->vertices.end());
    against.loops.append(wrongWay);
    against.classification.push_back({nullptr, LOOP_OUT});
    auto union_ = createCollector(OP_UNION, a.get(), nullptr);
    union_->collectGroup(&against, engine);
    std::unique_ptr<MeshSet<3>> partial(union_->buildResult(engine));
    EXPECT_EQ(engine.failures.uncoveredFaces, 1u);
}
