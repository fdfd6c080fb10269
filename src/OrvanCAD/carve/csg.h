// The engine object of one boolean between two mesh sets: the tables in which the
// intersection stage records where elements of A and B meet, the store of the vertices
// it creates, the hooks through which the caller reworks the output, the progress sink,
// the options and the stop request.
//
// Everything runs on the thread that drives the computation, except `cancelled`, which
// another thread may set at any time; it is atomic and nothing else is shared.
#pragma once

#include "face_box_tree.h"
#include "face_loops.h"
#include "mesh.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace carve::csg {

enum ElementKind : int32_t
{
    REF_NONE = 0,
    REF_VERTEX = 1,
    REF_EDGE = 2, // a half-edge
    REF_FACE = 4
};

// A reference to a vertex, half-edge or face; ordered by kind, then address.
struct ElementRef
{
    int32_t kind = REF_NONE;
    const void *element = nullptr;

    static ElementRef of(const mesh::Vertex *v) { return {REF_VERTEX, v}; }
    static ElementRef of(const mesh::HalfEdge *e) { return {REF_EDGE, e}; }
    static ElementRef of(const mesh::Face *f) { return {REF_FACE, f}; }

    const mesh::Vertex *vertex() const { return static_cast<const mesh::Vertex *>(element); }
    const mesh::HalfEdge *edge() const { return static_cast<const mesh::HalfEdge *>(element); }
    const mesh::Face *face() const { return static_cast<const mesh::Face *>(element); }

    bool operator==(const ElementRef &o) const { return kind == o.kind && element == o.element; }
    bool operator!=(const ElementRef &o) const { return !(*this == o); }
    bool operator<(const ElementRef &o) const
    {
        return kind != o.kind ? kind < o.kind : std::less<const void *>()(element, o.element);
    }
};

struct ElementRefHash
{
    size_t operator()(const ElementRef &r) const { return std::hash<const void *>()(r.element); }
};

using ElementRefPair = std::pair<ElementRef, ElementRef>;
struct ElementRefPairHash
{
    size_t operator()(const ElementRefPair &p) const
    {
        return reinterpret_cast<uintptr_t>(p.first.element) ^ reinterpret_cast<uintptr_t>(p.second.element);
    }
};
using ElementRefPairSet = std::unordered_set<ElementRefPair, ElementRefPairHash>;

// Every meeting of an element of A with one of B, under both references.
class IntersectionTable : public std::unordered_map<ElementRef, std::map<ElementRef, mesh::Vertex *>, ElementRefHash>
{
public:
    // Stores v under a (entry b) and under b (entry a), replacing an earlier vertex.
    void record(const ElementRef &a, const ElementRef &b, mesh::Vertex *v);
    bool recorded(const ElementRef &a, const ElementRef &b) const;
    // r met the start or end vertex of e, or e itself (not e's reverse).
    bool touchesEdge(const ElementRef &r, const mesh::HalfEdge *e) const;
    // r met f, an edge of f's loop or a vertex of it.
    bool touchesFace(const ElementRef &r, const mesh::Face *f) const;
};

// For every intersection vertex, the reference pairs recorded with it.
using IntersectionVertexTable = std::unordered_map<mesh::Vertex *, ElementRefPairSet>;

// Owner of the vertices a computation creates: blocks of 1024 that never move.
class VertexStore
{
public:
    static constexpr size_t blockSize = 1024;
    mesh::Vertex *add(const Vector3 &position);
    void clear() { blocks_.clear(); }
    size_t size() const;
    size_t blockCount() const { return blocks_.size(); }
    // Visits the vertices in creation order.
    template <class F>
    void forEach(F &&f) const
    {
        for (const auto &block : blocks_)
            for (const mesh::Vertex &v : block)
                f(v);
    }

private:
    std::list<std::vector<mesh::Vertex>> blocks_;
};

using VertexSet = std::set<mesh::Vertex *>;
using FaceSet = std::set<mesh::Face *>;
using FaceWeight = std::pair<mesh::Face *, double>;
using VertexPair = std::pair<mesh::Vertex *, mesh::Vertex *>;

// The per-element tables of one intersection stage.
struct IntersectionData
{
    std::unordered_map<mesh::Vertex *, mesh::Vertex *> replacedVertices;
    std::unordered_map<mesh::HalfEdge *, std::map<mesh::Vertex *, std::set<FaceWeight>>> edgeCrossings;
    std::unordered_map<mesh::Face *, VertexSet> faceVertices;
    std::unordered_map<mesh::Vertex *, FaceSet> vertexFaces;
    std::unordered_map<mesh::HalfEdge *, std::vector<mesh::Vertex *>> edgeDivisions;
    std::unordered_map<mesh::Face *, std::set<VertexPair>> faceCuts;
    std::unordered_map<mesh::Vertex *, std::vector<mesh::HalfEdge *>> vertexEdges;
};

// Point classes of a vertex against A (index 0) and B (index 1): -2 not yet classified,
// -1 outside, 0 on the surface, +1 inside.
struct VertexClass
{
    std::array<int32_t, 2> cls{{-2, -2}};
};
using VertexClassTable = std::unordered_map<mesh::Vertex *, VertexClass>;

