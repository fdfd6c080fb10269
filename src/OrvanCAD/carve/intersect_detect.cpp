// Intersection detection: candidate face pairs from the two face box trees, then every
// vertex, edge and face meeting of A and B within the tolerance, in the fixed order
// vertex-vertex, vertex-edge, edge-edge, vertex-face, edge-face. Each later kind skips
// element pairs that an earlier one already joined. The candidate table is walked in
// face order (A's faces, then B's), so two runs create the same vertices in the same
// order.
#include "csg.h"
#include "exception.h"
#include "predicates.h"

#include <algorithm>
#include <cmath>

namespace carve::csg {

namespace {

double intervalSeparation(const std::pair<double, double> &p, const std::pair<double, double> &q)
{
    const double s = std::max(q.first - p.second, p.first - q.second);
    return s > 0.0 ? s : 0.0;
}

AABB edgeBox(const mesh::HalfEdge *e)
{
    const Vector3 &a = e->v1()->position;
    const Vector3 &b = e->v2()->position;
    AABB box;
    box.center = (a + b) * 0.5;
    for (int i = 0; i < 3; ++i)
        box.halfExtent[i] = std::fabs(b[i] - a[i]) * 0.5;
    return box;
}

AABB pointBox(const Vector3 &p) { return {p, Vector3{}}; }

} // namespace

void CSG::findCandidateFacePairs(const mesh::MeshSet<3> &a, const FaceBoxTree *nodeA, const mesh::MeshSet<3> &b,
                                 const FaceBoxTree *nodeB, FacePairTable &pairs, bool aFirst)
{
    if (!nodeA || !nodeB || separation(nodeA->box(), nodeB->box()) > 0.0)
        return;
    if (nodeA->firstChild && (aFirst || !nodeB->firstChild))
    {
        for (const FaceBoxTree *c = nodeA->firstChild; c; c = c->nextSibling)
            findCandidateFacePairs(a, c, b, nodeB, pairs, false);
        return;
    }
    if (nodeB->firstChild)
    {
        for (const FaceBoxTree *c = nodeB->firstChild; c; c = c->nextSibling)
            findCandidateFacePairs(a, nodeA, b, c, pairs, true);
        return;
    }
    const std::vector<AABB> &boxesB = nodeB->faceBoxes;
    for (size_t j = 0; j < nodeA->faces.size(); ++j)
    {
        mesh::Face *fa = nodeA->faces[j];
        const AABB &boxA = nodeA->faceBoxes[j];
        if (separation(boxA, nodeB->box()) > tolerance)
            continue;
        const Vector3 &originA = fa->edge->vertex->position;
        const std::pair<double, double> rangeA = fa->projectionInterval(fa->plane.normal, originA);
        for (size_t k = 0; k < nodeB->faces.size(); ++k)
        {
            mesh::Face *fb = nodeB->faces[k];
            if (separation(boxesB[k], boxA) > tolerance)
                continue;
            if (intervalSeparation(rangeA, fb->projectionInterval(fa->plane.normal, originA)) > tolerance)
                continue;
            const Vector3 &originB = fb->edge->vertex->position;
            if (intervalSeparation(fa->projectionInterval(fb->plane.normal, originB),
                                   fb->projectionInterval(fb->plane.normal, originB)) > tolerance)
                continue;
            if (!intersectPlanes(fa->plane, fb->plane))
                continue;
            pairs[fa].push_back(fb);
            pairs[fb].push_back(fa);
        }
    }
}

void CSG::detectIntersections(const mesh::MeshSet<3> &a, const FaceBoxTree *treeA, const mesh::MeshSet<3> &b,
                              const FaceBoxTree *treeB, IntersectionData &data)
{
    FacePairTable pairs;
    findCandidateFacePairs(a, treeA, b, treeB, pairs, true);

    OrderedPairs ordered;
    for (const mesh::MeshSet<3> *set : {&a, &b})
        for (const mesh::Mesh *m : set->meshes)
            for (mesh::Face *f : m->faces)
            {
                const auto found = pairs.find(f);
                if (found != pairs.end())
                    ordered.emplace_back(f, &found->second);
            }

    for (const auto &[f, candidates] : ordered)
        f->forEachEdge([&](mesh::HalfEdge *e) { data.vertexEdges[e->vertex].push_back(e); });
    for (const auto &[f, candidates] : ordered)
        matchVertexVertex(f, *candidates);
    for (const auto &[f, candidates] : ordered)
        matchVertexEdge(f, *candidates);
    for (const auto &entry : ordered) { // named, not bound: clang does not capture structured bindings
        const auto *candidates = entry.second;
        entry.first->forEachEdge([&](const mesh::HalfEdge *e1) {
            for (const mesh::Face *g : *candidates)
                g->forEachEdge([&](const mesh::HalfEdge *e2) { matchEdgeEdge(e1, e2); });
        });
    }
    for (const auto &[f, candidates] : ordered)
        matchVertexFace(f, *candidates);
    for (const auto &[f, candidates] : ordered)
        matchEdgeFace(f, *candidates);

    intersectionVertices.clear();
    for (const auto &[first, met] : intersections)
        for (const auto &[second, vertex] : met)
            intersectionVertices[vertex].insert({first, second});

    if (hasHooks(HOOKS_INTERSECTION_VERTEX))
        for (const auto &[vertex, refs] : intersectionVertices)
            for (Hook *hook : hookLists[HOOKS_INTERSECTION_VERTEX])
                hook->onIntersectionVertex(vertex, refs);
}

void CSG::matchVertexVertex(const mesh::Face *f, const std::vector<mesh::Face *> &candidates)
{
    f->forEachEdge([&](const mesh::HalfEdge *ep) {
        mesh::Vertex *p = ep->vertex;
        const ElementRef refP = ElementRef::of(p);
        for (const mesh::Face *g : candidates)
            g->forEachEdge([&](const mesh::HalfEdge *eq) {
                const ElementRef refQ = ElementRef::of(eq->vertex);
                if (intersections.recorded(refP, refQ))
                    return;
                if (distance2(p->position, eq->vertex->position) < toleranceSquared)
                    intersections.record(refP, refQ, p);
            });
    });
}

void CSG::matchVertexEdge(const mesh::Face *f, const std::vector<mesh::Face *> &candidates)
{
    f->forEachEdge([&](const mesh::HalfEdge *ep) {
        mesh::Vertex *p = ep->vertex;
        const ElementRef refP = ElementRef::of(p);
        for (const mesh::Face *g : candidates)
            g->forEachEdge([&](const mesh::HalfEdge *e) {
                if (intersections.touchesEdge(refP, e))
                    return;
                if (separation(pointBox(p->position), edgeBox(e)) > tolerance)
                    return;
                const Vector3 d = e->v2()->position - e->v1()->position;
                const Vector3 w = p->position - e->v1()->position;
                if (length2(d) * toleranceSquared > length2(cross(d, w)))
                {
                    intersections.record(refP, ElementRef::of(e), p);
                    if (e->reverse)
                        intersections.record(refP, ElementRef::of(e->reverse), p);
                }
            });
    });
}

void CSG::matchEdgeEdge(const mesh::HalfEdge *e1, const mesh::HalfEdge *e2)
{
    if (intersections.touchesEdge(ElementRef::of(e1->v1()), e2) ||
        intersections.touchesEdge(ElementRef::of(e1->v2()), e2) || intersections.touchesEdge(ElementRef::of(e1), e2))
        return;
    if (separation(edgeBox(e1), edgeBox(e2)) > tolerance)
        return;
    const Line line1{e1->v2()->position - e1->v1()->position, e1->v1()->position};
    const Line line2{e2->v2()->position - e2->v1()->position, e2->v1()->position};
    Vector3 x1, x2;
    double t1 = 0.0, t2 = 0.0;
    switch (closestPointsOfLines(line1, line2, x1, x2, t1, t2))
    {
    case APPROACH_DEGENERATE:
        throw carve::exception("degenerate edge");
    case APPROACH_MEET:
        break;
    default:
        return;
    }
    if (t1 < 0.0 || t1 > 1.0 || t2 < 0.0 || t2 > 1.0)
        return;
    mesh::Vertex *v = newVertices.add((x1 + x2) * 0.5);
    intersections.record(ElementRef::of(e1), ElementRef::of(e2), v);
    if (e1->reverse)
        intersections.record(ElementRef::of(e1->reverse), ElementRef::of(e2), v);
    if (e2->reverse)
        intersections.record(ElementRef::of(e1), ElementRef::of(e2->reverse), v);
    if (e1->reverse && e2->reverse)
        intersections.record(ElementRef::of(e1->reverse), ElementRef::of(e2->reverse), v);
}

void CSG::matchVertexFace(const mesh::Face *f, const std::vector<mesh::Face *> &candidates)
{
    const ElementRef refF = ElementRef::of(f);
    for (const mesh::Face *g : candidates)
        g->forEachEdge([&](const mesh::HalfEdge *eq) {
            mesh::Vertex *p = eq->vertex;
            const ElementRef refP = ElementRef::of(p);
            if (intersections.touchesFace(refP, f))
                return;
            if (std::fabs(dot(f->plane.normal, p->position) + f->plane.offset) < tolerance &&
                f->containsPoint(p->position))
                intersections.record(refF, refP, p);
        });
}

void CSG::matchEdgeFace(const mesh::Face *f, const std::vector<mesh::Face *> &candidates)
{
    const ElementRef refF = ElementRef::of(f);
    for (const mesh::Face *g : candidates)
        g->forEachEdge([&](const mesh::HalfEdge *e) {
            if (intersections.touchesFace(ElementRef::of(e->v1()), f) ||
                intersections.touchesFace(ElementRef::of(e->v2()), f) ||
                intersections.touchesFace(ElementRef::of(e), f))
                return;
            Vector3 x;
            if (!f->segmentCrossesInterior(LineSegment(e->v1()->position, e->v2()->position), x))
                return;
            mesh::Vertex *v = newVertices.add(x);
            intersections.record(refF, ElementRef::of(e), v);
            if (e->reverse)
                intersections.record(refF, ElementRef::of(e->reverse), v);
        });
}

} // namespace carve::csg
