// Core records of the GW triangle mesh: reference-counted vertices and faces, the mesh
// with its face-neighbour links, and the one-ring iterators.
//
// A failed check writes "Error in file <source> line <n>." to the standard error stream
// and execution goes on (GW::ReportError). The mesh holds one reference to each of its
// vertices and faces, each face one to each of its vertices. Faces know their
// neighbour across the edge opposite each of their vertices (null on a boundary).
// Single-threaded: a mesh is used from one thread at a time.
#pragma once

#include <cstdint>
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
    virtual ~GW_SmartCounter();
    void AddReference();
    int GetReferenceCounter() const { return Count; }
    // Decrements and deletes the object at 0; null does nothing.
    static void DropReference(GW_SmartCounter *object);

private:
    int32_t Count = 0;
};

class GW_Face;

class GW_Vertex : public GW_SmartCounter
{
public:
    ~GW_Vertex() override;
    GW_Vector3D Position{0, 0, 0};
    GW_Vector3D Normal{0, 0, 1};
    GW_Vector3D MinCurvDir{1, 0, 0}, MaxCurvDir{0, 1, 0};
    double MinCurv = 0, MaxCurv = 0;
    double Reserved[2] = {0, 0};
    GW_Face *Face = nullptr; // one incident face, not counted
    uint32_t ID = 0;
    GW_SmartCounter *Auxiliary = nullptr;
};

class GW_Face : public GW_SmartCounter
{
public:
    ~GW_Face() override;
    // Sets vertex k (dropping the old one, taking a reference, linking the vertex's face).
    void SetVertex(int k, GW_Vertex *v);
    GW_Vertex *GetVertex(int k) const { return Vertices[k]; }
    int IndexOf(const GW_Vertex *v) const;
    // The neighbour across the edge opposite v (null on a boundary or when v is foreign).
    GW_Face *NeighbourOpposite(const GW_Vertex *v) const;
    // The vertex that is neither a nor b (the first vertex when a or b is foreign).
    GW_Vertex *OppositeVertex(const GW_Vertex *a, const GW_Vertex *b) const;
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
    virtual ~GW_Mesh();
    virtual GW_Vertex *NewVertex();
    virtual GW_Face *NewFace();

    uint32_t GetNbrVertex() const { return static_cast<uint32_t>(Vertices.size()); }
    uint32_t GetNbrFace() const { return static_cast<uint32_t>(Faces.size()); }
    // Null (with the error line) for an index at or above the count.
    GW_Vertex *GetVertex(uint32_t i) const;
    GW_Face *GetFace(uint32_t i) const { return i < Faces.size() ? Faces[i] : nullptr; }
    void SetVertex(uint32_t i, GW_Vertex *v);
    void SetFace(uint32_t i, GW_Face *f);
    void ResizeVertices(uint32_t n);
    void ResizeFaces(uint32_t n);
    // Neighbour k of every face: the first other face, in face order, sharing the edge
    // opposite vertex k.
    void LinkFaceNeighbours();

protected:
    std::vector<GW_Vertex *> Vertices;
    std::vector<GW_Face *> Faces;
};

// The one-ring neighbours of a vertex, turning through its fan; at a boundary the walk
// goes back to the other side of the fan. Each neighbour of a manifold fan comes once.
class GW_VertexIterator
{
public:
    explicit GW_VertexIterator(GW_Vertex *centre, int limit = 102);
    const std::vector<GW_Vertex *> &Vertices() const { return Items; }

private:
    std::vector<GW_Vertex *> Items;
};

// The faces around a vertex in the same turning order.
class GW_FaceIterator
{
public:
    explicit GW_FaceIterator(GW_Vertex *centre, int limit = 102);
    const std::vector<GW_Face *> &Faces() const { return Items; }

private:
    std::vector<GW_Face *> Items;
};

} // namespace GW
