// The intersection stage of a computation: detection results turned into per-element
// tables, edges divided in order, cut segments through each pair of meeting faces,
// both mesh sets divided into face loops and the first point classes.
#include "csg.h"

#include "face_division.h"
#include "predicates.h"

#include <algorithm>
#include <iterator>
#include <tuple>

namespace carve::csg {
namespace {

mesh::Vertex *vertexOf(const ElementRef &r) { return const_cast<mesh::Vertex *>(r.vertex()); }
mesh::HalfEdge *edgeOf(const ElementRef &r) { return const_cast<mesh::HalfEdge *>(r.edge()); }
mesh::Face *faceOf(const ElementRef &r) { return const_cast<mesh::Face *>(r.face()); }

Vector3 edgeVector(const mesh::HalfEdge *e) { return e->v2()->position - e->v1()->position; }

const mesh::MeshSet<3> *meshSetOf(const mesh::Face *f) { return f->mesh ? f->mesh->meshSet : nullptr; }

// Faces met through an element: around a vertex, the face of a half-edge, a face itself.
void facesOf(const ElementRef &r, const IntersectionData &data, FaceSet &faces)
{
    switch (r.kind)
    {
    case REF_VERTEX: addFacesAroundVertex(vertexOf(r), data.vertexEdges, faces); break;
    case REF_EDGE: faces.insert(edgeOf(r)->face); break;
    case REF_FACE: faces.insert(faceOf(r)); break;
    default: break;
    }
}

bool midpointInBoth(const mesh::Face *f, const mesh::Face *g, const mesh::Vertex *u, const mesh::Vertex *w)
{
    const Vector3 mid = (u->position + w->position) * 0.5;
    return f->containsPointInProjection(mid) && g->containsPointInProjection(mid);
}

} // namespace

void addFacesAroundVertex(mesh::Vertex *v, const std::unordered_map<mesh::Vertex *, std::vector<mesh::HalfEdge *>> &edges,
                          FaceSet &faces)
{
    const auto found = edges.find(v);
    if (found == edges.end())
        return;
    for (const mesh::HalfEdge *e : found->second)
        faces.insert(e->face);
}

void recordEdgeCrossing(mesh::Vertex *v, mesh::HalfEdge *e, const FaceSet &faces, IntersectionData &data)
{
    auto &weights = data.edgeCrossings[e][v];
    const Vector3 d = edgeVector(e);
    for (mesh::Face *f : faces)
        weights.insert({f, dot(f->plane.normal, d)});
}

void orderEdgeDivision(const std::map<mesh::Vertex *, std::set<FaceWeight>> &crossings, const Vector3 &direction,
                       const Vector3 &base, std::vector<mesh::Vertex *> &out)
{
    std::vector<std::tuple<double, double, mesh::Vertex *>> keys;
    keys.reserve(crossings.size());
    for (const auto &[v, weights] : crossings)
    {
        double weight = 0.0;
        for (const FaceWeight &w : weights)
            weight += w.second;
        keys.emplace_back(dot(v->position - base, direction), -weight, v);
    }
    std::sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) {
        if (std::get<0>(a) != std::get<0>(b))
            return std::get<0>(a) < std::get<0>(b);
        if (std::get<1>(a) != std::get<1>(b))
            return std::get<1>(a) < std::get<1>(b);
        return std::less<mesh::Vertex *>()(std::get<2>(a), std::get<2>(b));
    });
    out.clear();
    for (const auto &k : keys)
        out.push_back(std::get<2>(k));
}

void chooseOrderingLine(const std::vector<mesh::Vertex *> &vertices, Vector3 &direction, Vector3 &base)
{
    size_t lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    for (size_t i = 1; i < vertices.size(); ++i)
        for (int a = 0; a < 3; ++a)
        {
            if (vertices[i]->position[a] < vertices[lo[a]]->position[a])
                lo[a] = i;
            if (vertices[i]->position[a] > vertices[hi[a]]->position[a])
                hi[a] = i;
        }
    double spread[3];
    for (int a = 0; a < 3; ++a)
        spread[a] = vertices[hi[a]]->position[a] - vertices[lo[a]]->position[a];
    int axis = 2;
    if (spread[0] > spread[1] && spread[0] > spread[2])
        axis = 0;
    else if (spread[1] >= spread[0] && spread[1] > spread[2])
        axis = 1;
    direction = vertices[hi[axis]]->position - vertices[lo[axis]]->position;
    base = vertices[lo[axis]]->position;
}

void sortAlongLine(const std::vector<mesh::Vertex *> &vertices, const Vector3 &direction, const Vector3 &base,
                   std::vector<mesh::Vertex *> &out)
{
    std::vector<std::pair<double, mesh::Vertex *>> keys;
    for (mesh::Vertex *v : vertices)
        keys.emplace_back(dot(v->position - base, direction), v);
    std::sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first < b.first : std::less<mesh::Vertex *>()(a.second, b.second);
    });
    out.clear();
    for (const auto &k : keys)
        out.push_back(k.second);
}

