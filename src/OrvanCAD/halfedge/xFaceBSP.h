// Binary space partition over the triangles of a half-edge mesh, answering the nearest
// triangle to a point. Nodes split at the median corner along the longest box side;
// a triangle straddling a plane goes to both sides. Queries descend the near side first
// and visit the far side only when the plane is closer than the best triangle so far.
//
// Thread safety: after build, any number of Nearest queries may run at once; building
// must not overlap them. The mesh must not change while the tree is used.
#pragma once

#include "OrvanCAD/geometry/xTriMesh.h"
#include "OrvanCAD/vtk/xLargeBufferAllocator.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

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

    // The split planes of the inner nodes in depth-first order (positive side first).
    std::vector<std::array<double, 4>> SplitPlanes() const;

    int NodeCount() const { return static_cast<int>(m_nodes.size()); }
    int TriangleCount() const { return m_triangles; }

  private:
    // The built tree, depth first: an inner node's positive child follows it, its other
    // child is at `other`; a leaf's triangles are entries first..first+count-1 of the
    // leaf lists.
    struct Node {
        double bounds[6]; // the box of the node's triangles (prunes queries)
        double split;     // the plane: coordinate on axis = split
        int axis;         // -1 for a leaf
        std::uint32_t other, first, count;
    };
    struct BuildNode;
    struct BuildData;
    void Classify(BuildData &data) const;
    void Split(BuildNode *node, int maxFaces, int depth, BuildData &data);
    void Flatten(const BuildNode *root, const BuildData &data);
    void Search(std::uint32_t index, const double q[3], double &best, std::uint32_t &entry) const;

    const xTriMesh &m_mesh;
    std::vector<xTriMesh::FaceHandle> m_pending;
    xLargeVector<Node> m_nodes;
    xLargeVector<xTriMesh::FaceHandle> m_leafFaces;
    xLargeVector<double> m_leafCorners; // nine coordinates per leaf entry
    bool m_built = false;
    int m_triangles = 0;
};

// Every face of mesh in index order, at most 10 triangles a leaf, depth at most 100.
std::unique_ptr<xFaceBSP> BuildFaceBSP(const xTriMesh &mesh);

// The nearest point of the reference surface to p, its face and (when asked) distance.
// A degenerate nearest triangle is measured by its longest edge.
xTriMesh::Point FindNearestSurfacePoint(const xTriMesh &reference, const xTriMesh::Point &p,
                                        xTriMesh::FaceHandle &face, const xFaceBSP &tree, double *distance = nullptr);
