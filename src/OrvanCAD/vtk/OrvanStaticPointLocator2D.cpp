#include "OrvanCAD/vtk/OrvanStaticPointLocator2D.h"

#include "OrvanCAD/vtk/xPointBuckets.h"

#include <vtkCellArray.h>
#include <vtkDataArray.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkIdList.h>
#include <vtkObjectFactory.h>
#include <vtkPointSet.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace orvan {

// Abstract store; BucketList2D below is its 32-bit and 64-bit form.
class vtkBucketList2D
{
public:
    virtual ~vtkBucketList2D() = default;
    virtual void BuildLocator() = 0;
    virtual vtkIdType FindClosestPoint(const double x[3]) const = 0;
    virtual vtkIdType FindClosestPointWithinRadius(double radius, const double x[3], double dataLength,
                                                   double &dist2) const = 0;
    virtual void FindClosestNPoints(int n, const double x[3], vtkIdList *result) const = 0;
    virtual void FindPointsWithinRadius(double r, const double x[3], vtkIdList *result) const = 0;
    virtual void GenerateRepresentation(vtkPolyData *pd) const = 0;

    vtkIdType NumberOfPoints = 0;
    vtkIdType NumberOfBuckets = 0;
    int BatchSize = 10000;
    vtkDataSet *DataSet = nullptr;
    int Divisions[2] = {1, 1};
    double Bounds[4] = {0, 1, 0, 1};
    double BucketWidth[2] = {1, 1};
    double WidthX = 1, WidthY = 1;
    double InverseWidthX = 1, InverseWidthY = 1;
    double OriginX = 0, OriginY = 0;
    vtkIdType DimX = 1, DimY = 1;
};

namespace planar_buckets {

struct Bucket2 {
    int i, j;
};

// (i, j) pairs of a query; lives on the query's stack with room for 10000 pairs inline.
class BucketNeighborList2D
{
public:
    BucketNeighborList2D() = default;
    ~BucketNeighborList2D()
    {
        if (P != Inline)
            delete[] P;
    }
    BucketNeighborList2D(const BucketNeighborList2D &) = delete;
    BucketNeighborList2D &operator=(const BucketNeighborList2D &) = delete;

