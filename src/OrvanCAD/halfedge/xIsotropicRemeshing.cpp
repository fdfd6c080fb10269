#include "OrvanCAD/halfedge/xIsotropicRemeshing.h"

#include "OrvanCAD/halfedge/xFaceBSP.h"
#include "OrvanCAD/halfedge/xHalfEdgeMesh.h"

#include <tbb/parallel_for.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {
namespace remeshing_detail {

constexpr double epsilon = 2.220446049250313e-16;

int TargetValence(const xTriMesh &mesh, xTriMesh::VertexHandle v)
{
    return IsBoundaryVertex(mesh, v) ? 4 : 6;
}

int ValenceDeviation(const xTriMesh &mesh, const xTriMesh::VertexHandle (&v)[4])
{
    int sum = 0;
    for (auto x : v)
        sum += std::abs(static_cast<int>(mesh.valence(x)) - TargetValence(mesh, x));
    return sum;
}

bool Skipped(const OpenMesh::Attributes::StatusInfo &status)
{
    return status.deleted() || status.hidden();
}

} // namespace remeshing_detail
} // namespace

using namespace remeshing_detail;

void SplitLongEdges(xTriMesh &mesh, double high)
{
    const double high2 = high * high;
    const int count = static_cast<int>(mesh.n_edges());
    for (int i = 0; i < count; ++i) {
        const xTriMesh::EdgeHandle e(i);
        if (mesh.status(e).deleted())
            continue;
        const auto a = mesh.to_vertex_handle(mesh.halfedge_handle(e, 0));
        const auto b = mesh.to_vertex_handle(mesh.halfedge_handle(e, 1));
        const bool locked = mesh.status(a).feature() && mesh.status(b).feature();
        const double d2 = locked ? 0.0 : (mesh.point(a) - mesh.point(b)).sqrnorm();
        if (!(high2 < d2))
            continue;
        const auto v = mesh.add_vertex(mesh.point(b) + 0.5 * (mesh.point(a) - mesh.point(b)));
        const bool feature = mesh.status(e).feature();
        mesh.split(e, v);
        if (feature)
            for (auto h : mesh.voh_range(v)) {
                const auto to = mesh.to_vertex_handle(h);
                if (to == a || to == b)
                    mesh.status(mesh.edge_handle(h)).set_feature(true);
            }
    }
}

void CollapseShortEdges(xTriMesh &mesh, double low, double high)
{
    const double low2 = low * low, high2 = high * high;
    std::vector<char> checked(mesh.n_edges(), 0);
    bool changed = true;
    while (changed) {
        changed = false;
        for (int i = 0; i < static_cast<int>(mesh.n_edges()); ++i) {
            if (checked[static_cast<size_t>(i)])
                continue;
            checked[static_cast<size_t>(i)] = 1;
            const xTriMesh::EdgeHandle e(i);
            if (mesh.status(e).deleted())
                continue;
            const auto h = mesh.halfedge_handle(e, 0);
            const auto vr = mesh.from_vertex_handle(h), vk = mesh.to_vertex_handle(h);
            if (mesh.status(vr).feature() || mesh.status(vk).feature())
                continue;
            const double d2 = (mesh.point(vk) - mesh.point(vr)).sqrnorm();
            if (!(d2 < low2 && d2 > epsilon))
                continue;
            bool refused = false;
            for (auto o : mesh.voh_range(vr)) {
                const auto oe = mesh.edge_handle(o);
                if ((mesh.point(vk) - mesh.point(mesh.to_vertex_handle(o))).sqrnorm() > high2 ||
                    mesh.status(oe).feature() || mesh.is_boundary(oe)) {
                    refused = true;
                    break;
                }
            }
            if (!refused && mesh.is_collapse_ok(h)) {
                mesh.collapse(h);
                changed = true;
            }
        }
    }
    mesh.garbage_collection();
}

