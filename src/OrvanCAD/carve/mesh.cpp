#include "mesh.h"

#include "mesh_assembly.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace carve::mesh {

int dominantAxis(const Vector3 &n)
{
    const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    if (az > std::max(ax, ay))
        return 2;
    if (ay > ax)
        return 1;
    return 0;
}

namespace {
// Projections drop the dominant coordinate; the pair for a face maps its loop to a
// counter-clockwise 2D polygon.
Vector2 projectXNegative(const Vector3 &p) { return {p.z, p.y}; }
Vector2 projectXPositive(const Vector3 &p) { return {p.y, p.z}; }
Vector2 projectYNegative(const Vector3 &p) { return {p.x, p.z}; }
Vector2 projectYPositive(const Vector3 &p) { return {p.z, p.x}; }
Vector2 projectZNegative(const Vector3 &p) { return {p.y, p.x}; }
Vector2 projectZPositive(const Vector3 &p) { return {p.x, p.y}; }

double solveX(double y, double z, const Plane &pl) { return -(pl.offset + pl.normal.y * y + pl.normal.z * z) / pl.normal.x; }
double solveY(double x, double z, const Plane &pl) { return -(pl.offset + pl.normal.x * x + pl.normal.z * z) / pl.normal.y; }
double solveZ(double x, double y, const Plane &pl) { return -(pl.offset + pl.normal.x * x + pl.normal.y * y) / pl.normal.z; }

Vector3 unprojectXNegative(const Vector2 &p, const Plane &pl) { return {solveX(p.y, p.x, pl), p.y, p.x}; }
Vector3 unprojectXPositive(const Vector2 &p, const Plane &pl) { return {solveX(p.x, p.y, pl), p.x, p.y}; }
Vector3 unprojectYNegative(const Vector2 &p, const Plane &pl) { return {p.x, solveY(p.x, p.y, pl), p.y}; }
Vector3 unprojectYPositive(const Vector2 &p, const Plane &pl) { return {p.y, solveY(p.y, p.x, pl), p.x}; }
Vector3 unprojectZNegative(const Vector2 &p, const Plane &pl) { return {p.y, p.x, solveZ(p.y, p.x, pl)}; }
Vector3 unprojectZPositive(const Vector2 &p, const Plane &pl) { return {p.x, p.y, solveZ(p.x, p.y, pl)}; }


bool lexicographicallyNegative(const Vector3 &v)
{
    if (v.x != 0.0)
        return v.x < 0.0;
    if (v.y != 0.0)
        return v.y < 0.0;
    return v.z < 0.0;
}
} // namespace

const Projector ProjectorTable[2][3] = {{projectXNegative, projectYNegative, projectZNegative},
                                        {projectXPositive, projectYPositive, projectZPositive}};
const Unprojector UnprojectorTable[2][3] = {{unprojectXNegative, unprojectYNegative, unprojectZNegative},
                                            {unprojectXPositive, unprojectYPositive, unprojectZPositive}};

Projector projectorFor(bool positiveFacing, int axis) { return ProjectorTable[positiveFacing ? 1 : 0][axis]; }
Unprojector unprojectorFor(bool positiveFacing, int axis) { return UnprojectorTable[positiveFacing ? 1 : 0][axis]; }

bool fitLoopPlane(const Face &face, Plane &plane)
{
    const size_t n = face.edgeCount;
    if (n < 3)
        return false;
    std::vector<Vector3> p;
    p.reserve(n);
    face.forEachEdge([&](const HalfEdge *e) { p.push_back(e->vertex->position); });
    Vector3 centroid;
    for (const Vector3 &q : p)
        centroid = centroid + q;
    centroid = centroid / static_cast<double>(n);

    Vector3 normal;
    if (n == 3)
    {
        normal = cross(p[1] - p[0], p[2] - p[0]);
    }
    else
    {
        // Each term is turned to the lexicographically positive side, so the sum carries
        // no winding; computePlane orients it.
        auto add = [&](const Vector3 &term) { normal = normal + (lexicographicallyNegative(term) ? -term : term); };
        add(cross(p[n - 1] - centroid, p[0] - centroid));
        for (size_t i = 1; i < n; ++i)
            add(cross(p[i] - centroid, p[i - 1] - centroid));
    }
    const double len = length(normal);
    normal = len == 0.0 ? Vector3{1.0, 0.0, 0.0} : normal / len;
    plane.normal = normal;
    plane.offset = -dot(normal, centroid);
    return true;
}

