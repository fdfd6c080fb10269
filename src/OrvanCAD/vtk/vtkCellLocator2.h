// Thread-safe cell locator: a uniform octant tree over the cells of a mesh.
//
// Build: the root box is the data set's bounds (flat axes widened by a hundredth of the
// diagonal); Level = ceil(log8(cells / NumberOfCellsPerNode)) (at most MaxLevel); each
// cell is listed in every leaf octant that its bounding box (widened by a hundredth of a
// leaf) overlaps, in id order; parent octants of occupied leaves are marked. The leaf
// lists are stored as one flat array with per-leaf offsets; the cell-bounds table is
// filled in parallel.
//
// Queries take a worker slot: the visited marks (one byte per cell per slot, with a
// per-slot query counter that wraps every 255 queries) belong to the slot, so threads
// that use distinct slots share nothing writable and take no lock. Closest-point queries
// scan the two leaf shells around the position, then go best-first down the occupied
// octants (nearest box first), pruning octants, leaves and cells by box distance; line
// queries walk the leaves along the segment. A slot outside 0 .. GetNumberOfSlots() - 1
// (for instance -1), or a slot that another thread is using at that moment, makes the
// query use private scratch of its own: correct from any thread, but it allocates one
// byte per cell per call. Each slot is claimed with one atomic exchange per query.
//
// Triangle meshes (polydata whose cells are all triangles in the polygon array, with float
// or double points) are read in place through their connectivity and points; other data
// sets go through the data set's cell access, whose lookup structures the build creates.
// Closest-point and line queries answer for both kinds.
#pragma once

#include <vtkAbstractCellLocator.h>

#include <memory>
#include <vector>

class vtkCell;
class vtkGenericCell;
class vtkIdList;
class vtkPoints;

class vtkCellLocator2 : public vtkAbstractCellLocator
{
public:
    static vtkCellLocator2 *New();
    vtkTypeMacro(vtkCellLocator2, vtkAbstractCellLocator);
    void PrintSelf(ostream &os, vtkIndent indent) override;

    // Builds unless LazyEvaluation is on (then the lazy operations build).
    void BuildLocator() override;
    void FreeSearchStructure() override;
    void GenerateRepresentation(int level, vtkPolyData *pd) override;
    void FindCellsWithinBounds(double *bbox, vtkIdList *cells) override;
    using vtkAbstractCellLocator::FindCell;
    vtkIdType FindCell(double x[3], double tol2, vtkGenericCell *cell, double pcoords[3], double *weights) override;

    // Closest point on any cell; outputs untouched when the locator has no cell-bounds
    // table. cell (optional) receives the closest cell.
    void FindClosestPoint(const double x[3], double closestPoint[3], vtkGenericCell *cell, vtkIdType &cellId,
                          int &subId, double &dist2, int slot);
    using vtkAbstractCellLocator::FindClosestPoint;
    void FindClosestPoint(const double x[3], double closestPoint[3], vtkGenericCell *cell, vtkIdType &cellId,
                          int &subId, double &dist2) override
    {
        FindClosestPoint(x, closestPoint, cell, cellId, subId, dist2, -1);
    }
    // 1 when a cell lies within the radius (squared distance <= radius^2), 0 when none
    // does, -1 without a cell-bounds table. cell (optional): a vtkGenericCell, or a cell
    // of three points (a vtkTriangle) that receives the triangle's ids and coordinates.
    vtkIdType FindClosestPointWithinRadius(const double x[3], double radius, double closestPoint[3], vtkCell *cell,
                                           vtkIdType &cellId, int &subId, double &dist2, int &inside, int slot);
    // First hit along p1-p2 with 0.01 < t < 0.99 (hits near the ends are passed over);
    // 1 when found. cell (optional) receives the triangle as above.
    int IntersectWithLine(const double p1[3], const double p2[3], double tol, double &t, double x[3], double pcoords[3],
                          int &subId, vtkIdType &cellId, vtkCell *cell, int slot);
    using vtkAbstractCellLocator::IntersectWithLine;
    // First hit along a0-a1 over the whole segment (smallest t in [0, 1]), passing over
    // the cell ignoreCell; 1 when found.
    int IntersectWithSegment(const double a0[3], const double a1[3], double tol, double &t, double x[3],
                             vtkIdType &cellId, vtkIdType ignoreCell, int slot);
    // Every cell whose bounding box meets the segment, once each, in walk order.
    void FindCellsAlongLine(const double p1[3], const double p2[3], double tolerance, vtkIdList *cells, int slot);
    using vtkAbstractCellLocator::FindCellsAlongLine;

