#include "OrvanCAD/halfedge/xTriMeshHoles.h"

#include "OrvanCAD/halfedge/xHalfEdgeMesh.h"

#include <tbb/parallel_for.h>

#include <cmath>
#include <string>
#include <unordered_map>

namespace {
namespace hole_detail {

bool InCircumsphere(const xTriMesh::Point &x, const xTriMesh::Point &a, const xTriMesh::Point &b,
                    const xTriMesh::Point &c)
{
    const xTriMesh::Point ab = b - a, ac = c - a;
    const double a00 = -2 * OpenMesh::dot(ab, a), a01 = -2 * OpenMesh::dot(ab, b), a02 = -2 * OpenMesh::dot(ab, c);
    const double a10 = -2 * OpenMesh::dot(ac, a), a11 = -2 * OpenMesh::dot(ac, b), a12 = -2 * OpenMesh::dot(ac, c);
    const double b0 = a.sqrnorm() - b.sqrnorm(), b1 = a.sqrnorm() - c.sqrnorm();
    // alpha + beta + gamma = 1 and the two bisector equations, by Cramer's rule
    const double det = a01 * a12 - a02 * a11 - a00 * a12 + a02 * a10 + a00 * a11 - a01 * a10;
    const double alpha = (a01 * a12 - a02 * a11 - b0 * a12 + a02 * b1 + b0 * a11 - a01 * b1) / det;
    const double beta = (b0 * a12 - a02 * b1 - a00 * a12 + a02 * a10 + a00 * b1 - b0 * a10) / det;
    const double gamma = (a01 * b1 - b0 * a11 - a00 * b1 + b0 * a10 + a00 * a11 - a01 * a10) / det;
    const xTriMesh::Point m = alpha * a + beta * b + gamma * c;
    return (x - m).sqrnorm() < (a - m).sqrnorm();
}

xTriMesh::Point UnitOrNan(const xTriMesh::Point &v)
{
    return v / v.norm();
}

} // namespace hole_detail
} // namespace

using namespace hole_detail;

xTriMeshHoleFiller::xTriMeshHoleFiller(xTriMesh &mesh) : m_mesh(mesh)
{
    m_mesh.request_vertex_status();
    m_mesh.request_edge_status();
    if (!m_mesh.get_property_handle(m_scale, "scale"))
        m_mesh.add_property(m_scale, "scale");
}

xTriMeshHoleFiller::~xTriMeshHoleFiller()
{
    m_mesh.release_vertex_status();
    m_mesh.release_edge_status();
    OpenMesh::VPropHandleT<double> scale;
    if (m_mesh.get_property_handle(scale, "scale"))
        m_mesh.remove_property(scale);
}

double xTriMeshHoleFiller::DihedralAngle(xTriMesh::VertexHandle u, xTriMesh::VertexHandle v,
                                         xTriMesh::VertexHandle a, xTriMesh::VertexHandle b) const
{
    const auto &pu = m_mesh.point(u), &pv = m_mesh.point(v);
    const xTriMesh::Point nA = UnitOrNan(OpenMesh::cross(pv - pu, m_mesh.point(a) - pv));
    const xTriMesh::Point nB = UnitOrNan(OpenMesh::cross(pu - pv, m_mesh.point(b) - pu));
    return std::acos(OpenMesh::dot(nA, nB)) * 180 / 3.141592653589793;
}

FillWeight xTriMeshHoleFiller::ComputeWeight(int i, int k, int j) const
{
    const size_t n = m_n;
    auto at = [n](int r, int c) { return static_cast<size_t>(r) * n + static_cast<size_t>(c); };
    if (m_interior[at(i, k)] || m_interior[at(k, j)] || m_interior[at(j, i)])
        return FillWeight();
    if (m_index[at(i, k)] == -1 || m_index[at(k, j)] == -1)
        return FillWeight();
    double angle = 0;
    auto raise = [&angle](double a) {
        if (a > angle) // an undefined angle never raises the maximum
            angle = a;
    };
    const auto &bv = m_boundary;
    raise(DihedralAngle(bv[i], bv[k], bv[j], k == i + 1 ? m_opposite[i] : bv[m_index[at(i, k)]]));
    raise(DihedralAngle(bv[k], bv[j], bv[i], j == k + 1 ? m_opposite[k] : bv[m_index[at(k, j)]]));
    if (i == 0 && j == static_cast<int>(n) - 1)
        raise(DihedralAngle(bv[j], bv[0], bv[k], m_opposite[j]));
    const auto &pi = m_mesh.point(bv[i]), &pk = m_mesh.point(bv[k]), &pj = m_mesh.point(bv[j]);
    return {angle, 0.5 * OpenMesh::cross(pk - pi, pj - pk).norm()};
}

