// Thread-safe cell locator: a bounding-volume hierarchy over the cells of a data set.
//
// Build: cell boxes, then a binary tree split at the median of the longest axis of the
// cell centres (leaves of at most 4 cells). Queries walk the tree with a stack on the
// caller's own frame, nearer child first, pruning boxes that lie farther than the best
// distance found, so they share no scratch state: threads may query one built locator
// at once. Triangles are measured exactly in place; other cells go through the caller's
// vtkGenericCell. The worker slot argument exists for callers that size per-slot
// resources; this locator needs none.
#pragma once

#include <vtkAbstractCellLocator.h>

#include <vector>

class vtkGenericCell;

class vtkCellLocator2 : public vtkAbstractCellLocator
{
public:
    static vtkCellLocator2 *New();
    vtkTypeMacro(vtkCellLocator2, vtkAbstractCellLocator);

    void BuildLocator() override;
    void FreeSearchStructure() override;
    void GenerateRepresentation(int level, vtkPolyData *pd) override;

    // Sets dist2 to -1 first; writes nothing else when the locator holds no cells.
    void FindClosestPoint(const double x[3], double closestPoint[3], vtkGenericCell *cell, vtkIdType &cellId,
                          int &subId, double &dist2, int slot);
    // 1 when a cell lies within the radius, 0 when none does, -1 without a built tree.
    int FindClosestPointWithinRadius(const double x[3], double radius, double closestPoint[3], vtkGenericCell *cell,
                                     vtkIdType &cellId, int &subId, double &dist2, int &inside, int slot);
    // First cell hit by the segment a0-a1 (smallest t); 0 when none.
    int IntersectWithSegment(const double a0[3], const double a1[3], double tol, double &t, double x[3],
                             vtkIdType &cellId, vtkIdType ignoreCell, int slot);

    using vtkAbstractCellLocator::FindClosestPoint;
    void FindClosestPoint(const double x[3], double closestPoint[3], vtkGenericCell *cell, vtkIdType &cellId,
                          int &subId, double &dist2) override
    {
        FindClosestPoint(x, closestPoint, cell, cellId, subId, dist2, 0);
    }
    vtkIdType GetNumberOfLocatedCells() const { return static_cast<vtkIdType>(CellIds.size()); }

protected:
    vtkCellLocator2() = default;
    ~vtkCellLocator2() override = default;

private:
    struct Node {
        double Box[6];
        int Left = -1, Right = -1; // children, or -1 for a leaf
        int Start = 0, Count = 0;  // leaf range in CellIds
    };
    int BuildNode(int start, int count, const std::vector<double> &centres);
    double CellDistance2(vtkIdType id, const double x[3], double closest[3], vtkGenericCell *cell, int &subId,
                         int &inside) const;

    std::vector<Node> Nodes;
    std::vector<vtkIdType> CellIds;
    std::vector<double> CellBoxes;
    std::vector<double> TriangleCoords;
    bool TrianglesOnly = false;
    bool Built = false;

    vtkCellLocator2(const vtkCellLocator2 &) = delete;
    void operator=(const vtkCellLocator2 &) = delete;
};