    void Reset() { Count = 0; }
    void Insert(int i, int j)
    {
        if (Count == Capacity) {
            Bucket2 *grown = new Bucket2[static_cast<size_t>(2 * Capacity)];
            std::copy(P, P + Count, grown);
            if (P != Inline)
                delete[] P;
            P = grown;
            Capacity *= 2;
        }
        P[Count++] = {i, j};
    }
    vtkIdType Size() const { return Count; }
    const Bucket2 &operator[](vtkIdType k) const { return P[k]; }

private:
    Bucket2 Inline[10000];
    Bucket2 *P = Inline;
    vtkIdType Count = 0;
    vtkIdType Capacity = 10000;
};

struct ClosestCandidate {
    vtkIdType PointId;
    double Dist2;
};

struct IndexBox {
    int i0 = 0, i1 = -1, j0 = 0, j1 = -1;
    bool operator==(const IndexBox &o) const { return i0 == o.i0 && i1 == o.i1 && j0 == o.j0 && j1 == o.j1; }
};

template <typename T> class BucketList2D final : public vtkBucketList2D
{
public:
    struct LocatorTuple {
        T PointId;
        T BucketId;
        bool operator<(const LocatorTuple &o) const
        {
            return BucketId < o.BucketId || (BucketId == o.BucketId && PointId < o.PointId);
        }
    };

    BucketList2D(vtkDataSet *ds, vtkIdType n, const int divs[2], const double bounds[4], const double width[2])
    {
        DataSet = ds;
        NumberOfPoints = n;
        std::copy(divs, divs + 2, Divisions);
        std::copy(bounds, bounds + 4, Bounds);
        std::copy(width, width + 2, BucketWidth);
        WidthX = BucketWidth[0];
        WidthY = BucketWidth[1];
        InverseWidthX = 1.0 / WidthX;
        InverseWidthY = 1.0 / WidthY;
        OriginX = Bounds[0];
        OriginY = Bounds[2];
        DimX = Divisions[0];
        DimY = Divisions[1];
        NumberOfBuckets = DimX * DimY;
        if (auto *ps = vtkPointSet::SafeDownCast(ds))
            if (vtkPoints *pts = ps->GetPoints()) {
                if (auto *f = vtkFloatArray::FastDownCast(pts->GetData()))
                    FloatPoints = f->GetPointer(0);
                else if (auto *d = vtkDoubleArray::FastDownCast(pts->GetData()))
                    DoublePoints = d->GetPointer(0);
            }
        Map.resize(static_cast<size_t>(n) + 1);
        Offsets.resize(static_cast<size_t>(NumberOfBuckets) + 1);
        Map[n].PointId = static_cast<T>(n);
        Map[n].BucketId = static_cast<T>(NumberOfBuckets);
        Offsets[NumberOfBuckets] = static_cast<T>(n);
    }

    void BuildLocator() override
    {
        const vtkIdType n = NumberOfPoints;
        LocatorTuple *map = Map.data();
        vtkSMPTools::For(0, n, [this, map](vtkIdType b, vtkIdType e) {
            double p[3];
            for (vtkIdType id = b; id < e; ++id) {
                Point(id, p);
                int i, j;
                BucketIndexOf(p, i, j);
                map[id].PointId = static_cast<T>(id);
                map[id].BucketId = static_cast<T>(static_cast<T>(i) + static_cast<T>(j) * static_cast<T>(DimX));
            }
        });
        vtkSMPTools::Sort(map, map + n);
        T *offsets = Offsets.data();
        const vtkIdType batch = BatchSize;
        const vtkIdType numBatches = static_cast<vtkIdType>(std::ceil(static_cast<double>(n) / batch));
        vtkSMPTools::For(0, numBatches, [=](vtkIdType k0, vtkIdType k1) {
            for (vtkIdType k = k0; k < k1; ++k) {
                const vtkIdType s = k * batch, e = std::min((k + 1) * batch, n);
                if (k == 0)
                    std::fill(offsets, offsets + static_cast<vtkIdType>(map[0].BucketId) + 1, T(0));
                vtkIdType p = s;
                while (p < e) {
                    vtkIdType q = p + 1;
                    while (q < e && map[q].BucketId == map[p].BucketId)
                        ++q;
                    if (map[q].BucketId > map[p].BucketId)
                        std::fill(offsets + static_cast<vtkIdType>(map[p].BucketId) + 1,
                                  offsets + static_cast<vtkIdType>(map[q].BucketId) + 1, static_cast<T>(q));
                    p = q;
                }
            }
        });
    }

    vtkIdType FindClosestPoint(const double x[3]) const override
    {
        int i0, j0;
        BucketIndexOf(x, i0, j0);
        double best = 1.0e299;
        vtkIdType closest = -1;
        BucketNeighborList2D buckets;
        for (int level = 0; closest == -1; ++level) {
            if (level >= Divisions[0] && level >= Divisions[1])
                return -1;
            CollectShell(i0, j0, level, buckets);
            ScanBuckets(buckets, x, best, closest);
        }
        if (best > 0.0) {
            CollectBoxOutsideCube(x, i0, j0, std::sqrt(best), 0, buckets);
            ScanBuckets(buckets, x, best, closest);
        }
        return closest;
    }

    void FindClosestNPoints(int N, const double x[3], vtkIdList *result) const override
    {
        int i0, j0;
        BucketIndexOf(x, i0, j0);
        std::vector<ClosestCandidate> candidates;
        candidates.reserve(128);
        double maxDist2 = 0.0;
        BucketNeighborList2D buckets;
        int level = 0;
        vtkIdType stopAt = -1;
        bool exhausted = false;
        for (;;) {
            CollectShell(i0, j0, level, buckets);
            if (buckets.Size() == 0) {
                exhausted = true;
                break;
            }
            bool enough = false;
            for (vtkIdType k = 0; k < buckets.Size() && !enough; ++k) {
                const vtkIdType bucket = BucketNumber(buckets[k]);
                const vtkIdType b = Offsets[bucket], e = Offsets[bucket + 1];
                for (vtkIdType t = b; t < e; ++t) {
                    const double d2 = Distance2(x, static_cast<vtkIdType>(Map[t].PointId));
                    candidates.push_back({static_cast<vtkIdType>(Map[t].PointId), d2});
                    maxDist2 = std::max(maxDist2, d2);
                }
                if (e > b && static_cast<vtkIdType>(candidates.size()) >= N) {
                    enough = true;
                    stopAt = k;
                }
            }
            if (enough)
                break;
            ++level;
        }
        if (!exhausted) {
            // Every bucket that can hold a point within maxDist2 and was not scanned yet:
            // the shells so far cover a square of buckets, not the circle of the farthest
            // candidate (buckets need not be square, and the home bucket of a query outside
            // the grid is a border bucket).
            std::vector<vtkIdType> seen;
            for (vtkIdType k = 0; k <= stopAt; ++k)
                seen.push_back(BucketNumber(buckets[k]));
            std::sort(seen.begin(), seen.end());
            const IndexBox box = BoxOf(x, std::sqrt(maxDist2));
            for (int i = box.i0; i <= box.i1; ++i)
                for (int j = box.j0; j <= box.j1; ++j) {
                    if (std::max(std::abs(i - i0), std::abs(j - j0)) < level)
                        continue;
                    const Bucket2 bk{i, j};
                    const vtkIdType bucket = BucketNumber(bk);
                    if (std::max(std::abs(i - i0), std::abs(j - j0)) == level &&
                        std::binary_search(seen.begin(), seen.end(), bucket))
                        continue;
                    if (Distance2ToBucketBox(x, bk) > maxDist2)
                        continue;
                    for (vtkIdType t = Offsets[bucket]; t < Offsets[bucket + 1]; ++t) {
                        const double d2 = Distance2(x, static_cast<vtkIdType>(Map[t].PointId));
                        if (d2 <= maxDist2)
                            candidates.push_back({static_cast<vtkIdType>(Map[t].PointId), d2});
                    }
                }
        }
        std::sort(candidates.begin(), candidates.end(),
                  [](const ClosestCandidate &a, const ClosestCandidate &b) { return a.Dist2 < b.Dist2; });
        const vtkIdType n = std::min<vtkIdType>(std::max(N, 0), static_cast<vtkIdType>(candidates.size()));
        result->SetNumberOfIds(n);
        for (vtkIdType k = 0; k < n; ++k)
            result->SetId(k, candidates[k].PointId);
    }

    vtkIdType FindClosestPointWithinRadius(double radius, const double x[3], double dataLength,
                                           double &dist2) const override
    {
        dist2 = -1.0;
        const double r2 = radius * radius;
        double best = 1.01 * r2;
        vtkIdType closest = -1;
        int i0, j0;
        BucketIndexOf(x, i0, j0);
        ScanBucket(BucketNumber({i0, j0}), x, best, closest);
        double refinedRadius, refinedRadius2;
        if (r2 > best) {
            refinedRadius = std::sqrt(best);
            refinedRadius2 = best;
        } else {
            refinedRadius = radius;
            refinedRadius2 = r2;
        }
        if (dataLength != 0.0) {
            const double limit = std::sqrt(Distance2ToBox(x)) + dataLength;
            if (refinedRadius > limit) {
                refinedRadius = limit;
                refinedRadius2 = limit * limit;
            }
        }
        int levels = std::max(std::min(Divisions[0] / 2, static_cast<int>(refinedRadius / BucketWidth[0])),
                              std::min(Divisions[1] / 2, static_cast<int>(refinedRadius / BucketWidth[1])));
        if (levels == 0)
            levels = 1;
        if (levels > 0) {
            IndexBox previous{i0, i0, j0, j0};
            BucketNeighborList2D buckets;
            for (int ii = levels; ii >= 1; --ii) {
                const double currentRadius = refinedRadius;
                CollectRing(x, refinedRadius / ii, previous, buckets);
                for (vtkIdType k = 0; k < buckets.Size(); ++k) {
                    if (Distance2ToBucketBox(x, buckets[k]) >= refinedRadius2)
                        continue;
                    const vtkIdType bucket = BucketNumber(buckets[k]);
                    for (vtkIdType t = Offsets[bucket]; t < Offsets[bucket + 1]; ++t) {
                        const vtkIdType id = static_cast<vtkIdType>(Map[t].PointId);
                        const double d2 = Distance2(x, id);
                        if (d2 < best) {
                            best = d2;
                            closest = id;
                            refinedRadius = std::sqrt(best);
                            refinedRadius2 = best;
                        }
                    }
                }
                if (refinedRadius < currentRadius && ii > 2)
                    ii = std::max(2, static_cast<int>(refinedRadius / currentRadius * ii) + 1);
            }
        }
        if (closest != -1 && best <= r2) {
            dist2 = best;
            return closest;
        }
        dist2 = -1.0;
        return -1;
    }

    void FindPointsWithinRadius(double R, const double x[3], vtkIdList *result) const override
    {
        result->Reset();
        const IndexBox box = BoxOf(x, R);
        const double r2 = R * R;
        for (int j = box.j0; j <= box.j1; ++j)
            for (int i = box.i0; i <= box.i1; ++i) {
                const vtkIdType bucket = BucketNumber({i, j});
                for (vtkIdType t = Offsets[bucket]; t < Offsets[bucket + 1]; ++t) {
                    const vtkIdType id = static_cast<vtkIdType>(Map[t].PointId);
                    if (Distance2(x, id) <= r2)
                        result->InsertNextId(id);
                }
            }
    }

    // One quad per bucket that holds points, in the plane z = 0.
    void GenerateRepresentation(vtkPolyData *pd) const override
    {
        vtkNew<vtkPoints> pts;
        vtkNew<vtkCellArray> polys;
        for (vtkIdType j = 0; j < DimY; ++j)
            for (vtkIdType i = 0; i < DimX; ++i) {
                const vtkIdType bucket = i + j * DimX;
                if (Offsets[bucket] == Offsets[bucket + 1])
                    continue;
                const double x0 = OriginX + i * WidthX, x1 = x0 + WidthX;
                const double y0 = OriginY + j * WidthY, y1 = y0 + WidthY;
                const vtkIdType ids[4] = {pts->InsertNextPoint(x0, y0, 0.0), pts->InsertNextPoint(x1, y0, 0.0),
                                          pts->InsertNextPoint(x1, y1, 0.0), pts->InsertNextPoint(x0, y1, 0.0)};
                polys->InsertNextCell(4, ids);
            }
        pd->SetPoints(pts);
        pd->SetPolys(polys);
    }

private:
    void Point(vtkIdType id, double p[3]) const
    {
        if (FloatPoints) {
            p[0] = FloatPoints[3 * id];
            p[1] = FloatPoints[3 * id + 1];
        } else if (DoublePoints) {
            p[0] = DoublePoints[3 * id];
            p[1] = DoublePoints[3 * id + 1];
        } else {
            DataSet->GetPoint(id, p);
        }
    }

    double Distance2(const double x[3], vtkIdType id) const
    {
        double p[3];
        Point(id, p);
        const double dx = x[0] - p[0], dy = x[1] - p[1];
        return dx * dx + dy * dy;
    }

    static int Clamp(double t, vtkIdType dim)
    {
        // Truncation toward zero, then clamping into the grid (NaN goes to 0).
        if (!(t > -1.0))
            return 0;
        if (t >= static_cast<double>(dim))
            return static_cast<int>(dim - 1);
        return static_cast<int>(t);
    }

    void BucketIndexOf(const double x[3], int &i, int &j) const
    {
        i = Clamp((x[0] - OriginX) * InverseWidthX, DimX);
        j = Clamp((x[1] - OriginY) * InverseWidthY, DimY);
    }

    vtkIdType BucketNumber(const Bucket2 &b) const { return b.i + static_cast<vtkIdType>(b.j) * DimX; }

    IndexBox BoxOf(const double x[3], double d) const
    {
        IndexBox box;
        const double lo[3] = {x[0] - d, x[1] - d, 0.0}, hi[3] = {x[0] + d, x[1] + d, 0.0};
        BucketIndexOf(lo, box.i0, box.j0);
        BucketIndexOf(hi, box.i1, box.j1);
        return box;
    }

    void CollectShell(int i0, int j0, int level, BucketNeighborList2D &out) const
    {
        out.Reset();
        if (level == 0) {
            out.Insert(i0, j0);
            return;
        }
        const int imin = std::max(0, i0 - level), imax = static_cast<int>(std::min<vtkIdType>(i0 + level, DimX - 1));
        const int jmin = std::max(0, j0 - level), jmax = static_cast<int>(std::min<vtkIdType>(j0 + level, DimY - 1));
        for (int i = imin; i <= imax; ++i)
            for (int j = jmin; j <= jmax; ++j)
                if (i == i0 - level || i == i0 + level || j == j0 - level || j == j0 + level)
                    out.Insert(i, j);
    }

    void CollectBoxOutsideCube(const double x[3], int i0, int j0, double d, int level,
                               BucketNeighborList2D &out) const
    {
        out.Reset();
        const IndexBox box = BoxOf(x, d);
        for (int i = box.i0; i <= box.i1; ++i)
            for (int j = box.j0; j <= box.j1; ++j)
                if (std::abs(i - i0) > level || std::abs(j - j0) > level)
                    out.Insert(i, j);
    }

    void CollectRing(const double x[3], double r, IndexBox &previous, BucketNeighborList2D &out) const
    {
        out.Reset();
        const IndexBox box = BoxOf(x, r);
        if (box == previous)
            return;
        for (int j = box.j0; j <= box.j1; ++j) {
            const bool insidePreviousRows = j >= previous.j0 && j <= previous.j1;
            for (int i = box.i0; i <= box.i1; ++i) {
                if (insidePreviousRows && i == previous.i0) {
                    i = previous.i1;
                    continue;
                }
                const vtkIdType bucket = BucketNumber({i, j});
                if (Offsets[bucket + 1] > Offsets[bucket])
                    out.Insert(i, j);
            }
        }
        previous = box;
    }

    double Distance2ToBucketBox(const double x[3], const Bucket2 &b) const
    {
        const double lo[2] = {OriginX + b.i * WidthX, OriginY + b.j * WidthY};
        const double hi[2] = {lo[0] + WidthX, lo[1] + WidthY};
        return Distance2ToRect(x, lo, hi);
    }

    double Distance2ToBox(const double x[3]) const
    {
        const double lo[2] = {Bounds[0], Bounds[2]}, hi[2] = {Bounds[1], Bounds[3]};
        return Distance2ToRect(x, lo, hi);
    }

    static double Distance2ToRect(const double x[3], const double lo[2], const double hi[2])
    {
        double d2 = 0.0;
        for (int a = 0; a < 2; ++a) {
            const double d = x[a] < lo[a] ? lo[a] - x[a] : (x[a] > hi[a] ? x[a] - hi[a] : 0.0);
            d2 += d * d;
        }
        return d2;
    }

    void ScanBucket(vtkIdType bucket, const double x[3], double &best, vtkIdType &closest) const
    {
        for (vtkIdType t = Offsets[bucket]; t < Offsets[bucket + 1]; ++t) {
            const vtkIdType id = static_cast<vtkIdType>(Map[t].PointId);
            const double d2 = Distance2(x, id);
            if (d2 < best) {
                best = d2;
                closest = id;
            }
        }
    }

    void ScanBuckets(const BucketNeighborList2D &buckets, const double x[3], double &best, vtkIdType &closest) const
    {
        for (vtkIdType k = 0; k < buckets.Size(); ++k)
            ScanBucket(BucketNumber(buckets[k]), x, best, closest);
    }

    const float *FloatPoints = nullptr;
    const double *DoublePoints = nullptr;
    std::vector<LocatorTuple> Map;
    std::vector<T> Offsets;
};

} // namespace planar_buckets

