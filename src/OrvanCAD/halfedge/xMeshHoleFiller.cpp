#include "OrvanCAD/halfedge/xMeshHoleFiller.h"

#include "OrvanCAD/halfedge/xFaceBSP.h"
#include "OrvanCAD/halfedge/xHalfEdgeMesh.h"
#include "OrvanCAD/halfedge/xIsotropicRemeshing.h"
#include "OrvanCAD/halfedge/xTriMeshHoles.h"
#include "OrvanCAD/mesh/xPolyData.h"

#include <tbb/parallel_for.h>

#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPolyData.h>

#include <cmath>
#include <cstdlib>

xMeshHoleFiller::xMeshHoleFiller(vtkPolyData *mesh) : m_source(mesh)
{
    PolyDataToTriMesh(mesh, m_mesh);
    RequestMeshAttributes(m_mesh);
}

xMeshHoleFiller::~xMeshHoleFiller()
{
    m_holes.reset(); // its filler releases its own requests first
    ReleaseMeshAttributes(m_mesh);
}

void xMeshHoleFiller::FindHoles()
{
    m_holes = std::make_unique<xTriMeshHoles>(m_mesh);
    m_holes->FindHoles();
}

size_t xMeshHoleFiller::HoleCount() const
{
    return m_holes ? m_holes->HoleCount() : 0;
}

void xMeshHoleFiller::FillAllHoles()
{
    if (!m_holes)
        return;
    for (size_t i = 0; i < m_holes->HoleCount(); ++i)
        m_holes->FillHole(static_cast<int>(i), 3);
}

void xMeshHoleFiller::FillMatchingHole(int edgeCount, float length, int countTolerance, float lengthTolerance)
{
    if (!m_holes)
        return;
    for (size_t i = 0; i < m_holes->HoleCount(); ++i) {
        size_t edges = 0;
        double diagonal = 0, border = 0;
        m_holes->GetHoleInfo(static_cast<unsigned>(i), edges, diagonal, border);
        if (std::llabs(static_cast<long long>(edges) - edgeCount) < countTolerance &&
            std::fabs(border - length) < lengthTolerance) {
            m_holes->FillHole(static_cast<int>(i), 3);
            return;
        }
    }
}

void xMeshHoleFiller::FillHoleOfLoop(vtkPoints *loop, int countTolerance, float lengthTolerance)
{
    if (!loop || loop->GetNumberOfPoints() == 0)
        return;
    FillMatchingHole(static_cast<int>(loop->GetNumberOfPoints()), xPolyData::PolylineLength(loop, true),
                     countTolerance, lengthTolerance);
}

void xMeshHoleFiller::FillHolesOfLines(vtkPolyData *lines, int countTolerance, float lengthTolerance)
{
    if (!lines || !lines->GetLines())
        return;
    const vtkIdType count = lines->GetNumberOfLines();
    for (vtkIdType i = 0; i < count; ++i) {
        vtkNew<vtkPolyData> line;
        xPolyData::ExtractLine(lines, static_cast<int>(i), line);
        FillHoleOfLoop(line->GetPoints(), countTolerance, lengthTolerance);
    }
}

void xMeshHoleFiller::CollapseShort(double length, bool boundaryOnly)
{
    const double length2 = length * length;
    for (int i = 0; i < static_cast<int>(m_mesh.n_edges()); ++i) {
        const xTriMesh::EdgeHandle e(i);
        if (m_mesh.status(e).deleted() || (boundaryOnly && !m_mesh.is_boundary(e)))
            continue;
        const auto h = m_mesh.halfedge_handle(e, 0);
        const auto from = m_mesh.from_vertex_handle(h), to = m_mesh.to_vertex_handle(h);
        if (!boundaryOnly && (m_mesh.status(from).feature() || m_mesh.status(to).feature()))
            continue;
        const double d2 = (m_mesh.point(to) - m_mesh.point(from)).sqrnorm();
        if (length2 > d2 && d2 > 2.220446049250313e-16 && m_mesh.is_collapse_ok(h))
            m_mesh.collapse(h);
    }
    m_mesh.garbage_collection();
}

void xMeshHoleFiller::CollapseShortBoundaryEdges(double length)
{
    CollapseShort(length, true);
}

void xMeshHoleFiller::CollapseShortFreeEdges(double length, const std::vector<unsigned char> &mask)
{
    for (auto v : m_mesh.vertices()) {
        if (static_cast<size_t>(v.idx()) < mask.size() && mask[static_cast<size_t>(v.idx())])
            m_mesh.status(v).set_selected(true);
        m_mesh.status(v).set_feature(m_mesh.status(v).selected());
    }
    CollapseShort(length, false);
}

void xMeshHoleFiller::RemeshAndSmooth(double length, std::vector<unsigned char> &mask, bool topologyOnly,
                                      bool project, int iterations, bool smooth)
{
    if ((!mask.empty() && mask.size() != m_mesh.n_vertices()) || m_mesh.n_vertices() == 0 ||
        m_mesh.n_faces() == 0 || !UsableEdgeLength(m_mesh, length))
        return;
    if (!mask.empty())
        ApplyFeatureMask(m_mesh, mask.data());
    const double low = 0.8 * length, high = length * 4.0 / 3.0;
    const xTriMesh reference = m_mesh;
    const auto tree = BuildFaceBSP(reference);
    std::vector<xTriMesh::Point> original;
    for (int i = 0; i < iterations; ++i) {
        SplitLongEdges(m_mesh, high);
        CollapseShortEdges(m_mesh, low, high);
        if (!topologyOnly) {
            EqualizeValences(m_mesh);
            TangentialRelaxation(m_mesh);
            if (project)
                ProjectToSurface(m_mesh, reference, *tree);
        }
        if (!smooth)
            continue;
        const size_t n = m_mesh.n_vertices();
        original.resize(n);
        tbb::parallel_for(size_t(0), n, [&](size_t k) {
            original[k] = m_mesh.point(xTriMesh::VertexHandle(static_cast<int>(k)));
        });
        tbb::parallel_for(size_t(0), n, [&](size_t k) {
            const xTriMesh::VertexHandle v(static_cast<int>(k));
            if (m_mesh.status(v).feature())
                return;
            xTriMesh::Point sum(0, 0, 0);
            int valence = 0;
            for (auto w : m_mesh.vv_range(v)) {
                sum += original[static_cast<size_t>(w.idx())];
                ++valence;
            }
            if (valence > 0)
                m_mesh.set_point(v, sum / valence);
        });
    }
    if (!mask.empty()) {
        mask.resize(m_mesh.n_vertices());
        for (auto v : m_mesh.vertices())
            mask[static_cast<size_t>(v.idx())] = m_mesh.status(v).feature() ? 1 : 0;
    }
}

void xMeshHoleFiller::GetOutput(vtkPolyData *output) const
{
    TriMeshToPolyData(m_mesh, output);
}
