#include "OrvanCAD/carve/csg.h"

#include <gtest/gtest.h>

using namespace carve;
using namespace carve::csg;

namespace {
struct CountingHook : CSG::Hook
{
    int *destroyed;
    std::vector<std::string> *calls;
    CountingHook(int *d, std::vector<std::string> *c) : destroyed(d), calls(c) {}
    ~CountingHook() override { ++*destroyed; }
    void onResultFace(mesh::Face *, const mesh::Face *, bool) override { calls->push_back("result"); }
    void onOutputFaces(std::vector<mesh::Face *> &faces, const mesh::Face *, bool) override
    {
        calls->push_back("output");
        faces.clear();
    }
};
} // namespace

TEST(CsgEngine, NewEngineAndHookOwnership)
{
    int destroyed = 0;
    std::vector<std::string> calls;
    {
        CSG engine;
        EXPECT_FALSE(engine.progress);
        EXPECT_FALSE(engine.separateResults);
        EXPECT_FALSE(engine.cancelled);
        for (int i = 0; i < CSG::HOOK_LIST_COUNT; ++i)
            EXPECT_FALSE(engine.hasHooks(static_cast<CSG::HookList>(i)));

        auto *both = new CountingHook(&destroyed, &calls);
        auto *output = new CountingHook(&destroyed, &calls);
        engine.addHook(both, 0xF);
        engine.addHook(output, 1u << CSG::HOOKS_OUTPUT_FACES);
        EXPECT_TRUE(engine.hasHooks(CSG::HOOKS_EDGE_SPLIT));
        EXPECT_EQ(engine.hookLists[CSG::HOOKS_OUTPUT_FACES].size(), 2u);

        std::vector<mesh::Face *> faces(3, nullptr);
        engine.callOutputFaceHooks(faces, nullptr, false);
        engine.callResultFaceHooks(nullptr, nullptr, true);
        engine.callEdgeSplitHooks(nullptr, 0, nullptr, nullptr); // default slot: nothing
        EXPECT_TRUE(faces.empty());
        EXPECT_EQ(calls, (std::vector<std::string>{"output", "output", "result"}));
    }
    EXPECT_EQ(destroyed, 2); // each distinct hook once
}

TEST(CsgEngine, IntersectionTableRecordsBothWaysAndKeepsTheLaterVertex)
{
    mesh::Vertex v1, v2, p;
    mesh::Face face;
    mesh::Vertex *loop[] = {&v1, &v2, &p};
    face.buildLoop(loop, loop + 3);
    IntersectionTable table;
    const ElementRef a = ElementRef::of(&face), b = ElementRef::of(&p);
    mesh::Vertex first, second;
    table.record(a, b, &first);
    table.record(b, a, &second);
    EXPECT_EQ(table[a][b], &second);
    EXPECT_EQ(table[b][a], &second);

    const ElementRef outsider = ElementRef::of(&first);
    EXPECT_FALSE(table.touchesFace(outsider, &face));
    table.record(outsider, ElementRef::of(&v2), &first);
    EXPECT_TRUE(table.touchesFace(outsider, &face));
    EXPECT_TRUE(table.touchesEdge(outsider, face.edge));        // v1 -> v2
    EXPECT_TRUE(table.touchesEdge(outsider, face.edge->next));  // v2 -> p
    EXPECT_FALSE(table.touchesEdge(outsider, face.edge->prev)); // p -> v1
}

TEST(CsgEngine, VertexStoreNeverMovesItsVertices)
{
    VertexStore store;
    std::vector<mesh::Vertex *> added;
    for (int i = 0; i < 1025; ++i)
        added.push_back(store.add({double(i), 0, 0}));
    EXPECT_EQ(store.blockCount(), 2u);
    EXPECT_EQ(store.size(), 1025u);
    for (int i = 0; i < 1025; ++i)
        EXPECT_EQ(added[static_cast<size_t>(i)]->position.x, double(i));

    VertexClassTable classes;
    EXPECT_EQ(classes[added[0]].cls[0], -2);
    EXPECT_EQ(classes[added[0]].cls[1], -2);
}
