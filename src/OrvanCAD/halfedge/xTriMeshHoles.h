// Hole filling on the half-edge mesh (Liepa 2003): each hole's border polygon is covered
// by the triangulation that minimises first the largest dihedral angle and then the area
// (a dynamic programme over the border vertices, cubic in their number), then refined:
// filling triangles too large for the edge lengths around them are split at their
// centroid and the new edges relaxed by circumsphere flips.
//
// xTriMeshHoles lists the holes of a mesh (by their lowest edge index) and fills them;
// xTriMeshHoleFiller fills one. Holes of more than MaxFillEdges edges are reported and
// left open: the tables take n^2 memory and n^3 time.
//
// Thread safety: one mesh per object; the programme's rows run in parallel inside a fill.
#pragma once

#include "OrvanCAD/geometry/xTriMesh.h"

#include <memory>
#include <vector>

struct FillWeight {
    double angle = 180.0;
    double area = 3.4028234663852886e38;

    bool operator<(const FillWeight &other) const
    {
        return angle < other.angle || (angle == other.angle && area < other.area);
    }
    FillWeight operator+(const FillWeight &other) const
    {
        return {std::max(angle, other.angle), area + other.area};
    }
};

class xTriMeshHoleFiller
{
  public:
    static constexpr size_t MaxFillEdges = 1500;

    explicit xTriMeshHoleFiller(xTriMesh &mesh);
    ~xTriMeshHoleFiller();
    xTriMeshHoleFiller(const xTriMeshHoleFiller &) = delete;
    xTriMeshHoleFiller &operator=(const xTriMeshHoleFiller &) = delete;

    // Fills the hole bordered by edge: stage 1 the minimal triangulation, with stages of
    // 2 or more also the refinement. False when nothing could be filled completely.
    bool FillHole(xTriMesh::EdgeHandle edge, int stages);

  private:
    FillWeight ComputeWeight(int i, int k, int j) const;
    double DihedralAngle(xTriMesh::VertexHandle u, xTriMesh::VertexHandle v, xTriMesh::VertexHandle a,
                         xTriMesh::VertexHandle b) const;
    bool AddTriangles(int i, int j);
    void Fair(const std::vector<xTriMesh::FaceHandle> &faces);
    bool Refine(xTriMesh::FaceHandle face);
    void RelaxEdge(xTriMesh::EdgeHandle edge);

    xTriMesh &m_mesh;
    OpenMesh::VPropHandleT<double> m_scale;
    std::vector<xTriMesh::VertexHandle> m_boundary, m_opposite;
    std::vector<xTriMesh::EdgeHandle> m_holeEdges;
    std::vector<xTriMesh::FaceHandle> m_holeFaces;
    size_t m_n = 0;
    std::vector<FillWeight> m_weight; // n x n
    std::vector<int> m_index;         // n x n
    std::vector<char> m_interior;     // n x n: an edge with faces on both sides joins i and j
};

class xTriMeshHoles
{
  public:
    explicit xTriMeshHoles(xTriMesh &mesh);
    ~xTriMeshHoles();

    void FindHoles();
    size_t HoleCount() const { return m_holes.size(); }
    void GetHoleInfo(unsigned index, size_t &edges, double &diagonal, double &length) const;
    // Fills hole index (its first edge as start); purges deleted elements, clears edge
    // selections and updates the normals afterwards, also when the fill failed.
    bool FillHole(int index, int stages);

  private:
    xTriMesh &m_mesh;
    std::vector<std::vector<xTriMesh::EdgeHandle>> m_holes;
    std::unique_ptr<xTriMeshHoleFiller> m_filler;
};