void EqualizeValences(xTriMesh &mesh)
{
    for (int i = 0; i < static_cast<int>(mesh.n_edges()); ++i) {
        const xTriMesh::EdgeHandle e(i);
        if (Skipped(mesh.status(e)) || !mesh.is_flip_ok(e) || mesh.status(e).feature() || mesh.is_boundary(e))
            continue;
        const auto h0 = mesh.halfedge_handle(e, 0), h1 = mesh.halfedge_handle(e, 1);
        const xTriMesh::VertexHandle v[4] = {mesh.to_vertex_handle(h0), mesh.to_vertex_handle(h1),
                                             mesh.to_vertex_handle(mesh.next_halfedge_handle(h0)),
                                             mesh.to_vertex_handle(mesh.next_halfedge_handle(h1))};
        bool locked = false;
        for (auto x : v)
            locked = locked || mesh.status(x).feature();
        if (locked)
            continue;
        const int before = ValenceDeviation(mesh, v);
        mesh.flip(e);
        if (ValenceDeviation(mesh, v) >= before)
            mesh.flip(e);
    }
}

void TangentialRelaxation(xTriMesh &mesh)
{
    mesh.update_face_normals();
    mesh.update_vertex_normals();
    const size_t n = mesh.n_vertices();
    std::vector<xTriMesh::Point> average(n, xTriMesh::Point(0, 0, 0));
    tbb::parallel_for(size_t(0), n, [&](size_t i) {
        const xTriMesh::VertexHandle v(static_cast<int>(i));
        if (Skipped(mesh.status(v)))
            return;
        xTriMesh::Point sum(0, 0, 0);
        int valence = 0;
        for (auto w : mesh.vv_range(v)) {
            sum += mesh.point(w);
            ++valence;
        }
        if (valence)
            average[i] = sum / valence;
    });
    tbb::parallel_for(size_t(0), n, [&](size_t i) {
        const xTriMesh::VertexHandle v(static_cast<int>(i));
        if (Skipped(mesh.status(v)) || mesh.status(v).feature() || IsBoundaryVertex(mesh, v) ||
            HasFeatureEdge(mesh, v))
            return;
        const xTriMesh::Point &q = average[i];
        const xTriMesh::Normal &normal = mesh.normal(v);
        mesh.set_point(v, q + normal * OpenMesh::dot(mesh.point(v) - q, normal));
    });
}

void ProjectToSurface(xTriMesh &mesh, const xTriMesh &reference, const xFaceBSP &tree)
{
    tbb::parallel_for(size_t(0), mesh.n_vertices(), [&](size_t i) {
        const xTriMesh::VertexHandle v(static_cast<int>(i));
        if (Skipped(mesh.status(v)) || IsBoundaryVertex(mesh, v) || HasFeatureEdge(mesh, v))
            return;
        xTriMesh::FaceHandle face;
        mesh.set_point(v, FindNearestSurfacePoint(reference, mesh.point(v), face, tree));
    });
}

bool UsableEdgeLength(const xTriMesh &mesh, double L)
{
    if (!std::isfinite(L) || L <= 0)
        return false;
    double area = 0;
    for (auto f : mesh.faces()) {
        const auto c = FaceCorners(mesh, f);
        area += 0.5 * OpenMesh::cross(c[1] - c[0], c[2] - c[0]).norm();
    }
    // an equilateral triangle of side L covers sqrt(3)/4 L^2
    return area / (0.4330127018922193 * L * L) <= 2e7;
}

bool RemeshIterations(xTriMesh &mesh, double L)
{
    if (!UsableEdgeLength(mesh, L))
        return false;
    const double low = 4.0 / 5.0 * L, high = 4.0 / 3.0 * L;
    const xTriMesh reference = mesh;
    const auto tree = BuildFaceBSP(reference);
    for (int i = 0; i < 10; ++i) {
        SplitLongEdges(mesh, high);
        CollapseShortEdges(mesh, low, high);
        EqualizeValences(mesh);
        TangentialRelaxation(mesh);
        ProjectToSurface(mesh, reference, *tree);
    }
    return true;
}
