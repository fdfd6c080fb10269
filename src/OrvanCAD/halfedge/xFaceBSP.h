// Binary space partition over the triangles of a half-edge mesh, answering the nearest
// triangle to a point. Nodes split at the median corner along the longest box side;
// a triangle straddling a plane goes to both sides. Queries descend the near side first
// and visit the far side only when the plane is closer than the best triangle so far.
//
// Thread safety: after build, any number of Nearest queries may run at once; building
// must not overlap them. The mesh must not change while the tree is used.
#pragma once

#include "OrvanCAD/geometry/xTriMesh.h"

#include <atomic>
#include <memory>
#include <vector>

class xFaceBSPNode;

class xFaceBSP
{
  public:
    explicit xFaceBSP(const xTriMesh &mesh);
    ~xFaceBSP();
    xFaceBSP(const xFaceBSP &) = delete;
    xFaceBSP &operator=(const xFaceBSP &) = delete;

    void reserve(size_t faces);
    void AddFace(xTriMesh::FaceHandle face);
    // Builds the tree from the faces added since the last build (which it consumes).
    void build(int maxFaces, int maxDepth);
    // The nearest face (-1 when the tree holds none) and its distance; throws
    // std::runtime_error before the first build.
    xTriMesh::FaceHandle Nearest(const double point[3], double &distance) const;

    int NodeCount() const { return m_nodes; }
    int TriangleCount() const { return m_triangles; }

  private:
    void Split(xFaceBSPNode *node, int maxFaces, int depth);
    void Bound(xFaceBSPNode *node) const;
    void MakeLeaf(xFaceBSPNode *node) const;
    void Search(const xFaceBSPNode *node, const double q[3], double &best, xTriMesh::FaceHandle &face) const;
    void Corners(xTriMesh::FaceHandle face, const xTriMesh::Point *corners[3]) const;

    const xTriMesh &m_mesh;
    std::vector<xTriMesh::FaceHandle> m_pending;
    std::unique_ptr<xFaceBSPNode> m_root;
    std::vector<xTriMesh::Point> m_corners; // three per face index, read at build
    std::atomic<int> m_nodes{0};
    int m_triangles = 0;
};

// Every face of mesh in index order, at most 10 triangles a leaf, depth at most 100.
std::unique_ptr<xFaceBSP> BuildFaceBSP(const xTriMesh &mesh);

// The nearest point of the reference surface to p, its face and (when asked) distance.
// A degenerate nearest triangle is measured by its longest edge.
xTriMesh::Point FindNearestSurfacePoint(const xTriMesh &reference, const xTriMesh::Point &p,
                                        xTriMesh::FaceHandle &face, const xFaceBSP &tree, double *distance = nullptr);