using planar_buckets::BucketList2D;

vtkStandardNewMacro(vtkStaticPointLocator2D);

vtkStaticPointLocator2D::vtkStaticPointLocator2D() = default;

vtkStaticPointLocator2D::~vtkStaticPointLocator2D() = default;

void vtkStaticPointLocator2D::FreeSearchStructure()
{
    BucketStore.reset();
}

void vtkStaticPointLocator2D::SetDivisions(int x, int y)
{
    if (Divisions[0] == x && Divisions[1] == y)
        return;
    Divisions[0] = x;
    Divisions[1] = y;
    this->Modified();
}

void vtkStaticPointLocator2D::GetDivisions(int divisions[2]) const
{
    divisions[0] = Divisions[0];
    divisions[1] = Divisions[1];
}

void vtkStaticPointLocator2D::GetSpacing(double spacing[3]) const
{
    spacing[0] = BucketWidth[0];
    spacing[1] = BucketWidth[1];
    spacing[2] = 0.0;
}

void vtkStaticPointLocator2D::GetBounds(double *bounds)
{
    std::copy(this->Bounds, this->Bounds + 4, bounds);
}

void vtkStaticPointLocator2D::BuildLocator()
{
    if (BucketStore && this->BuildTime > this->MTime && this->DataSet && this->BuildTime > this->DataSet->GetMTime())
        return;
    this->Level = 1;
    const vtkIdType n = this->DataSet ? this->DataSet->GetNumberOfPoints() : 0;
    if (n < 1) {
        // A store of earlier points would answer stale ids.
        FreeSearchStructure();
        vtkErrorMacro(<< "No points to locate");
        return;
    }
    FreeSearchStructure();

    double box[6];
    this->DataSet->GetBounds(box);
    const vtkIdType target =
        std::min(MaxNumberOfBuckets, static_cast<vtkIdType>(static_cast<double>(n) / NumberOfPointsPerBucket));
    if (this->Automatic) {
        const double lo[3] = {box[0], box[2], box[4]}, hi[3] = {box[1], box[3], box[5]};
        int divs[3];
        xDivideBoxIntoBins(target, lo, hi, this->Bounds, divs);
        Divisions[0] = divs[0];
        Divisions[1] = divs[1];
    } else {
        xInflateFlatBox(box);
        std::copy(box, box + 6, this->Bounds);
        Divisions[0] = std::max(1, Divisions[0]);
        Divisions[1] = std::max(1, Divisions[1]);
    }
    this->NumberOfBuckets = static_cast<vtkIdType>(Divisions[0]) * Divisions[1];
    if (this->NumberOfBuckets >= VTK_INT_MAX) {
        // The bucket count must fit a 32-bit int.
        vtkErrorMacro(<< "Too many buckets: " << Divisions[0] << " x " << Divisions[1]);
        return;
    }
    BucketWidth[0] = (this->Bounds[1] - this->Bounds[0]) / Divisions[0];
    BucketWidth[1] = (this->Bounds[3] - this->Bounds[2]) / Divisions[1];
    UsesLargeIds = n >= VTK_INT_MAX || this->NumberOfBuckets >= VTK_INT_MAX;
    const double bounds4[4] = {this->Bounds[0], this->Bounds[1], this->Bounds[2], this->Bounds[3]};
    if (UsesLargeIds)
        BucketStore = std::make_unique<BucketList2D<vtkIdType>>(this->DataSet, n, Divisions, bounds4, BucketWidth);
    else
        BucketStore = std::make_unique<BucketList2D<int>>(this->DataSet, n, Divisions, bounds4, BucketWidth);
    BucketStore->BuildLocator();
    this->BuildTime.Modified();
}

