// Mesh trees and the intersection test of two posed meshes.
//
// A mesh tree is the triangle R-tree of a mesh (four entries per node) together with the
// corners of its triangles in the mesh's own frame, copied at build time so that the test
// reads no VTK object. The test brings the second mesh's boxes into the first mesh's frame
// (each node's box is enclosed again after the affine map, which keeps the test
// conservative), descends both trees where their boxes overlap, and compares the
// triangles of overlapping leaves exactly (Devillers-Guigue triangle test, touching counts
// as intersecting). Node pairs near the roots run as parallel tasks down to the given
// depth; the first intersection found stops every task.
//
// Thread-safety: building writes only the given tree; the test reads both trees and may be
// run concurrently on the same trees.
#pragma once

#include "rtree.h"

#include <vector>

class vtkMatrix4x4;
class vtkPolyData;

struct xMeshTree
{
    xml::rtree::TriangleTree tree;
    std::vector<float> corners; // nine coordinates per triangle, by triangle index
    long long triangleCount = 0;
    bool built = false;

    void Clear()
    {
        tree.nodes.clear();
        corners.clear();
        triangleCount = 0;
        built = false;
    }
};

// Builds the tree of the mesh's triangles. A mesh without points or whose polygons are not
// all triangles leaves the tree unbuilt; false then.
bool BuildMeshTree(vtkPolyData *mesh, xMeshTree &tree);

// True when the two meshes, placed by their matrices (null: identity), intersect or touch.
// Both trees must be built from these meshes: an unbuilt tree throws std::logic_error, a
// tree whose triangle count differs from its mesh std::invalid_argument.
bool MeshTreesIntersect(vtkPolyData *firstMesh, const xMeshTree &firstTree, vtkMatrix4x4 *firstMatrix,
                        vtkPolyData *secondMesh, const xMeshTree &secondTree, vtkMatrix4x4 *secondMatrix,
                        int parallelDepth = 6);
