#include "face_loops.h"

namespace carve::csg {

VertexPair leastEdge(const DirectedEdgeSet &edges)
{
    const std::less<mesh::Vertex *> lower;
    VertexPair best = *edges.begin();
    for (const VertexPair &e : edges)
        if (lower(e.first, best.first) || (e.first == best.first && lower(e.second, best.second)))
            best = e;
    return best;
}

void FaceFragmentList::append(FaceFragment *f)
{
    f->next = nullptr;
    f->previous = last;
    if (last)
        last->next = f;
    else
        first = f;
    last = f;
    ++count;
}

void FaceFragmentList::remove(FaceFragment *f)
{
    if (f->previous)
        f->previous->next = f->next;
    else
        first = f->next;
    if (f->next)
        f->next->previous = f->previous;
    else
        last = f->previous;
    f->next = f->previous = nullptr;
    --count;
}

void FaceFragmentList::splice(FaceFragmentList &other)
{
    if (!other.first)
        return;
    if (last)
    {
        last->next = other.first;
        other.first->previous = last;
    }
    else
        first = other.first;
    last = other.last;
    count += other.count;
    other.first = other.last = nullptr;
    other.count = 0;
}

void FaceFragmentList::clear()
{
    while (first)
    {
        FaceFragment *f = first;
        first = f->next;
        delete f;
    }
    last = nullptr;
    count = 0;
}

} // namespace carve::csg