vtkIdType vtkStaticPointLocator2D::FindClosestPoint(const double x[3])
{
    BuildLocator();
    return BucketStore ? BucketStore->FindClosestPoint(x) : -1;
}

vtkIdType vtkStaticPointLocator2D::FindClosestPointWithinRadius(double radius, const double x[3], double &dist2)
{
    if (!this->DataSet)
        return -1;
    return FindClosestPointWithinRadius(radius, x, this->DataSet->GetLength(), dist2);
}

vtkIdType vtkStaticPointLocator2D::FindClosestPointWithinRadius(double radius, const double x[3], double dataLength,
                                                                double &dist2)
{
    BuildLocator();
    if (!BucketStore)
        return -1;
    return BucketStore->FindClosestPointWithinRadius(radius, x, dataLength, dist2);
}

void vtkStaticPointLocator2D::FindClosestNPoints(int N, const double x[3], vtkIdList *result)
{
    BuildLocator();
    if (BucketStore && result)
        BucketStore->FindClosestNPoints(N, x, result);
}

void vtkStaticPointLocator2D::FindPointsWithinRadius(double R, const double x[3], vtkIdList *result)
{
    BuildLocator();
    if (BucketStore && result)
        BucketStore->FindPointsWithinRadius(R, x, result);
}

void vtkStaticPointLocator2D::GenerateRepresentation(int, vtkPolyData *pd)
{
    BuildLocator();
    if (BucketStore && pd)
        BucketStore->GenerateRepresentation(pd);
}

void vtkStaticPointLocator2D::PrintSelf(ostream &os, vtkIndent indent)
{
    this->Superclass::PrintSelf(os, indent);
    os << indent << "Number of Points Per Bucket: " << NumberOfPointsPerBucket << "\n";
    os << indent << "Divisions: (" << Divisions[0] << ", " << Divisions[1] << ")\n";
    os << indent << "Max Number Of Buckets: " << MaxNumberOfBuckets << "\n";
    os << indent << "Large IDs: " << (UsesLargeIds ? 1 : 0) << "\n";
}

} // namespace orvan
