// Core records of the GW triangle mesh: reference-counted vertices and faces, the mesh
// that owns them with its face-neighbour links, and the iterators over the faces and the
// vertices around a vertex.
//
// Ownership: an object lives while its count is above zero. The mesh holds one reference
// for each slot it fills, each face one on each of its three vertices; a vertex's face
// pointer and a face's neighbour pointers count nothing. Neighbour k of a face lies across
// the edge opposite its vertex slot k (null on a boundary edge).
//
// A failed consistency check writes "Error in file <source> line <n>." to the diagnostic
// sink of xGeodesicDiagnostics.h (the standard error stream unless replaced) and execution goes on; ids outside the
// arrays are reported and skipped, never followed.
//
// Thread safety: a mesh is used from one thread at a time; the diagnostic sink is global.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace GW {

void ReportError(const char *source, int line);

template <int N, typename T> class GW_VectorStatic
{
public:
    GW_VectorStatic() = default;
    virtual ~GW_VectorStatic() = default;
    T &operator[](int i) { return V[i]; }
    const T &operator[](int i) const { return V[i]; }
    T V[N] = {};
};

class GW_Vector2D : public GW_VectorStatic<2, double>
{
public:
    GW_Vector2D() = default;
    GW_Vector2D(double x, double y) { V[0] = x, V[1] = y; }
    double Dot(const GW_Vector2D &o) const { return V[0] * o.V[0] + V[1] * o.V[1]; }
    double Norm() const;
};

class GW_Vector3D : public GW_VectorStatic<3, double>
{
public:
    GW_Vector3D() = default;
    GW_Vector3D(double x, double y, double z) { V[0] = x, V[1] = y, V[2] = z; }
    GW_Vector3D operator-(const GW_Vector3D &o) const { return {V[0] - o.V[0], V[1] - o.V[1], V[2] - o.V[2]}; }
    bool operator==(const GW_Vector3D &o) const { return V[0] == o.V[0] && V[1] == o.V[1] && V[2] == o.V[2]; }
    double Dot(const GW_Vector3D &o) const { return V[0] * o.V[0] + V[1] * o.V[1] + V[2] * o.V[2]; }
    double Norm() const;
    // Divides by the length unless it is 0; answers the length.
    double Normalize();
};

class GW_SmartCounter
{
public:
    GW_SmartCounter() = default;
    GW_SmartCounter(const GW_SmartCounter &) = delete;
    GW_SmartCounter &operator=(const GW_SmartCounter &) = delete;
    // Reports a count other than 0.
    virtual ~GW_SmartCounter();
    // Reports a count already above 50000, then counts all the same.
    void AddReference();
    int GetReferenceCounter() const { return Count; }
    // Drops one reference; destroys the object and answers true when the count reaches 0.
    // Null answers false.
    static bool ReleaseReference(GW_SmartCounter *object);

    // Vertices and faces come from a shared pool of fixed-size blocks: a scan of half a
    // million triangles makes three quarters of a million of them at once. Freed blocks
    // are kept for the next mesh. Thread-safe.
    static void *operator new(std::size_t size);
    static void operator delete(void *block, std::size_t size);

private:
    int32_t Count = 0;
};

class GW_Face;
class GW_FaceIterator;
class GW_VertexIterator;

class GW_Vertex : public GW_SmartCounter
{
public:
    GW_Vertex() = default;
    // Copies the position and the id; clears the face.
    virtual void Assign(const GW_Vertex &other);

    GW_Face *GetFace() const { return Face; }
    void SetFace(GW_Face *face) { Face = face; }
    uint32_t GetID() const { return ID; }
    void SetID(uint32_t id) { ID = id; }

    GW_FaceIterator FacesBegin();
    GW_FaceIterator FacesEnd();
    GW_VertexIterator VerticesBegin();
    GW_VertexIterator VerticesEnd();

    // The position is all the geodesic computation reads; a vertex stays small because
    // large scans make hundreds of thousands of them.
    GW_Vector3D Position{0, 0, 0};

    GW_Face *Face = nullptr; // one face containing the vertex, not counted
    uint32_t ID = 0;
};

class GW_Face : public GW_SmartCounter
{
public:
    GW_Face() = default;
    // Releases its three vertices.
    ~GW_Face() override;
    // Copies the id only.
    virtual void Assign(const GW_Face &other);

    // Releases the vertex in slot, makes this the vertex's face when it has none yet, then
    // stores and references the vertex. A slot outside 0..2 is reported and ignored.
    void SetVertex(GW_Vertex *vertex, int slot);
    GW_Vertex *GetVertex(int slot) const { return slot >= 0 && slot < 3 ? Vertices[slot] : nullptr; }
    GW_Face *GetFaceNeighbour(int slot) const { return slot >= 0 && slot < 3 ? Neighbours[slot] : nullptr; }
    void SetFaceNeighbour(GW_Face *face, int slot);
    uint32_t GetID() const { return ID; }
    void SetID(uint32_t id) { ID = id; }

    // Slot of v, -1 when v is not a vertex of the face.
    int SlotOf(const GW_Vertex *v) const;
    // With a in slot k: (k+2) mod 3 when b is in (k+1) mod 3, (k+1) mod 3 when b is in
    // (k+2) mod 3; 0 when a is missing or b is not beside it.
    int OppositeSlot(const GW_Vertex *a, const GW_Vertex *b) const;
    // The vertex in the opposite slot of (a, b).
    GW_Vertex *ThirdVertex(const GW_Vertex *a, const GW_Vertex *b) const { return Vertices[OppositeSlot(a, b)]; }
    // The neighbour at the slot holding v; null when v is not a vertex of the face.
    GW_Face *NeighbourOpposite(const GW_Vertex *v) const;