    // The cells listed in the tree entry (leaf octants only); count 0 for parents.
    const int *GetCells(vtkIdType octant, vtkIdType &count) const;
    // Octants of all levels; 0 (with a warning) before the first build.
    virtual int GetNumberOfBuckets();
    virtual void BuildLocatorIfNeeded();
    virtual void ForceBuildLocator();

    static int GetNumberOfSlots();
    int GetNumberOfDivisions() const { return NumberOfDivisions; }
    bool HasTree() const { return !LeafOffsets.empty(); }

protected:
    vtkCellLocator2();
    ~vtkCellLocator2() override;

    virtual void BuildLocatorInternal();
    bool StoreCellBounds() override;
    void FreeCellBounds() override;

private:
    struct Scratch;
    struct SlotState;
    struct Query;

    void StartQuery(Scratch &s) const;
    bool AcquireScratch(int slot, Scratch &s, std::vector<unsigned char> &privateRow, unsigned char &privateCounter);
    void BucketOf(const double x[3], int ijk[3]) const;
    double Distance2ToLeaf(const double x[3], int i, int j, int k) const;
    void CellBox(vtkIdType c, double box[6]) const;
    void TriangleCorners(vtkIdType c, double v[3][3]) const;
    void TriangleBox(vtkIdType c, double box[6]) const;
    double TriangleDistance2(vtkIdType c, const double x[3], double closest[3]) const;
    vtkIdType Nearest(const double x[3], double limit2, Scratch &s, vtkGenericCell *cell, double closest[3], int &subId,
                      double &best) const;
    template <typename Visit> void WalkLeaves(const double p1[3], const double p2[3], Visit &&visit) const;
    bool SegmentHitsTriangle(vtkIdType c, const double p1[3], const double p2[3], double tol, double &t,
                             double pcoords[3]) const;
    bool SegmentHitsCell(vtkIdType c, const double p1[3], const double p2[3], double tol, double &t, double pcoords[3],
                         vtkGenericCell *cell) const;
    void CopyCellOut(vtkIdType c, vtkCell *cell) const;

    int NumberOfOctants = 0;
    double Bounds[6] = {1e299, -1e299, 1e299, -1e299, 1e299, -1e299};
    double H[3] = {1, 1, 1};
    int NumberOfDivisions = 1;
    std::vector<vtkIdType> LeafOffsets; // n^3 + 1 entries
    std::vector<int> LeafCells;
    std::vector<float> LeafBoxes;                  // 6 per LeafCells entry: its cell's box, rounded outwards
    std::vector<unsigned char> Occupied;           // per octant of every level
    std::vector<unsigned char> CellHasBeenVisited; // NumberOfSlots rows of NumberOfCells
    std::unique_ptr<SlotState[]> Slots;
    vtkIdType NumberOfCells = 0;
    double DataLength = 0.0;
    // Triangle fast path: connectivity (3 ids per triangle) and the coordinates, in
    // single or double precision (one of the two is set).
    const vtkIdType *TriangleIds = nullptr;
    const float *FloatPoints = nullptr;
    const double *DoublePoints = nullptr;

    vtkCellLocator2(const vtkCellLocator2 &) = delete;
    void operator=(const vtkCellLocator2 &) = delete;
};
