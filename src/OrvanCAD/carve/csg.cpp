#include "csg.h"

#include <unordered_set>

namespace carve::csg {

void IntersectionTable::record(const ElementRef &a, const ElementRef &b, mesh::Vertex *v)
{
    (*this)[a][b] = v;
    (*this)[b][a] = v;
}

bool IntersectionTable::recorded(const ElementRef &a, const ElementRef &b) const
{
    const auto found = find(a);
    return found != end() && found->second.count(b) != 0;
}

bool IntersectionTable::touchesEdge(const ElementRef &r, const mesh::HalfEdge *e) const
{
    const auto found = find(r);
    if (found == end())
        return false;
    const auto &met = found->second;
    return met.count(ElementRef::of(e->v1())) || met.count(ElementRef::of(e->v2())) || met.count(ElementRef::of(e));
}

bool IntersectionTable::touchesFace(const ElementRef &r, const mesh::Face *f) const
{
    const auto found = find(r);
    if (found == end())
        return false;
    const auto &met = found->second;
    if (met.count(ElementRef::of(f)))
        return true;
    bool touches = false;
    f->forEachEdge([&](const mesh::HalfEdge *h) {
        if (!touches && (met.count(ElementRef::of(h)) || met.count(ElementRef::of(h->v1()))))
            touches = true;
    });
    return touches;
}

mesh::Vertex *VertexStore::add(const Vector3 &position)
{
    if (blocks_.empty() || blocks_.back().size() == blockSize)
    {
        blocks_.emplace_back();
        blocks_.back().reserve(blockSize);
    }
    blocks_.back().emplace_back(position);
    return &blocks_.back().back();
}

size_t VertexStore::size() const
{
    size_t n = 0;
    for (const auto &block : blocks_)
        n += block.size();
    return n;
}

void CSG::Hook::onIntersectionVertex(const mesh::Vertex *, const ElementRefPairSet &) {}
void CSG::Hook::onOutputFaces(std::vector<mesh::Face *> &, const mesh::Face *, bool) {}
void CSG::Hook::onResultFace(mesh::Face *, const mesh::Face *, bool) {}
void CSG::Hook::onEdgeSplit(const mesh::HalfEdge *, size_t, const mesh::Vertex *, const mesh::Vertex *) {}
CSG::Hook::~Hook() = default;
CSG::Collector::~Collector() = default;

CSG::~CSG() { clearHooks(); }

void CSG::addHook(Hook *hook, unsigned mask)
{
    for (int i = 0; i < HOOK_LIST_COUNT; ++i)
        if (mask & (1u << i))
            hookLists[i].push_back(hook);
}

void CSG::callResultFaceHooks(mesh::Face *face, const mesh::Face *source, bool flipped) const
{
    for (Hook *hook : hookLists[HOOKS_RESULT_FACE])
        hook->onResultFace(face, source, flipped);
}

void CSG::callOutputFaceHooks(std::vector<mesh::Face *> &faces, const mesh::Face *source, bool flipped) const
{
    for (Hook *hook : hookLists[HOOKS_OUTPUT_FACES])
        hook->onOutputFaces(faces, source, flipped);
}

void CSG::callEdgeSplitHooks(const mesh::HalfEdge *edge, size_t index, const mesh::Vertex *start,
                             const mesh::Vertex *end) const
{
    for (Hook *hook : hookLists[HOOKS_EDGE_SPLIT])
        hook->onEdgeSplit(edge, index, start, end);
}

void CSG::clearHooks()
{
    std::vector<Hook *> distinct;
    std::unordered_set<Hook *> seen;
    for (auto &list : hookLists)
    {
        for (Hook *hook : list)
            if (hook && seen.insert(hook).second)
                distinct.push_back(hook);
        list.clear();
    }
    for (Hook *hook : distinct)
        delete hook;
}

} // namespace carve::csg