bool xTriMeshHoleFiller::AddTriangles(int i, int j)
{
    if (j == i + 1)
        return true;
    const int m = m_index[static_cast<size_t>(i) * m_n + static_cast<size_t>(j)];
    if (m == -1)
        return false;
    const auto face = m_mesh.add_face(m_boundary[i], m_boundary[m], m_boundary[j]);
    m_holeFaces.push_back(face);
    if (!face.is_valid())
        return false;
    return AddTriangles(i, m) && AddTriangles(m, j);
}

bool xTriMeshHoleFiller::FillHole(xTriMesh::EdgeHandle edge, int stages)
{
    HalfEdgeMessage("  Stage 1 : Computing a minimal triangulation ... ", false);
    const int lastVertex = static_cast<int>(m_mesh.n_vertices()) - 1;
    if (!edge.is_valid() || !m_mesh.is_boundary(edge))
        return false;
    const auto first = m_mesh.is_boundary(m_mesh.halfedge_handle(edge, 0)) ? m_mesh.halfedge_handle(edge, 0)
                                                                            : m_mesh.halfedge_handle(edge, 1);
    m_boundary.clear();
    m_opposite.clear();
    auto h = first;
    do {
        m_boundary.push_back(m_mesh.from_vertex_handle(h));
        m_opposite.push_back(
            m_mesh.to_vertex_handle(m_mesh.next_halfedge_handle(m_mesh.opposite_halfedge_handle(h))));
        h = m_mesh.next_halfedge_handle(h);
    } while (h != first && m_boundary.size() <= MaxFillEdges);
    const size_t n = m_boundary.size();
    if (n > MaxFillEdges) {
        HalfEdgeMessage("hole left open: its border has more than " + std::to_string(MaxFillEdges) + " edges");
        return false;
    }
    m_n = n;
    m_weight.assign(n * n, FillWeight());
    m_index.assign(n * n, 0);
    m_interior.assign(n * n, 0);
    for (size_t i = 0; i + 1 < n; ++i)
        m_weight[i * n + i + 1] = {0.0, 0.0};
    // which border vertices an edge with faces on both sides joins
    std::unordered_map<int, std::vector<size_t>> places;
    for (size_t i = 0; i < n; ++i)
        places[m_boundary[i].idx()].push_back(i);
    for (size_t i = 0; i < n; ++i)
        for (auto o : m_mesh.voh_range(m_boundary[i])) {
            if (m_mesh.is_boundary(m_mesh.edge_handle(o)))
                continue;
            auto found = places.find(m_mesh.to_vertex_handle(o).idx());
            if (found != places.end())
                for (size_t j : found->second)
                    m_interior[i * n + j] = m_interior[j * n + i] = 1;
        }
    for (size_t g = 2; g < n; ++g)
        tbb::parallel_for(size_t(0), n - g, [&](size_t i) {
            const size_t j = i + g;
            FillWeight best;
            int middle = -1;
            for (size_t m = i + 1; m < j; ++m) {
                const FillWeight candidate = m_weight[i * n + m] + m_weight[m * n + j] +
                                             ComputeWeight(static_cast<int>(i), static_cast<int>(m),
                                                           static_cast<int>(j));
                if (candidate < best) {
                    best = candidate;
                    middle = static_cast<int>(m);
                }
            }
            m_weight[i * n + j] = best;
            m_index[i * n + j] = middle;
        });
    m_holeFaces.clear();
    if (!AddTriangles(0, static_cast<int>(n) - 1)) {
        HalfEdgeMessage("Could not create triangulation");
        return false;
    }
    HalfEdgeMessage("ok");
    if (stages < 2)
        return true;
    HalfEdgeMessage("  Stage 2 : Fairing the filling ... ", false);
    Fair(std::vector<xTriMesh::FaceHandle>(m_holeFaces));
    for (int v = lastVertex + 1; v < static_cast<int>(m_mesh.n_vertices()); ++v)
        if (!m_mesh.status(xTriMesh::VertexHandle(v)).deleted())
            m_mesh.status(xTriMesh::VertexHandle(v)).set_selected(true);
    HalfEdgeMessage("ok");
    return true;
}

