#include "OrvanCAD/halfedge/xHalfEdgeMesh.h"

#include "OrvanCAD/mesh/xPolyData.h"

#include <iostream>
#include <mutex>

void RequestMeshAttributes(xTriMesh &mesh)
{
    mesh.request_vertex_normals();
    mesh.request_face_normals();
    mesh.update_normals();
    mesh.request_vertex_status();
    mesh.request_halfedge_status();
    mesh.request_face_status();
    mesh.request_edge_status();
}

void ReleaseMeshAttributes(xTriMesh &mesh)
{
    mesh.release_vertex_normals();
    mesh.release_face_normals();
    mesh.release_vertex_status();
    mesh.release_halfedge_status();
    mesh.release_face_status();
    mesh.release_edge_status();
}

bool IsBoundaryVertex(const xTriMesh &mesh, xTriMesh::VertexHandle v)
{
    for (auto h : mesh.voh_range(v))
        if (mesh.is_boundary(mesh.edge_handle(h)))
            return true;
    return false;
}

std::array<xTriMesh::Point, 3> FaceCorners(const xTriMesh &mesh, xTriMesh::FaceHandle face)
{
    auto h = mesh.halfedge_handle(face);
    std::array<xTriMesh::Point, 3> corners;
    for (auto &corner : corners) {
        corner = mesh.point(mesh.to_vertex_handle(h));
        h = mesh.next_halfedge_handle(h);
    }
    return corners;
}

bool HasFeatureEdge(const xTriMesh &mesh, xTriMesh::VertexHandle v)
{
    for (auto h : mesh.voh_range(v))
        if (mesh.status(mesh.edge_handle(h)).feature())
            return true;
    return false;
}

void ApplyFeatureMask(xTriMesh &mesh, const unsigned char *mask)
{
    for (auto v : mesh.vertices()) {
        const bool locked = mask[v.idx()] != 0;
        if (locked)
            mesh.status(v).set_selected(true);
        mesh.status(v).set_feature(locked);
    }
}

void HalfEdgeMessage(const std::string &text, bool endLine)
{
    static std::mutex guard;
    std::lock_guard<std::mutex> lock(guard);
    std::cerr << text;
    if (endLine)
        std::cerr << '\n';
    std::cerr.flush();
}

xTriMeshFrame::xTriMeshFrame(vtkPolyData *input)
{
    if (!xPolyData::HasPolys(input))
        return;
    PolyDataToTriMesh(input, mesh);
    RequestMeshAttributes(mesh);
    m_requested = true;
    usable = mesh.n_vertices() > 0;
}

xTriMeshFrame::~xTriMeshFrame()
{
    if (m_requested)
        ReleaseMeshAttributes(mesh);
}
