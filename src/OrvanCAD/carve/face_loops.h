// The face loops that the face division cuts from each face of a mesh set, their
// groups (connected pieces of one mesh set between intersection edges) and the
// classes a group can be given against the other mesh set.
#pragma once

#include "mesh.h"

#include <boost/container/small_vector.hpp>

#include <cstdint>
#include <functional>
#include <list>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace carve::csg {

struct LoopGroup;

// One closed loop of vertices that is a piece of exactly one input face; the last
// vertex joins the first. `serial` is the creation number that orders loops
// wherever an order is needed, so that runs repeat exactly.
struct FaceFragment
{
    FaceFragment *next = nullptr;
    FaceFragment *previous = nullptr;
    mesh::Face *sourceFace = nullptr;
    std::vector<mesh::Vertex *> vertices;
    LoopGroup *group = nullptr;
    std::uint64_t serial = 0;
};

// An intrusive list of fragments threaded through their own links.
class FaceFragmentList
{
public:
    FaceFragment *first = nullptr;
    FaceFragment *last = nullptr;
    std::uint64_t count = 0;

    FaceFragmentList() = default;
    FaceFragmentList(const FaceFragmentList &) = delete;
    FaceFragmentList &operator=(const FaceFragmentList &) = delete;
    ~FaceFragmentList() { clear(); }

    void append(FaceFragment *f);
    // Unlinks f (which must be in this list) without freeing it.
    void remove(FaceFragment *f);
    // Moves every fragment of other to the end of this list.
    void splice(FaceFragmentList &other);
    // Frees every fragment still in the list.
    void clear();
};

enum LoopClass : int32_t
{
    LOOP_UNDECIDED = -3,
    LOOP_ON_SAME = -2,
    LOOP_OUT = -1,
    LOOP_ON = 0,
    LOOP_IN = 1,
    LOOP_ON_OPPOSITE = 2
};

struct GroupClassification
{
    const mesh::Mesh *mesh = nullptr; // null: judged by a point test against the whole set
    LoopClass cls = LOOP_UNDECIDED;
};

using VertexPair = std::pair<mesh::Vertex *, mesh::Vertex *>;
struct VertexPairHash
{
    size_t operator()(const VertexPair &p) const
    {
        return hashPointerPair(p.first, p.second);
    }
};
using DirectedEdgeSet = std::unordered_set<VertexPair, VertexPairHash>;
// The loops listed under a directed edge: usually one, kept inline.
using LoopList = boost::container::small_vector<FaceFragment *, 2>;
using LoopEdgeMap = std::unordered_map<VertexPair, LoopList, VertexPairHash>;

// The least edge of a non-empty edge set: by first vertex, then by second vertex.
VertexPair leastEdge(const DirectedEdgeSet &edges);

// A connected piece of one mesh set; its loops point back at it.
struct LoopGroup
{
    const mesh::MeshSet<3> *meshSet = nullptr;
    FaceFragmentList loops;
    DirectedEdgeSet perimeter;
    std::list<GroupClassification> classification;
    std::uint64_t serial = 0;
};

using LoopGroupList = std::list<LoopGroup>;

} // namespace carve::csg