void xTriMeshHoleFiller::Fair(const std::vector<xTriMesh::FaceHandle> &faces)
{
    m_holeFaces = faces;
    m_holeEdges.clear();
    std::vector<char> inFill(m_mesh.n_faces(), 0), touched(m_mesh.n_vertices(), 0);
    for (auto f : m_holeFaces)
        if (f.is_valid())
            inFill[static_cast<size_t>(f.idx())] = 1;
    auto filled = [&](xTriMesh::HalfedgeHandle h) {
        const auto f = m_mesh.face_handle(h);
        return f.is_valid() && inFill[static_cast<size_t>(f.idx())];
    };
    for (auto f : m_holeFaces) {
        if (!f.is_valid())
            continue;
        for (auto h : m_mesh.fh_range(f)) {
            const auto e = m_mesh.edge_handle(h);
            m_mesh.status(e).set_locked(true);
            if (filled(m_mesh.halfedge_handle(e, 0)) && filled(m_mesh.halfedge_handle(e, 1))) {
                m_holeEdges.push_back(e);
                m_mesh.status(e).set_locked(false);
            }
            touched[static_cast<size_t>(m_mesh.to_vertex_handle(h).idx())] = 1;
        }
    }
    // the local edge-length scale: the mean length of the edges that are not inside the fill
    for (size_t i = 0; i < touched.size(); ++i) {
        if (!touched[i])
            continue;
        const xTriMesh::VertexHandle v(static_cast<int>(i));
        double sum = 0;
        int count = 0;
        for (auto o : m_mesh.voh_range(v)) {
            const auto e = m_mesh.edge_handle(o);
            if (filled(m_mesh.halfedge_handle(e, 0)) && filled(m_mesh.halfedge_handle(e, 1)))
                continue;
            sum += m_mesh.calc_edge_length(e);
            ++count;
        }
        m_mesh.property(m_scale, v) = count ? sum / count : 0.0;
    }
    for (int pass = 0; pass < 40; ++pass) {
        bool refined = false;
        const size_t count = m_holeFaces.size();
        for (size_t k = 0; k < count; ++k)
            if (m_holeFaces[k].is_valid() && Refine(m_holeFaces[k]))
                refined = true;
        for (int sweep = 0; sweep < 10; ++sweep)
            for (size_t k = 0; k < m_holeEdges.size(); ++k)
                RelaxEdge(m_holeEdges[k]);
        if (!refined)
            break;
    }
    for (auto e : m_mesh.edges())
        m_mesh.status(e).set_locked(false);
}

bool xTriMeshHoleFiller::Refine(xTriMesh::FaceHandle face)
{
    const auto h0 = m_mesh.halfedge_handle(face);
    const auto h1 = m_mesh.next_halfedge_handle(h0), h2 = m_mesh.next_halfedge_handle(h1);
    const xTriMesh::VertexHandle w[3] = {m_mesh.to_vertex_handle(h0), m_mesh.to_vertex_handle(h1),
                                         m_mesh.to_vertex_handle(h2)};
    const xTriMesh::Point c = (m_mesh.point(w[0]) + m_mesh.point(w[1]) + m_mesh.point(w[2])) * 0.3333333333333333;
    double s[3], d[3];
    for (int i = 0; i < 3; ++i) {
        s[i] = m_mesh.property(m_scale, w[i]);
        d[i] = (m_mesh.point(w[i]) - c).norm();
    }
    const double scale = (s[0] + s[1] + s[2]) / 3;
    if (scale > (d[0] + d[1] + d[2]) / 3)
        return false;
    bool split = false;
    for (int i = 0; i < 3; ++i)
        split = split || (d[i] > scale && d[i] > s[i]);
    if (!split)
        return false;
    const xTriMesh::EdgeHandle edges[3] = {m_mesh.edge_handle(h0), m_mesh.edge_handle(h1), m_mesh.edge_handle(h2)};
    const auto v = m_mesh.add_vertex(c);
    m_mesh.split(face, v);
    for (auto f : m_mesh.vf_range(v))
        if (f != face)
            m_holeFaces.push_back(f);
    for (auto o : m_mesh.voh_range(v))
        m_holeEdges.push_back(m_mesh.edge_handle(o));
    m_mesh.property(m_scale, v) = scale;
    for (auto e : edges)
        RelaxEdge(e);
    return true;
}

