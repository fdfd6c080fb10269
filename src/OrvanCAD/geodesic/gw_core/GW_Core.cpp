#include "OrvanCAD/geodesic/gw_core/GW_Core.h"

#include <cmath>
#include <iostream>
#include <unordered_map>

namespace GW {

void ReportError(const char *source, int line)
{
    std::cerr << "Error in file " << source << " line " << line << "." << std::endl;
}

double GW_Vector2D::Norm() const
{
    return std::sqrt(Dot(*this));
}

double GW_Vector3D::Norm() const
{
    return std::sqrt(Dot(*this));
}

double GW_Vector3D::Normalize()
{
    const double n = Norm();
    if (n != 0.0)
        for (double &v : V)
            v /= n;
    return n;
}

GW_SmartCounter::~GW_SmartCounter()
{
    if (Count != 0)
        ReportError("src/OrvanCAD/geodesic/gw_core/GW_SmartCounter", 75);
}

void GW_SmartCounter::AddReference()
{
    if (Count > 50000)
        ReportError("src/OrvanCAD/geodesic/gw_core/GW_SmartCounter", 92);
    ++Count;
}

void GW_SmartCounter::DropReference(GW_SmartCounter *object)
{
    if (!object)
        return;
    if (object->Count <= 0)
        ReportError("src/OrvanCAD/geodesic/gw_core/GW_SmartCounter", 109);
    --object->Count;
    if (object->Count < 0)
        ReportError("src/OrvanCAD/geodesic/gw_core/GW_SmartCounter", 127);
    if (object->Count == 0)
        delete object;
}

GW_Vertex::~GW_Vertex()
{
    GW_SmartCounter::DropReference(Auxiliary);
}

GW_Face::~GW_Face()
{
    for (GW_Vertex *&v : Vertices) {
        GW_SmartCounter::DropReference(v);
        v = nullptr;
    }
}

void GW_Face::SetVertex(int k, GW_Vertex *v)
{
    GW_SmartCounter::DropReference(Vertices[k]);
    Vertices[k] = v;
    if (v) {
        if (!v->Face)
            v->Face = this;
        v->AddReference();
    }
}

int GW_Face::IndexOf(const GW_Vertex *v) const
{
    for (int k = 0; k < 3; ++k)
        if (Vertices[k] == v)
            return k;
    return -1;
}

GW_Face *GW_Face::NeighbourOpposite(const GW_Vertex *v) const
{
    const int k = IndexOf(v);
    return k < 0 ? nullptr : Neighbours[k];
}

GW_Vertex *GW_Face::OppositeVertex(const GW_Vertex *a, const GW_Vertex *b) const
{
    if (IndexOf(a) < 0 || IndexOf(b) < 0)
        return Vertices[0];
    for (GW_Vertex *v : Vertices)
        if (v != a && v != b)
            return v;
    return Vertices[0];
}

GW_Mesh::~GW_Mesh()
{
    for (GW_Face *f : Faces)
        GW_SmartCounter::DropReference(f);
    for (GW_Vertex *v : Vertices)
        GW_SmartCounter::DropReference(v);
}

GW_Vertex *GW_Mesh::NewVertex()
{
    return new GW_Vertex;
}

GW_Face *GW_Mesh::NewFace()
{
    return new GW_Face;
}

GW_Vertex *GW_Mesh::GetVertex(uint32_t i) const
{
    if (i >= Vertices.size()) {
        ReportError("src/OrvanCAD/geodesic/gw_core/GW_Mesh", 215);
        return nullptr;
    }
    return Vertices[i];
}

void GW_Mesh::SetVertex(uint32_t i, GW_Vertex *v)
{
    GW_SmartCounter::DropReference(Vertices[i]);
    Vertices[i] = v;
    if (v)
        v->AddReference();
}

void GW_Mesh::SetFace(uint32_t i, GW_Face *f)
{
    GW_SmartCounter::DropReference(Faces[i]);
    Faces[i] = f;
    if (f)
        f->AddReference();
}

void GW_Mesh::ResizeVertices(uint32_t n)
{
    for (size_t i = n; i < Vertices.size(); ++i)
        GW_SmartCounter::DropReference(Vertices[i]);
    Vertices.resize(n, nullptr);
}

void GW_Mesh::ResizeFaces(uint32_t n)
{
    for (size_t i = n; i < Faces.size(); ++i)
        GW_SmartCounter::DropReference(Faces[i]);
    Faces.resize(n, nullptr);
}

void GW_Mesh::LinkFaceNeighbours()
{
    std::vector<std::vector<GW_Face *>> around(Vertices.size());
    for (GW_Face *f : Faces)
        if (f)
            for (GW_Vertex *v : f->Vertices)
                if (v)
                    around[v->ID].push_back(f);
    for (GW_Face *f : Faces) {
        if (!f)
            continue;
        for (int k = 0; k < 3; ++k) {
            GW_Vertex *a = f->Vertices[(k + 1) % 3], *b = f->Vertices[(k + 2) % 3];
            f->Neighbours[k] = nullptr;
            if (!a || !b)
                continue;
            for (GW_Face *g : around[a->ID]) {
                if (g == f || g->IndexOf(b) < 0)
                    continue;
                f->Neighbours[k] = g;
                // The link back across the shared edge (opposite g's third vertex).
                const int back = g->IndexOf(g->OppositeVertex(a, b));
                if (back >= 0)
                    g->Neighbours[back] = f;
                break;
            }
        }
    }
}

namespace {
namespace gw_core_detail {

// Walks the fan of centre: the faces and neighbours met turning one way from the
// vertex's face, then, if a boundary stopped the walk, the other way.
template <typename OnFace, typename OnVertex>
void WalkFan(GW_Vertex *centre, int limit, OnFace &&onFace, OnVertex &&onVertex)
{
    GW_Face *start = centre ? centre->Face : nullptr;
    if (!start || start->IndexOf(centre) < 0)
        return;
    int count = 0;
    GW_Vertex *first = start->Vertices[(start->IndexOf(centre) + 1) % 3];
    onFace(start);
    onVertex(first);
    GW_Face *face = start;
    GW_Vertex *current = first;
    bool closed = false;
    while (++count < limit) {
        GW_Vertex *third = face->OppositeVertex(centre, current);
        GW_Face *next = face->NeighbourOpposite(current);
        if (next == start) {
            closed = true;
            break;
        }
        onVertex(third);
        if (!next)
            break;
        onFace(next);
        face = next;
        current = third;
    }
    if (closed)
        return;
    // The other side of the fan, across the edge from the centre to the first neighbour.
    face = start;
    current = first;
    GW_Vertex *across = start->OppositeVertex(centre, first);
    while (++count < limit) {
        GW_Face *next = face->NeighbourOpposite(across);
        if (!next || next == start)
            break;
        onFace(next);
        GW_Vertex *third = next->OppositeVertex(centre, current);
        onVertex(third);
        across = current;
        current = third;
        face = next;
    }
}

} // namespace gw_core_detail
} // namespace

GW_VertexIterator::GW_VertexIterator(GW_Vertex *centre, int limit)
{
    gw_core_detail::WalkFan(
        centre, limit, [](GW_Face *) {},
        [this, limit](GW_Vertex *v) {
            if (static_cast<int>(Items.size()) < limit)
                Items.push_back(v);
        });
}

GW_FaceIterator::GW_FaceIterator(GW_Vertex *centre, int limit)
{
    gw_core_detail::WalkFan(
        centre, limit,
        [this, limit](GW_Face *f) {
            if (static_cast<int>(Items.size()) < limit)
                Items.push_back(f);
        },
        [](GW_Vertex *) {});
}

} // namespace GW
