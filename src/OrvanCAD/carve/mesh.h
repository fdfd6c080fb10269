// The polygon mesh of every boolean stage.
//
// A MeshSet<3> owns one vertex array and a list of meshes; a Mesh is one edge-connected
// piece of surface and owns its faces; a Face is a planar polygon bounded by a circular
// loop of half-edges that it owns; the two half-edges that run along one edge in
// opposite directions in neighbouring faces point at each other as reverses.
//
// Half-edges refer to vertices by address, so a vertex array is sized once before any
// half-edge points into it and never grows. Every face carries the projector of its
// plane, which maps its loop to a counter-clockwise 2D polygon, and the matching
// unprojector. Building one mesh set runs on one thread; the read-only face queries may
// run on many threads at once.
#pragma once

#include "geom.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace carve::mesh {

struct Vertex
{
    Vector3 position;

    Vertex() = default;
    explicit Vertex(const Vector3 &p) : position(p) {}
};

struct Face;
struct Mesh;
template <unsigned ndim>
class MeshSet;

struct HalfEdge
{
    Vertex *vertex = nullptr; // start; the end is next->vertex
    Face *face = nullptr;
    HalfEdge *prev = nullptr;
    HalfEdge *next = nullptr;
    HalfEdge *reverse = nullptr; // null on an open edge

    Vertex *v1() const { return vertex; }
    Vertex *v2() const { return next->vertex; }
};

using Projector = Vector2 (*)(const Vector3 &);
using Unprojector = Vector3 (*)(const Vector2 &, const Plane &);

// z when |n.z| > max(|n.x|, |n.y|), else y when |n.y| > |n.x|, else x.
int dominantAxis(const Vector3 &normal);
Projector projectorFor(bool positiveFacing, int axis);
Unprojector unprojectorFor(bool positiveFacing, int axis);
// Row 1 for a positive normal component on the dropped axis, 0 otherwise; column the
// dropped axis (0 x, 1 y, 2 z). A loop turning counter-clockwise about its normal
// projects to a counter-clockwise outline; each unprojector solves the dropped
// coordinate from the plane.
extern const Projector ProjectorTable[2][3];
extern const Unprojector UnprojectorTable[2][3];

struct Face
{
    HalfEdge *edge = nullptr;
    size_t edgeCount = 0;
    Mesh *mesh = nullptr;
    size_t index = 0;
    Plane plane;
    Projector projector = nullptr;
    Unprojector unprojector = nullptr;

    Face() = default;
    Face(const Face &) = delete;
    Face &operator=(const Face &) = delete;
    ~Face();

    // Loops from a vertex range in range order or reversed; any old loop is freed first.
    void buildLoop(Vertex *const *first, Vertex *const *last);
    void buildReversedLoop(Vertex *const *first, Vertex *const *last);
    void clearLoop();

    // Fits and orients the plane, stores projector and unprojector; false (nothing
    // changed) for a loop of fewer than 3 vertices.
    bool computePlane();
    // A new face over the range with this face's plane (flipped when reversed).
    Face *create(Vertex *const *first, Vertex *const *last, bool reversed) const;

    Vector2 project(const Vector3 &p) const { return projector(p); }

    // Queries (read-only).
    AABB boundingBox() const;
    std::pair<double, double> projectionInterval(const Vector3 &direction, const Vector3 &origin) const;
    void projectedVertices(std::vector<Vector2> &out) const;
    bool containsPoint(const Vector3 &p) const;
    bool containsPointInProjection(const Vector3 &p) const;
    CrossingClass segmentIntersection(const LineSegment &segment, Vector3 &crossing) const;
    bool segmentCrossesInterior(const LineSegment &segment, Vector3 &crossing) const;

    // Calls f(half-edge) for each half-edge of the loop from edge along next.
    template <class F>
    void forEachEdge(F &&f) const
    {
        HalfEdge *e = edge;
        for (size_t i = 0; i < edgeCount; ++i, e = e->next)
            f(e);
    }
};

// The plane through the loop's vertex positions; false for fewer than 3 vertices.
bool fitLoopPlane(const Face &face, Plane &plane);

struct Mesh
{
    std::vector<Face *> faces;
    std::vector<HalfEdge *> openEdges;
    std::vector<HalfEdge *> closedEdges; // lower-address half-edge of each reverse pair
    MeshSet<3> *meshSet = nullptr;

    explicit Mesh(std::vector<Face *> faces);
    Mesh(const Mesh &) = delete;
    Mesh &operator=(const Mesh &) = delete;
    ~Mesh();

    bool isClosed() const { return openEdges.empty(); }
};

template <unsigned ndim>
class MeshSet
{
    static_assert(ndim == 3, "mesh sets are three-dimensional");

public:
    std::vector<Vertex> vertices;
    std::vector<Mesh *> meshes;

    MeshSet() = default;
    // Takes over the faces: copies the vertices they use into a new array in first-use
    // order, points the half-edges at it and assembles the faces into meshes.
    explicit MeshSet(const std::vector<Face *> &faces);
    MeshSet(const MeshSet &) = delete;
    MeshSet &operator=(const MeshSet &) = delete;
    ~MeshSet();

    size_t faceCount() const;
    // Index of a vertex of this set's array.
    size_t vertexIndex(const Vertex *v) const { return static_cast<size_t>(v - vertices.data()); }
};

extern template class MeshSet<3>;

} // namespace carve::mesh