void xTriMeshHoleFiller::RelaxEdge(xTriMesh::EdgeHandle edge)
{
    if (m_mesh.status(edge).locked())
        return;
    const auto h0 = m_mesh.halfedge_handle(edge, 0), h1 = m_mesh.halfedge_handle(edge, 1);
    const auto &u = m_mesh.point(m_mesh.to_vertex_handle(h0)), &v = m_mesh.point(m_mesh.to_vertex_handle(h1));
    const auto &a = m_mesh.point(m_mesh.to_vertex_handle(m_mesh.next_halfedge_handle(h0)));
    const auto &b = m_mesh.point(m_mesh.to_vertex_handle(m_mesh.next_halfedge_handle(h1)));
    if (InCircumsphere(a, u, v, b) || InCircumsphere(b, u, v, a)) {
        if (m_mesh.is_flip_ok(edge))
            m_mesh.flip(edge);
        else
            m_mesh.status(edge).set_selected(true);
    }
}

xTriMeshHoles::xTriMeshHoles(xTriMesh &mesh) : m_mesh(mesh) {}

xTriMeshHoles::~xTriMeshHoles() = default;

void xTriMeshHoles::FindHoles()
{
    m_holes.clear();
    std::vector<char> marked(m_mesh.n_edges(), 0);
    for (auto e : m_mesh.edges()) {
        if (marked[static_cast<size_t>(e.idx())] || !m_mesh.is_boundary(e))
            continue;
        const auto first = m_mesh.is_boundary(m_mesh.halfedge_handle(e, 0)) ? m_mesh.halfedge_handle(e, 0)
                                                                            : m_mesh.halfedge_handle(e, 1);
        std::vector<xTriMesh::EdgeHandle> hole;
        auto h = first;
        do {
            const auto he = m_mesh.edge_handle(h);
            hole.push_back(he);
            marked[static_cast<size_t>(he.idx())] = 1;
            h = m_mesh.next_halfedge_handle(h);
        } while (h != first && hole.size() <= m_mesh.n_edges());
        m_holes.push_back(std::move(hole));
    }
}

void xTriMeshHoles::GetHoleInfo(unsigned index, size_t &edges, double &diagonal, double &length) const
{
    if (index >= m_holes.size()) {
        HalfEdgeMessage("Invalid hole index " + std::to_string(index));
        return;
    }
    const double big = 1.7976931348623157e308;
    xTriMesh::Point min(big, big, big), max(-big, -big, -big);
    length = 0;
    for (auto e : m_holes[index]) {
        length += m_mesh.calc_edge_length(e);
        const auto &p = m_mesh.point(m_mesh.to_vertex_handle(m_mesh.halfedge_handle(e, 1)));
        min.minimize(p);
        max.maximize(p);
    }
    edges = m_holes[index].size();
    diagonal = (max - min).norm();
}

bool xTriMeshHoles::FillHole(int index, int stages)
{
    if (index < 0 || static_cast<size_t>(index) >= m_holes.size()) {
        HalfEdgeMessage("Cannot fill hole. Index invalid.");
        return false;
    }
    if (!m_filler)
        m_filler = std::make_unique<xTriMeshHoleFiller>(m_mesh);
    const bool filled = m_filler->FillHole(m_holes[static_cast<size_t>(index)].front(), stages);
    m_mesh.garbage_collection();
    for (auto e : m_mesh.edges())
        m_mesh.status(e).set_selected(false);
    m_mesh.update_face_normals();
    m_mesh.update_vertex_normals();
    return filled;
}