    GW_Vertex *Vertices[3] = {nullptr, nullptr, nullptr};
    GW_Face *Neighbours[3] = {nullptr, nullptr, nullptr};
    uint32_t ID = 0;
};

class GW_Mesh
{
public:
    GW_Mesh() = default;
    GW_Mesh(const GW_Mesh &) = delete;
    GW_Mesh &operator=(const GW_Mesh &) = delete;
    // Releases every vertex, then every face.
    virtual ~GW_Mesh();
    // Makes this mesh a copy of other, reusing the objects already in its slots.
    virtual void Assign(const GW_Mesh &other);
    // A random vertex that has a face: count / 10 draws, null when none is found.
    virtual GW_Vertex *PickRandomVertex();
    virtual GW_Vertex *CreateVertex();
    virtual GW_Face *CreateFace();

    uint32_t GetNbrVertex() const { return static_cast<uint32_t>(Vertices.size()); }
    uint32_t GetNbrFace() const { return static_cast<uint32_t>(Faces.size()); }
    // Null (reported) for an index at or above the count.
    GW_Vertex *GetVertex(uint32_t i) const;
    GW_Face *GetFace(uint32_t i) const;
    // Stores the object in slot i with one reference, releasing the one there; an index
    // at or above the count is reported and nothing changes.
    void SetVertex(uint32_t i, GW_Vertex *v);
    void SetFace(uint32_t i, GW_Face *f);
    // Shrinking releases the dropped objects in ascending order; growing adds empty slots.
    void ResizeVertices(uint32_t n);
    void ResizeFaces(uint32_t n);
    // Neighbour k of every face: the first other face, in face order, that shares the edge
    // opposite slot k; that face links back (the face processed last wins on an edge of
    // more than two faces).
    void LinkFaceNeighbours();
    // Seeds the generator behind PickRandomVertex.
    void SeedRandom(uint32_t seed) { Random.seed(seed); }

protected:
    // The draw rule of the random pick: count / 10 attempts at slot floor(count r / 10000)
    // with r uniform in 0..9999; accept decides over vertices that have a face.
    template <typename Accept> GW_Vertex *DrawVertex(Accept &&accept);

    std::vector<GW_Vertex *> Vertices;
    std::vector<GW_Face *> Faces;
    std::minstd_rand Random{12345u};
};

template <typename Accept> GW_Vertex *GW_Mesh::DrawVertex(Accept &&accept)
{
    const uint32_t count = GetNbrVertex();
    for (uint32_t attempt = 0; attempt < count / 10; ++attempt) {
        const uint32_t r = static_cast<uint32_t>(Random() % 10000u);
        const auto slot = static_cast<uint32_t>(static_cast<double>(count) * r / 10000.0);
        GW_Vertex *v = slot < count ? Vertices[slot] : nullptr;
        if (v && v->GetFace() && accept(*v))
            return v;
    }
    return nullptr;
}

// The faces around a vertex, turning from the vertex's own face; at a boundary the walk
// rewinds to the far side of the fan and comes back up to the own face, so every face of
// a manifold fan comes once. A rewind over 20 or more faces is reported and ends the walk.
class GW_FaceIterator
{
public:
    GW_FaceIterator() = default;
    GW_FaceIterator(GW_Face *face, GW_Vertex *origin, GW_Vertex *direction, uint32_t step = 0)
        : Face(face), Origin(origin), Direction(direction), Step(step)
    {}
    GW_Face *operator*() const { return Face; }
    GW_FaceIterator &operator++();
    bool operator==(const GW_FaceIterator &o) const
    {
        return Face == o.Face && Origin == o.Origin && Direction == o.Direction;
    }
    bool operator!=(const GW_FaceIterator &o) const { return !(*this == o); }
    GW_Vertex *GetDirection() const { return Direction; }
    uint32_t GetStep() const { return Step; }

private:
    void End() { *this = GW_FaceIterator(); }

    GW_Face *Face = nullptr;
    GW_Vertex *Origin = nullptr;
    GW_Vertex *Direction = nullptr;
    uint32_t Step = 0;
};

// The ring vertices of a vertex in the same turning order. An interior vertex of k faces
// yields k vertices; a boundary vertex of k faces yields k + 1, both boundary neighbours
// included (the state after a boundary has no face and still yields its direction).
class GW_VertexIterator
{
public:
    GW_VertexIterator() = default;
    GW_VertexIterator(GW_Face *face, GW_Vertex *origin, GW_Vertex *direction, GW_Face *previous,
                      uint32_t step = 0)
        : Face(face), Origin(origin), Direction(direction), Previous(previous), Step(step)
    {}
    GW_Vertex *operator*() const { return Direction; }
    GW_VertexIterator &operator++();
    bool operator==(const GW_VertexIterator &o) const
    {
        return Face == o.Face && Origin == o.Origin && Direction == o.Direction && Previous == o.Previous;
    }
    bool operator!=(const GW_VertexIterator &o) const { return !(*this == o); }
    GW_Face *GetFace() const { return Face; }
    uint32_t GetStep() const { return Step; }

private:
    void End() { *this = GW_VertexIterator(); }

    GW_Face *Face = nullptr;
    GW_Vertex *Origin = nullptr;
    GW_Vertex *Direction = nullptr;
    GW_Face *Previous = nullptr;
    uint32_t Step = 0;
};

} // namespace GW