Face::~Face() { clearLoop(); }

void Face::clearLoop()
{
    HalfEdge *e = edge;
    for (size_t i = 0; i < edgeCount; ++i)
    {
        HalfEdge *next = e->next;
        delete e;
        e = next;
    }
    edge = nullptr;
    edgeCount = 0;
}

void Face::buildLoop(Vertex *const *first, Vertex *const *last)
{
    clearLoop();
    HalfEdge *previous = nullptr;
    for (Vertex *const *v = first; v != last; ++v)
    {
        HalfEdge *e = new HalfEdge;
        e->vertex = *v;
        e->face = this;
        if (previous)
        {
            previous->next = e;
            e->prev = previous;
        }
        else
        {
            edge = e;
        }
        previous = e;
        ++edgeCount;
    }
    if (edge)
    {
        previous->next = edge;
        edge->prev = previous;
    }
}

void Face::buildReversedLoop(Vertex *const *first, Vertex *const *last)
{
    std::vector<Vertex *> reversed(first, last);
    std::reverse(reversed.begin(), reversed.end());
    buildLoop(reversed.data(), reversed.data() + reversed.size());
}

bool Face::computePlane()
{
    Plane fitted;
    if (!fitLoopPlane(*this, fitted))
        return false;
    const int axis = dominantAxis(fitted.normal);
    const Projector negative = projectorFor(false, axis);
    double area = 0.0;
    forEachEdge([&](const HalfEdge *e) {
        const Vector2 a = negative(e->vertex->position);
        const Vector2 b = negative(e->next->vertex->position);
        area += (b.x - a.x) * (b.y + a.y);
    });
    area *= 0.5;
    if ((fitted.normal[axis] < 0.0) != (area < 0.0))
    {
        fitted.normal = -fitted.normal;
        fitted.offset = -fitted.offset;
    }
    plane = fitted;
    projector = projectorFor(plane.normal[axis] > 0.0, axis);
    unprojector = unprojectorFor(plane.normal[axis] > 0.0, axis);
    return true;
}

Face *Face::create(Vertex *const *first, Vertex *const *last, bool reversed) const
{
    Face *face = new Face;
    if (reversed)
        face->buildReversedLoop(first, last);
    else
        face->buildLoop(first, last);
    face->plane = plane;
    if (reversed)
    {
        face->plane.normal = -plane.normal;
        face->plane.offset = -plane.offset;
    }
    const int axis = dominantAxis(face->plane.normal);
    const bool positive = face->plane.normal[axis] > 0.0;
    face->projector = projectorFor(positive, axis);
    face->unprojector = unprojectorFor(positive, axis);
    return face;
}

Mesh::Mesh(std::vector<Face *> faceList) : faces(std::move(faceList))
{
    for (Face *face : faces)
    {
        face->mesh = this;
        face->forEachEdge([&](HalfEdge *e) {
            if (!e->reverse)
                openEdges.push_back(e);
            else if (e < e->reverse)
                closedEdges.push_back(e);
        });
    }
}

Mesh::~Mesh()
{
    for (Face *face : faces)
        delete face;
}

template <unsigned ndim>
MeshSet<ndim>::MeshSet(const std::vector<Face *> &faces)
{
    std::unordered_map<const Vertex *, size_t> numbering;
    std::vector<const Vertex *> order;
    for (const Face *face : faces)
        face->forEachEdge([&](const HalfEdge *e) {
            if (numbering.emplace(e->vertex, order.size()).second)
                order.push_back(e->vertex);
        });
    vertices.resize(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        vertices[i].position = order[i]->position;
    for (Face *face : faces)
        face->forEachEdge([&](HalfEdge *e) { e->vertex = &vertices[numbering[e->vertex]]; });
    MeshAssembler::createMeshes(faces, meshes);
    for (Mesh *m : meshes)
        m->meshSet = this;
}

template <unsigned ndim>
MeshSet<ndim>::~MeshSet()
{
    for (Mesh *m : meshes)
        delete m;
}

template <unsigned ndim>
size_t MeshSet<ndim>::faceCount() const
{
    size_t count = 0;
    for (const Mesh *m : meshes)
        count += m->faces.size();
    return count;
}

template class MeshSet<3>;

} // namespace carve::mesh