void CSG::collectIntersectionData(IntersectionData &data)
{
    // Visited by vertex so that the tables fill in the same order on every run.
    std::vector<mesh::Vertex *> order;
    order.reserve(intersectionVertices.size());
    for (const auto &entry : intersectionVertices)
        order.push_back(entry.first);
    std::sort(order.begin(), order.end(), std::less<mesh::Vertex *>());
    for (mesh::Vertex *v : order)
    {
        FaceSet &around = data.vertexFaces[v];
        for (const ElementRefPair &pair : intersectionVertices[v])
        {
            FaceSet facesA, facesB;
            facesOf(pair.first, data, facesA);
            facesOf(pair.second, data, facesB);
            around.insert(facesA.begin(), facesA.end());
            around.insert(facesB.begin(), facesB.end());
            if (pair.first.kind == REF_VERTEX)
                data.replacedVertices[vertexOf(pair.first)] = v;
            if (pair.second.kind == REF_VERTEX)
                data.replacedVertices[vertexOf(pair.second)] = v;
            if (pair.first.kind == REF_EDGE)
                recordEdgeCrossing(v, edgeOf(pair.first), facesB, data);
            if (pair.second.kind == REF_EDGE)
                recordEdgeCrossing(v, edgeOf(pair.second), facesA, data);
        }
        for (mesh::Face *f : around)
            data.faceVertices[f].insert(v);
    }
}

void CSG::makeFaceCuts(IntersectionData &data)
{
    std::vector<mesh::Face *> faces;
    for (const auto &entry : data.faceVertices)
        faces.push_back(entry.first);
    std::sort(faces.begin(), faces.end(), std::less<mesh::Face *>());
    const auto addCut = [&](mesh::Face *f, mesh::Face *g, mesh::Vertex *u, mesh::Vertex *w) {
        if (!midpointInBoth(f, g, u, w))
            return;
        const VertexPair cut = std::minmax(u, w, std::less<mesh::Vertex *>());
        data.faceCuts[f].insert(cut);
        data.faceCuts[g].insert(cut);
    };
    std::vector<mesh::Vertex *> common, sorted;
    for (mesh::Face *f : faces)
    {
        const VertexSet &fv = data.faceVertices[f];
        FaceSet candidates;
        for (mesh::Vertex *v : fv)
            for (mesh::Face *g : data.vertexFaces[v])
                if (g != f && meshSetOf(g) != meshSetOf(f))
                    candidates.insert(g);
        for (mesh::Face *g : candidates)
        {
            const VertexSet &gv = data.faceVertices[g];
            common.clear();
            std::set_intersection(fv.begin(), fv.end(), gv.begin(), gv.end(), std::back_inserter(common),
                                  std::less<mesh::Vertex *>());
            if (common.size() == 2)
                addCut(f, g, common[0], common[1]);
            else if (common.size() > 2 && intersectPlanes(f->plane, g->plane))
            {
                Vector3 direction, base;
                chooseOrderingLine(common, direction, base);
                sortAlongLine(common, direction, base, sorted);
                for (size_t i = 0; i + 1 < sorted.size(); ++i)
                    addCut(f, g, sorted[i], sorted[i + 1]);
            }
        }
    }
}

std::uint64_t CSG::divideFaces(const mesh::MeshSet<3> &set, const IntersectionData &data, FaceFragmentList &out)
{
    std::uint64_t count = 0;
    VertexLoopList loops;
    for (const mesh::Mesh *m : set.meshes)
        for (mesh::Face *f : m->faces)
        {
            divideFace(f, data, *this, loops);
            for (VertexLoop &loop : loops)
            {
                auto *fragment = new FaceFragment;
                fragment->sourceFace = f;
                fragment->vertices = std::move(loop);
                fragment->serial = nextSerial++;
                count += fragment->vertices.size();
                out.append(fragment);
            }
        }
    return count;
}

std::pair<std::uint64_t, std::uint64_t> CSG::intersectMeshSets(const mesh::MeshSet<3> &a, const FaceBoxTree *treeA,
                                                               const mesh::MeshSet<3> &b, const FaceBoxTree *treeB,
                                                               VertexClassTable &classes, FaceFragmentList &fragmentsA,
                                                               FaceFragmentList &fragmentsB)
{
    IntersectionData data;
    intersections.clear();
    intersectionVertices.clear();
    newVertices.clear();
    detectIntersections(a, treeA, b, treeB, data);
    collectIntersectionData(data);
    for (const auto &[e, crossings] : data.edgeCrossings)
        orderEdgeDivision(crossings, edgeVector(e), e->v1()->position, data.edgeDivisions[e]);
    makeFaceCuts(data);
    const std::uint64_t countA = divideFaces(a, data, fragmentsA);
    const std::uint64_t countB = divideFaces(b, data, fragmentsB);

    const auto replaced = [&](mesh::Vertex *v) {
        const auto found = data.replacedVertices.find(v);
        return found == data.replacedVertices.end() ? v : found->second;
    };
    for (const mesh::Vertex &v : a.vertices)
        classes[replaced(const_cast<mesh::Vertex *>(&v))].cls[0] = 0;
    for (const mesh::Vertex &v : b.vertices)
        classes[replaced(const_cast<mesh::Vertex *>(&v))].cls[1] = 0;
    for (const auto &entry : intersectionVertices)
        classes[entry.first].cls = {0, 0};
    return {countA, countB};
}

} // namespace carve::csg
