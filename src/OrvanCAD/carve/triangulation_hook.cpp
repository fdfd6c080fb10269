#include "triangulation_hook.h"

#include "triangulator.h"

#include <iostream>

namespace carve::csg::detail {

template <int Variant>
void CarveTriangulator<Variant>::onOutputFaces(std::vector<mesh::Face *> &faces, const mesh::Face *, bool)
{
    size_t room = 0;
    for (const mesh::Face *f : faces)
        room += f->edgeCount > 2 ? f->edgeCount - 2 : 0;
    std::vector<mesh::Face *> out;
    out.reserve(room);
    std::vector<mesh::Vertex *> loop;
    std::vector<triangulate::TriangleIndices> triangles;
    for (mesh::Face *f : faces)
    {
        if (f->edgeCount == 3)
        {
            out.push_back(f);
            continue;
        }
        loop.clear();
        f->forEachEdge([&](const mesh::HalfEdge *e) { loop.push_back(e->vertex); });
        if (!triangulate::triangulatePolygon(loop, f->projector, triangles))
        {
            std::cerr << "WARNING: a face of " << loop.size() << " vertices was left partly uncovered" << std::endl;
            if (uncovered_)
                ++*uncovered_;
        }
        for (const triangulate::TriangleIndices &t : triangles)
        {
            mesh::Vertex *corners[3] = {loop[t.a], loop[t.b], loop[t.c]};
            out.push_back(f->create(corners, corners + 3, false));
        }
        delete f;
    }
    faces.swap(out);
}

template class CarveTriangulator<0>;

} // namespace carve::csg::detail
