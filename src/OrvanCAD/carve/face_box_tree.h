// Bounding-box tree over the faces of one mesh set, bulk-built once by a
// sort-tile-recursive split (axis of least overlap first) and read-only afterwards, so
// any number of threads may query it. A mesh set without faces gives no tree (null);
// every query takes a null node as empty.
#pragma once

#include "geom.h"
#include "mesh.h"

#include <vector>

namespace carve::csg {

struct FaceBoxTree
{
    Vector3 center;
    Vector3 halfExtent;
    FaceBoxTree *firstChild = nullptr;
    FaceBoxTree *nextSibling = nullptr;
    std::vector<mesh::Face *> faces; // leaves only, in build order
    std::vector<AABB> faceBoxes;     // the faces' boxes, kept from the build for the pair search

    AABB box() const { return {center, halfExtent}; }

    // A new tree over every face of every mesh (at most leafSize faces per leaf,
    // nodeSize children per inner node); null without faces. Throws carve::exception
    // for a leaf size below 1 or a node size below 2.
    static FaceBoxTree *build(const mesh::MeshSet<3> &meshSet, int leafSize, int nodeSize);
    static void destroy(FaceBoxTree *node);

    // Faces of every leaf whose box contains the point (boundary included).
    static void searchPoint(const FaceBoxTree *node, const Vector3 &point, std::vector<mesh::Face *> &result);
    // Faces of every leaf whose box meets the segment (touching counts).
    static void searchSegment(const FaceBoxTree *node, const LineSegment &segment,
                              std::vector<mesh::Face *> &result);
};

// The smallest box around the boxes; all-zero for none.
AABB boxAroundBoxes(const AABB *first, const AABB *end);

} // namespace carve::csg
