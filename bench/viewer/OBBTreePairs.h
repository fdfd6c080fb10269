// The peer pair test of the viewer's collision benchmarks: VTK's OBB-tree traversal over two
// prebuilt trees (vtkOBBTree::IntersectWithOBBTree) whose leaf pairs' triangles are tested
// exactly as vtkCollisionDetectionFilter does in first-contact mode (the traversal stops at
// the first touching pair).
#pragma once

#include <vtkIdList.h>
#include <vtkMatrix4x4.h>
#include <vtkOBBTree.h>
#include <vtkPolyData.h>
#include <vtkTriangle.h>

struct LeafPairs {
    vtkPolyData *a;
    vtkPolyData *b;
    vtkMatrix4x4 *bToA; // b's frame into a's
    bool hit = false;
};

inline int TestLeafPair(vtkOBBNode *nodeA, vtkOBBNode *nodeB, vtkMatrix4x4 *, void *data)
{
    auto *pairs = static_cast<LeafPairs *>(data);
    double a[3][3], b[3][3];
    for (vtkIdType i = 0; i < nodeA->Cells->GetNumberOfIds(); ++i) {
        vtkIdType na;
        const vtkIdType *ia;
        pairs->a->GetCellPoints(nodeA->Cells->GetId(i), na, ia);
        for (int k = 0; k < 3; ++k)
            pairs->a->GetPoint(ia[k], a[k]);
        for (vtkIdType j = 0; j < nodeB->Cells->GetNumberOfIds(); ++j) {
            vtkIdType nb;
            const vtkIdType *ib;
            pairs->b->GetCellPoints(nodeB->Cells->GetId(j), nb, ib);
            for (int k = 0; k < 3; ++k) {
                double p[3];
                pairs->b->GetPoint(ib[k], p);
                const double h[4] = {p[0], p[1], p[2], 1};
                double w[4];
                pairs->bToA->MultiplyPoint(h, w);
                b[k][0] = w[0], b[k][1] = w[1], b[k][2] = w[2];
            }
            if (vtkTriangle::TrianglesIntersect(a[0], a[1], a[2], b[0], b[1], b[2])) {
                pairs->hit = true;
                return -1;
            }
        }
    }
    return 0;
}