// Faces of the other mesh set that may intersect a face.
using FacePairTable = std::unordered_map<mesh::Face *, std::vector<mesh::Face *>>;

// A chain of directed segments in walking order.
using IntersectionCurve = std::vector<VertexPair>;
using IntersectionCurveList = std::list<IntersectionCurve>;

class CSG
{
public:
    // Observer of a computation; every slot does nothing by default.
    class Hook
    {
    public:
        virtual void onIntersectionVertex(const mesh::Vertex *vertex, const ElementRefPairSet &pairs);
        virtual void onOutputFaces(std::vector<mesh::Face *> &faces, const mesh::Face *source, bool flipped);
        virtual void onResultFace(mesh::Face *face, const mesh::Face *source, bool flipped);
        virtual void onEdgeSplit(const mesh::HalfEdge *edge, size_t index, const mesh::Vertex *start,
                                 const mesh::Vertex *end);
        virtual ~Hook();
    };

    enum HookList
    {
        HOOKS_RESULT_FACE = 0,
        HOOKS_OUTPUT_FACES = 1,
        HOOKS_INTERSECTION_VERTEX = 2,
        HOOKS_EDGE_SPLIT = 3,
        HOOK_LIST_COUNT = 4
    };

    // The operation's rule for which face loops of a classified group become result
    // faces; the driver makes one per mesh set and asks each for its result.
    class Collector
    {
    public:
        virtual void collectGroup(LoopGroup *group, CSG &csg) = 0;
        // A new mesh set owning every face collected; the caller owns it.
        virtual mesh::MeshSet<3> *buildResult(CSG &csg) = 0;
        virtual ~Collector();
    };

    // Conditions that the stages survive but that leave the result incomplete; each is
    // also reported on the standard error stream. Counted per computation.
    struct Failures
    {
        size_t uncoveredFaces = 0;      // a polygon triangulated with an uncovered rest
        size_t groupsWithoutClass = 0;  // a group without classification entries
        size_t unclassifiedGroups = 0;  // a group whose entries decide nothing
        size_t strayPaths = 0;          // a non-crossing path that lies in no piece
        size_t uncontainedHoles = 0;    // a hole loop that lies in no face loop
        size_t uncollectedGroups = 0;   // a group that no collector was given
        size_t total() const
        {
            return uncoveredFaces + groupsWithoutClass + unclassifiedGroups + strayPaths + uncontainedHoles +
                   uncollectedGroups;
        }
    };

    IntersectionTable intersections;
    IntersectionVertexTable intersectionVertices;
    VertexStore newVertices;
    std::array<std::vector<Hook *>, HOOK_LIST_COUNT> hookLists;
    std::function<void(double)> progress;
    bool separateResults = false;
    IntersectionCurveList intersectionCurves;
    std::atomic<bool> cancelled{false};
    Failures failures;
    // Creation numbers of loops and groups, which order them wherever order matters.
    std::uint64_t nextSerial = 0;
    // When set, the groups of B that meet no shared edge are judged by it instead of by
    // A's mesh set (for an A that was cropped to B's neighbourhood).
    std::function<PointLocation(const Vector3 &)> pointTestAgainstA;

    CSG() = default;
    CSG(const CSG &) = delete;
    CSG &operator=(const CSG &) = delete;
    ~CSG();

    // Appends the hook to list i for every bit i of the mask; the engine owns it.
    void addHook(Hook *hook, unsigned mask);
    bool hasHooks(HookList list) const { return !hookLists[list].empty(); }
    void callResultFaceHooks(mesh::Face *face, const mesh::Face *source, bool flipped) const;
    void callOutputFaceHooks(std::vector<mesh::Face *> &faces, const mesh::Face *source, bool flipped) const;
    void callEdgeSplitHooks(const mesh::HalfEdge *edge, size_t index, const mesh::Vertex *start,
                            const mesh::Vertex *end) const;
    // Empties the lists and deletes every distinct hook once.
    void clearHooks();

    // Candidate face pairs below two nodes of the trees of A and B (both directions).
    static void findCandidateFacePairs(const mesh::MeshSet<3> &a, const FaceBoxTree *nodeA,
                                       const mesh::MeshSet<3> &b, const FaceBoxTree *nodeB, FacePairTable &pairs,
                                       bool aFirst);

    // Every meeting of the elements of A and B within the tolerance, recorded in
    // `intersections`, `intersectionVertices` and `newVertices` (expected empty), and the
    // half-edges starting at each vertex in data.vertexEdges. Throws carve::exception
    // "degenerate edge" for an edge shorter than the tolerance.
    void detectIntersections(const mesh::MeshSet<3> &a, const FaceBoxTree *treeA, const mesh::MeshSet<3> &b,
                             const FaceBoxTree *treeB, IntersectionData &data);

