// Assembly of loose faces into meshes: pairs every half-edge with the one of a
// neighbouring face that runs the other way between the same two vertices, and splits
// the faces into edge-connected groups, one Mesh each.
//
// Where one half-edge runs each way along an edge the pairing is immediate. Where more
// do (non-manifold edges, touching surfaces, duplicated faces) the faces around the edge
// are ordered by angle and neighbouring forward and reverse half-edges are paired, whole
// runs of such edges at a time. Half-edges without a partner stay open. One assembly
// runs on one thread and touches only the faces it is given.
#pragma once

#include "mesh.h"

#include <boost/container/small_vector.hpp>

#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace carve::mesh {

// Union-find with union by rank; find re-points only the element asked for.
class DisjointSet
{
public:
    void reset(size_t n);
    size_t find(size_t i);
    void join(size_t a, size_t b);
    // Numbers the sets in the order elements 0, 1, 2 ... first meet a new root.
    void collate(std::vector<size_t> &setOfElement, std::vector<size_t> &setSizes);
    size_t setCount() const { return sets_; }

private:
    std::vector<uint64_t> parent_;
    std::vector<uint64_t> rank_;
    size_t sets_ = 0;
};

// Orders directions A and B by their angle about axis D measured from S in the
// right-handed sense: -1 when A comes first, +1 when B does, 0 when equal. Signs only.
int compareAngles(const Vector3 &D, const Vector3 &S, const Vector3 &A, const Vector3 &B);

struct EdgeOrderRecord
{
    uint64_t run = 0;
    bool reverse = false;
    Vector3 faceDirection; // face normal, negated for a reverse run
    HalfEdge *edge = nullptr;
};

class MeshAssembler
{
public:
    static void createMeshes(const std::vector<Face *> &faces, std::vector<Mesh *> &meshes);

    // Numbers the faces, files their half-edges and clears every reverse link.
    void collectEdges(const std::vector<Face *> &faces);
    void pairEdges();
    // Replaces the mesh list with one new mesh per face group, in group order.
    void buildMeshes(const std::vector<Face *> &faces, std::vector<Mesh *> &meshes);

private:
    using VertexPair = std::pair<Vertex *, Vertex *>;
    // Most edges have one half-edge each way: kept inline, without an allocation.
    using EdgeList = boost::container::small_vector<HalfEdge *, 2>;
    using Run = std::vector<HalfEdge *>;
    using Path = std::vector<Vertex *>;
    struct PairHash
    {
        size_t operator()(const VertexPair &p) const
        {
            return hashPointerPair(p.first, p.second);
        }
    };

    void matchSimpleEdges();
    void resolveOpenGroups();
    void extractPath(Path &path);
    void removePath(const Path &path);
    size_t collectParallelRuns(const Path &path, size_t i, std::vector<Run> &forward, std::vector<Run> &reverse);
    std::vector<std::vector<EdgeOrderRecord>> orderAroundEdges(const std::vector<Run> &forward,
                                                               const std::vector<Run> &reverse, size_t length);
    void matchOrderedRuns(std::vector<std::vector<EdgeOrderRecord>> &records, const std::vector<Run> &forward,
                          const std::vector<Run> &reverse);
    void linkRuns(const Run &forward, const Run &reverse);
    void link(HalfEdge *a, HalfEdge *b);
    const EdgeList *complexList(Vertex *a, Vertex *b) const;

    std::unordered_map<VertexPair, EdgeList, PairHash> edges_;
    // Ordered so that the cutting of complex edges into paths is repeatable.
    std::map<VertexPair, EdgeList> complex_;
    DisjointSet groups_;
    std::vector<unsigned char> open_;
    std::map<Vertex *, std::set<Vertex *>> graph_;
};

} // namespace carve::mesh
