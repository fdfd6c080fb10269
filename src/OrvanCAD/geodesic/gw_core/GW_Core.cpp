#include "OrvanCAD/geodesic/gw_core/GW_Core.h"

#include "OrvanCAD/geodesic/xGeodesicDiagnostics.h"

#include <cmath>
#include <memory>
#include <mutex>
#include <new>

namespace GW {

void ReportError(const char *source, int line)
{
    ReportGeodesicDiagnostic(std::string("Error in file ") + source + " line " + std::to_string(line) + ".");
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

// ---------------------------------------------------------------------------------------

namespace {
namespace gw_pool_detail {

constexpr std::size_t kGranule = 16, kClasses = 32; // blocks up to 512 bytes
constexpr std::size_t kChunk = 1 << 16;

struct FreeBlock {
    FreeBlock *Next;
};

class Pool
{
public:
    void *Allocate(std::size_t size)
    {
        const std::size_t c = (size + kGranule - 1) / kGranule;
        if (c >= kClasses)
            return ::operator new(size);
        const std::lock_guard<std::mutex> guard(Lock);
        if (!Free[c])
            Refill(c);
        FreeBlock *b = Free[c];
        Free[c] = b->Next;
        return b;
    }
    void Release(void *block, std::size_t size)
    {
        const std::size_t c = (size + kGranule - 1) / kGranule;
        if (c >= kClasses) {
            ::operator delete(block);
            return;
        }
        const std::lock_guard<std::mutex> guard(Lock);
        auto *b = static_cast<FreeBlock *>(block);
        b->Next = Free[c];
        Free[c] = b;
    }

private:
    void Refill(std::size_t c)
    {
        const std::size_t blockSize = c * kGranule, count = kChunk / blockSize;
        Chunks.emplace_back(new std::max_align_t[kChunk / sizeof(std::max_align_t)]);
        char *base = reinterpret_cast<char *>(Chunks.back().get());
        for (std::size_t i = count; i-- > 0;) {
            auto *b = reinterpret_cast<FreeBlock *>(base + i * blockSize);
            b->Next = Free[c];
            Free[c] = b;
        }
    }

    std::mutex Lock;
    FreeBlock *Free[kClasses] = {};
    std::vector<std::unique_ptr<std::max_align_t[]>> Chunks;
};

Pool &Blocks()
{
    // Never destroyed: objects may outlive every other static.
    static Pool *pool = new Pool;
    return *pool;
}

} // namespace gw_pool_detail
} // namespace

void *GW_SmartCounter::operator new(std::size_t size)
{
    return gw_pool_detail::Blocks().Allocate(size);
}

void GW_SmartCounter::operator delete(void *block, std::size_t size)
{
    gw_pool_detail::Blocks().Release(block, size);
}

GW_SmartCounter::~GW_SmartCounter()
{
    if (Count != 0)
        ReportError("src/OrvanCAD/geodesic/gw_core/GW_SmartCounter.inl", 75);
}

void GW_SmartCounter::AddReference()
{
    if (Count > 50000)
        ReportError("src/OrvanCAD/geodesic/gw_core/GW_SmartCounter.inl", 92);
    ++Count;
}

bool GW_SmartCounter::ReleaseReference(GW_SmartCounter *object)
{
    if (!object)
        return false;
    if (object->Count <= 0)
        ReportError("src/OrvanCAD/geodesic/gw_core/GW_SmartCounter.inl", 109);
    --object->Count;
    if (object->Count < 0)
        ReportError("src/OrvanCAD/geodesic/gw_core/GW_SmartCounter.inl", 127);
    if (object->Count == 0) {
        delete object;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------

void GW_Vertex::Assign(const GW_Vertex &other)
{
    Position = other.Position;
    ID = other.ID;
    Face = nullptr;
}

GW_FaceIterator GW_Vertex::FacesBegin()
{
    if (!Face)
        return {};
    const int k = Face->SlotOf(this);
    if (k < 0) {
        ReportError("src/OrvanCAD/geodesic/gw_core/GW_Vertex.cpp", 151);
        return {};
    }
    return {Face, this, Face->Vertices[(k + 1) % 3], 0};
}

GW_FaceIterator GW_Vertex::FacesEnd()
{
    return {};
}

GW_VertexIterator GW_Vertex::VerticesBegin()
{
    if (!Face)
        return {};
    const int k = Face->SlotOf(this);
    if (k < 0) {
        ReportError("src/OrvanCAD/geodesic/gw_core/GW_Vertex.cpp", 171);
        return {};
    }
    return {Face, this, Face->Vertices[(k + 1) % 3], nullptr, 0};
}

GW_VertexIterator GW_Vertex::VerticesEnd()
{
    return {};
}

// ---------------------------------------------------------------------------------------

GW_Face::~GW_Face()
{
    for (GW_Vertex *&v : Vertices) {
        GW_SmartCounter::ReleaseReference(v);
        v = nullptr;
    }
}

void GW_Face::Assign(const GW_Face &other)
{
    ID = other.ID;
}

void GW_Face::SetVertex(GW_Vertex *vertex, int slot)
{
    if (slot < 0 || slot > 2) {
        ReportError("src/OrvanCAD/geodesic/gw_core/GW_Face.inl", 57);
        return;
    }
    // Take the new reference first: the vertex may be the one already in the slot.
    if (vertex) {
        if (!vertex->GetFace())
            vertex->SetFace(this);
        vertex->AddReference();
    }
    GW_SmartCounter::ReleaseReference(Vertices[slot]);
    Vertices[slot] = vertex;
}

void GW_Face::SetFaceNeighbour(GW_Face *face, int slot)
{
    if (slot < 0 || slot > 2) {
        ReportError("src/OrvanCAD/geodesic/gw_core/GW_Face.inl", 81);
        return;
    }
    Neighbours[slot] = face;
}

int GW_Face::SlotOf(const GW_Vertex *v) const
{
    for (int k = 0; k < 3; ++k)
        if (Vertices[k] == v)
            return k;
    return -1;
}

int GW_Face::OppositeSlot(const GW_Vertex *a, const GW_Vertex *b) const
{
    for (int k = 0; k < 3; ++k) {
        if (Vertices[k] != a)
            continue;
        if (Vertices[(k + 1) % 3] == b)
            return (k + 2) % 3;
        if (Vertices[(k + 2) % 3] == b)
            return (k + 1) % 3;
        return 0;
    }
    return 0;
}

GW_Face *GW_Face::NeighbourOpposite(const GW_Vertex *v) const
{
    const int k = SlotOf(v);
    return k < 0 ? nullptr : Neighbours[k];
}

// ---------------------------------------------------------------------------------------

GW_Mesh::~GW_Mesh()
{
    for (GW_Vertex *&v : Vertices) {
        GW_SmartCounter::ReleaseReference(v);
        v = nullptr;
    }
    for (GW_Face *&f : Faces) {
        GW_SmartCounter::ReleaseReference(f);
        f = nullptr;
    }
}

GW_Vertex *GW_Mesh::CreateVertex()
{
    return new GW_Vertex;
}

GW_Face *GW_Mesh::CreateFace()
{
    return new GW_Face;
}

GW_Vertex *GW_Mesh::GetVertex(uint32_t i) const
{
    if (i >= Vertices.size()) {
        ReportError("src/OrvanCAD/geodesic/gw_core/GW_Mesh.inl", 215);
        return nullptr;
    }
    return Vertices[i];
}

GW_Face *GW_Mesh::GetFace(uint32_t i) const
{
    if (i >= Faces.size()) {
        ReportError("src/OrvanCAD/geodesic/gw_core/GW_Mesh.inl", 245);
        return nullptr;
    }
    return Faces[i];
}

void GW_Mesh::SetVertex(uint32_t i, GW_Vertex *v)
{
    if (i >= Vertices.size()) {
        ReportError("src/OrvanCAD/geodesic/gw_core/GW_Mesh.inl", 229);
        return;
    }
    if (v)
        v->AddReference();
    GW_SmartCounter::ReleaseReference(Vertices[i]);
    Vertices[i] = v;
}

void GW_Mesh::SetFace(uint32_t i, GW_Face *f)
{
    if (i >= Faces.size()) {
        ReportError("src/OrvanCAD/geodesic/gw_core/GW_Mesh.inl", 259);
        return;
    }
    if (f)
        f->AddReference();
    GW_SmartCounter::ReleaseReference(Faces[i]);
    Faces[i] = f;
}

void GW_Mesh::ResizeVertices(uint32_t n)
{
    for (size_t i = n; i < Vertices.size(); ++i) {
        GW_SmartCounter::ReleaseReference(Vertices[i]);
        Vertices[i] = nullptr;
    }
    Vertices.resize(n, nullptr);
}

void GW_Mesh::ResizeFaces(uint32_t n)
{
    for (size_t i = n; i < Faces.size(); ++i) {
        GW_SmartCounter::ReleaseReference(Faces[i]);
        Faces[i] = nullptr;
    }
    Faces.resize(n, nullptr);
}

void GW_Mesh::LinkFaceNeighbours()
{
    // The faces of every vertex in ascending face order, as one compressed table: the
    // faces of vertex v are around[first[v] .. first[v + 1]).
    const size_t nv = Vertices.size();
    std::vector<uint32_t> first(nv + 1, 0);
    auto idOf = [nv](const GW_Vertex *v) -> size_t {
        if (v->GetID() >= nv) {
            ReportError("src/OrvanCAD/geodesic/gw_core/GW_Mesh.cpp", 372);
            return nv;
        }
        return v->GetID();
    };
    for (GW_Face *f : Faces)
        if (f)
            for (GW_Vertex *v : f->Vertices)
                if (v && v->GetID() < nv)
                    ++first[v->GetID() + 1];
    for (size_t i = 0; i < nv; ++i)
        first[i + 1] += first[i];
    std::vector<GW_Face *> around(first[nv]);
    std::vector<uint32_t> fill(first.begin(), first.end() - 1);
    for (GW_Face *f : Faces)
        if (f)
            for (GW_Vertex *v : f->Vertices)
                if (v) {
                    const size_t id = idOf(v);
                    if (id < nv)
                        around[fill[id]++] = f;
                }
    for (GW_Face *f : Faces) {
        if (!f)
            continue;
        for (int k = 0; k < 3; ++k) {
            GW_Vertex *a = f->Vertices[(k + 1) % 3], *b = f->Vertices[(k + 2) % 3];
            GW_Face *found = nullptr;
            if (a && b && a->GetID() < nv)
                // A face in a's list holds b exactly when it is in b's list too.
                for (uint32_t i = first[a->GetID()], e = first[a->GetID() + 1]; i < e; ++i) {
                    GW_Face *g = around[i];
                    if (g != f && g->SlotOf(b) >= 0) {
                        found = g;
                        break;
                    }
                }
            f->Neighbours[k] = found;
            if (found)
                found->Neighbours[found->OppositeSlot(a, b)] = f;
        }
    }
}

void GW_Mesh::Assign(const GW_Mesh &other)
{
    ResizeVertices(other.GetNbrVertex());
    ResizeFaces(other.GetNbrFace());
    const uint32_t nv = GetNbrVertex(), nf = GetNbrFace();
    auto faceSlot = [this, nf](const GW_Face *f) -> GW_Face * {
        if (!f)
            return nullptr;
        if (f->GetID() >= nf) {
            ReportError("src/OrvanCAD/geodesic/gw_core/GW_Mesh.cpp", 421);
            return nullptr;
        }
        return Faces[f->GetID()];
    };
    // Every slot is filled before anything is linked, so that links to faces in later
    // slots find their face.
    for (uint32_t i = 0; i < nv; ++i)
        if (!Vertices[i]) {
            GW_Vertex *v = CreateVertex();
            v->SetID(i);
            SetVertex(i, v);
        }
    for (uint32_t j = 0; j < nf; ++j)
        if (!Faces[j]) {
            GW_Face *f = CreateFace();
            f->SetID(j);
            SetFace(j, f);
        }
    for (uint32_t i = 0; i < nv; ++i)
        if (const GW_Vertex *src = other.Vertices[i]) {
            Vertices[i]->Assign(*src);
            Vertices[i]->SetFace(faceSlot(src->GetFace()));
        }
    for (uint32_t j = 0; j < nf; ++j) {
        const GW_Face *src = other.Faces[j];
        if (!src)
            continue;
        GW_Face *f = Faces[j];
        f->Assign(*src);
        for (int k = 0; k < 3; ++k) {
            GW_Vertex *v = nullptr;
            if (const GW_Vertex *sv = src->Vertices[k]) {
                if (sv->GetID() < nv)
                    v = Vertices[sv->GetID()];
                else
                    ReportError("src/OrvanCAD/geodesic/gw_core/GW_Mesh.cpp", 452);
            }
            f->SetVertex(v, k);
            f->Neighbours[k] = faceSlot(src->Neighbours[k]);
        }
    }
}

GW_Vertex *GW_Mesh::PickRandomVertex()
{
    return DrawVertex([](const GW_Vertex &) { return true; });
}

// ---------------------------------------------------------------------------------------

GW_FaceIterator &GW_FaceIterator::operator++()
{
    if (!Face || !Origin || !Direction) {
        End();
        return *this;
    }
    GW_Face *own = Origin->GetFace();
    GW_Vertex *third = Face->ThirdVertex(Origin, Direction);
    GW_Face *next = Face->NeighbourOpposite(Direction);
    if (next == own) {
        End();
        return *this;
    }
    if (next) {
        Face = next;
        Direction = third;
        ++Step;
        return *this;
    }
    // A boundary: rewind to the far side of the fan.
    GW_Face *current = Face;
    GW_Vertex *direction = third;
    for (int rewind = 1;; ++rewind) {
        if (rewind >= 20) {
            ReportError("src/OrvanCAD/geodesic/gw_core/GW_FaceIterator.cpp", 103);
            End();
            return *this;
        }
        GW_Face *across = current->NeighbourOpposite(direction);
        GW_Vertex *after = current->ThirdVertex(Origin, direction);
        if (!across) {
            // The edge from the origin to `after` is the far boundary.
            direction = after;
            break;
        }
        current = across;
        direction = after;
    }
    if (current == own) {
        End();
        return *this;
    }
    Face = current;
    Direction = direction;
    ++Step;
    return *this;
}

GW_VertexIterator &GW_VertexIterator::operator++()
{
    if (Face) {
        if (!Origin || !Direction) {
            End();
            return *this;
        }
        GW_Vertex *third = Face->ThirdVertex(Origin, Direction);
        GW_Face *next = Face->NeighbourOpposite(Direction);
        if (next == Origin->GetFace()) {
            End();
            return *this;
        }
        Previous = Face;
        Face = next; // null past a boundary: the state still yields its direction
        Direction = third;
        ++Step;
        return *this;
    }
    if (!Direction)
        ReportError("src/OrvanCAD/geodesic/gw_core/GW_VertexIterator.cpp", 87);
    if (!Origin || !Direction || !Previous) {
        End();
        return *this;
    }
    // Walk back through the fan to the far boundary. A manifold fan ends at a face with
    // no neighbour; the bound stops a walk that a damaged mesh would keep going in circles.
    GW_Face *face = nullptr;
    for (uint32_t walked = 0;; ++walked) {
        if (walked > 100000) {
            ReportError("src/OrvanCAD/geodesic/gw_core/GW_VertexIterator.cpp", 104);
            End();
            return *this;
        }
        GW_Face *left = face;
        face = Previous;
        Previous = face->NeighbourOpposite(Direction);
        Direction = face->ThirdVertex(Origin, Direction);
        if (!Previous || Previous == left)
            break;
    }
    if (face == Origin->GetFace()) {
        End();
        return *this;
    }
    Face = face;
    ++Step;
    return *this;
}

} // namespace GW