    // The boolean of A and B for an operation code (0 union, 1 intersection, 2 A - B,
    // 3 B - A, 4 symmetric difference, 5 all): (first result, second result), owned by
    // the caller; (null, null) for another code or when stopped. sharedOut receives the
    // shared edges mapped onto the first result. Classification mode 1 votes around the
    // shared edges, 0 uses point tests only.
    std::pair<mesh::MeshSet<3> *, mesh::MeshSet<3> *> evaluate(const mesh::MeshSet<3> &a, const mesh::MeshSet<3> &b,
                                                               int32_t operation, DirectedEdgeSet *sharedOut = nullptr,
                                                               int classificationMode = 1);
    std::pair<mesh::MeshSet<3> *, mesh::MeshSet<3> *>
    evaluateWithCollectors(const mesh::MeshSet<3> &a, const mesh::MeshSet<3> &b, Collector &first, Collector *second,
                           DirectedEdgeSet *sharedOut, int classificationMode);

    // The intersection stage: tables, edge divisions, cuts, both sets divided into
    // fragments, first point classes. Returns the loop-vertex count of each list.
    std::pair<std::uint64_t, std::uint64_t> intersectMeshSets(const mesh::MeshSet<3> &a, const FaceBoxTree *treeA,
                                                              const mesh::MeshSet<3> &b, const FaceBoxTree *treeB,
                                                              VertexClassTable &classes, FaceFragmentList &fragmentsA,
                                                              FaceFragmentList &fragmentsB);
    void collectIntersectionData(IntersectionData &data);
    void makeFaceCuts(IntersectionData &data);
    std::uint64_t divideFaces(const mesh::MeshSet<3> &set, const IntersectionData &data, FaceFragmentList &out);

    static void buildLoopEdgeMap(FaceFragmentList &loops, std::uint64_t edgeCount, LoopEdgeMap &map);
    // Orders every entry's loops by creation number.
    static void sortLoopEdgeMap(LoopEdgeMap &map);
    static void collectSharedEdges(const LoopEdgeMap &mapA, const LoopEdgeMap &mapB, DirectedEdgeSet &shared);
    void formLoopGroups(const mesh::MeshSet<3> &set, FaceFragmentList &loops, const LoopEdgeMap &map,
                        const DirectedEdgeSet &shared, LoopGroupList &groups);

    void classifyGroupsByEdges(const DirectedEdgeSet &shared, VertexClassTable &classes, const mesh::MeshSet<3> &a,
                               const FaceBoxTree *treeA, LoopGroupList &groupsA, const LoopEdgeMap &mapA,
                               const mesh::MeshSet<3> &b, const FaceBoxTree *treeB, LoopGroupList &groupsB,
                               const LoopEdgeMap &mapB, Collector &first, Collector *second,
                               IntersectionCurveList &curves, bool separate);
    void classifyGroupsByPoints(const DirectedEdgeSet &shared, VertexClassTable &classes, const mesh::MeshSet<3> &a,
                                const FaceBoxTree *treeA, LoopGroupList &groupsA, const LoopEdgeMap &mapA,
                                const mesh::MeshSet<3> &b, const FaceBoxTree *treeB, LoopGroupList &groupsB,
                                const LoopEdgeMap &mapB, Collector &collector);
    static void extractIntersectionCurves(const DirectedEdgeSet &shared, IntersectionCurveList &curves);
    // Shared edges onto the result vertices at exactly the same positions; an edge with
    // an end not found is skipped with a warning.
    static void mapSharedEdgesToResult(const DirectedEdgeSet &shared, const std::vector<const mesh::MeshSet<3> *> &sets,
                                       DirectedEdgeSet &out);

private:
    // Candidate lists walked in face order: A's faces, then B's.
    using OrderedPairs = std::vector<std::pair<mesh::Face *, const std::vector<mesh::Face *> *>>;
    void matchVertexVertex(const mesh::Face *f, const std::vector<mesh::Face *> &candidates);
    void matchVertexEdge(const mesh::Face *f, const std::vector<mesh::Face *> &candidates);
    void matchEdgeEdge(const mesh::HalfEdge *e1, const mesh::HalfEdge *e2);
    void matchVertexFace(const mesh::Face *f, const std::vector<mesh::Face *> &candidates);
    void matchEdgeFace(const mesh::Face *f, const std::vector<mesh::Face *> &candidates);
};

// Steps of the intersection stage.
void addFacesAroundVertex(mesh::Vertex *v, const std::unordered_map<mesh::Vertex *, std::vector<mesh::HalfEdge *>> &edges,
                          FaceSet &faces);
void recordEdgeCrossing(mesh::Vertex *v, mesh::HalfEdge *e, const FaceSet &faces, IntersectionData &data);
// The crossings of one edge from its start: by projection on the direction, larger
// weight first, then by vertex.
void orderEdgeDivision(const std::map<mesh::Vertex *, std::set<FaceWeight>> &crossings, const Vector3 &direction,
                       const Vector3 &base, std::vector<mesh::Vertex *> &out);
void chooseOrderingLine(const std::vector<mesh::Vertex *> &vertices, Vector3 &direction, Vector3 &base);
void sortAlongLine(const std::vector<mesh::Vertex *> &vertices, const Vector3 &direction, const Vector3 &base,
                   std::vector<mesh::Vertex *> &out);

} // namespace carve::csg
