#include "OrvanCAD/vtk/xPointBuckets.h"

#include <vtkCellArray.h>
#include <vtkDataArray.h>
#include <vtkDataSet.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkPointSet.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPThreadLocalObject.h>
#include <vtkSMPTools.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace orvan {
namespace {
namespace point_buckets_detail {

// A candidate of the N-closest query, ordered by squared distance, then id.
struct ClosestCandidate {
    double Dist2;
    vtkIdType PointId;
    bool operator<(const ClosestCandidate &o) const
    {
        return Dist2 < o.Dist2 || (Dist2 == o.Dist2 && PointId < o.PointId);
    }
};

inline int ClampIndex(double t, vtkIdType dim)
{
    if (!(t >= 0.0)) // negative or NaN
        return 0;
    if (t >= static_cast<double>(dim))
        return static_cast<int>(dim - 1);
    return static_cast<int>(t);
}

template <typename TId> class BucketList final : public vtkBucketList2
{
public:
    struct LocatorTuple {
        TId PointId;
        TId BucketId;
    };

    BucketList(vtkDataSet *ds, vtkIdType numPts, const xPointBucketGrid &grid)
    {
        DataSet = ds;
        NumberOfPoints = numPts;
        std::copy(grid.Divisions, grid.Divisions + 3, Divisions);
        std::copy(grid.Bounds, grid.Bounds + 6, Bounds);
        std::copy(grid.BucketWidth, grid.BucketWidth + 3, BucketWidth);
        WidthX = BucketWidth[0];
        WidthY = BucketWidth[1];
        WidthZ = BucketWidth[2];
        InverseWidthX = 1.0 / WidthX;
        InverseWidthY = 1.0 / WidthY;
        InverseWidthZ = 1.0 / WidthZ;
        OriginX = Bounds[0];
        OriginY = Bounds[2];
        OriginZ = Bounds[4];
        DimX = Divisions[0];
        DimY = Divisions[1];
        DimZ = Divisions[2];
        SliceSize = DimX * DimY;
        NumberOfBuckets = SliceSize * DimZ;
        MinWidth = std::min({WidthX, WidthY, WidthZ});
        for (int a = 0; a < 3; ++a)
            Pad[a] = 1e-9 * (std::fabs(Bounds[2 * a]) + std::fabs(Bounds[2 * a + 1]) + BucketWidth[a]);
        if (auto *ps = vtkPointSet::SafeDownCast(ds)) {
            if (vtkPoints *pts = ps->GetPoints()) {
                if (auto *f = vtkFloatArray::FastDownCast(pts->GetData()))
                    FloatPoints = f->GetPointer(0);
                else if (auto *d = vtkDoubleArray::FastDownCast(pts->GetData()))
                    DoublePoints = d->GetPointer(0);
            }
        }
        DataLength = ds ? ds->GetLength() : 0.0;
        if (NumberOfPoints + 1 < 0 || NumberOfBuckets + 1 < 0)
            throw std::bad_alloc();
        Map.reset(new LocatorTuple[static_cast<size_t>(NumberOfPoints + 1)]);
        Offsets.reset(new TId[static_cast<size_t>(NumberOfBuckets + 1)]);
        Map[NumberOfPoints].BucketId = static_cast<TId>(NumberOfBuckets);
        Map[NumberOfPoints].PointId = 0;
        Offsets[NumberOfBuckets] = static_cast<TId>(NumberOfPoints);
    }

    inline void GetPoint(vtkIdType id, double x[3]) const
    {
        if (FloatPoints) {
            const float *p = FloatPoints + 3 * id;
            x[0] = p[0];
            x[1] = p[1];
            x[2] = p[2];
        } else if (DoublePoints) {
            const double *p = DoublePoints + 3 * id;
            x[0] = p[0];
            x[1] = p[1];
            x[2] = p[2];
        } else {
            DataSet->GetPoint(id, x);
        }
    }

    // Coordinates of the tuple at position t of Map (from the bucket-ordered copy when the
    // points are floats, so that a bucket's points are read from one run of memory).
    inline void TuplePoint(vtkIdType t, double x[3]) const
    {
        if (SortedXyz) {
            const float *p = SortedXyz.get() + 3 * t;
            x[0] = p[0];
            x[1] = p[1];
            x[2] = p[2];
        } else {
            GetPoint(Map[t].PointId, x);
        }
    }

    inline void IndexOf(const double x[3], int ijk[3]) const
    {
        ijk[0] = ClampIndex((x[0] - OriginX) * InverseWidthX, DimX);
        ijk[1] = ClampIndex((x[1] - OriginY) * InverseWidthY, DimY);
        ijk[2] = ClampIndex((x[2] - OriginZ) * InverseWidthZ, DimZ);
    }

    inline vtkIdType Number(vtkIdType i, vtkIdType j, vtkIdType k) const { return i + j * DimX + k * SliceSize; }

    vtkIdType GetBucketOf(const double x[3]) const override
    {
        int ijk[3];
        IndexOf(x, ijk);
        return Number(ijk[0], ijk[1], ijk[2]);
    }

    vtkIdType GetNumberOfPointsInBucket(vtkIdType b) const override
    {
        if (b < 0 || b >= NumberOfBuckets)
            return 0;
        return static_cast<vtkIdType>(Offsets[b + 1] - Offsets[b]);
    }

    // Squared distance from x to the box of bucket (i, j, k), widened by a rounding margin.
    inline double Distance2ToBucket(const double x[3], int i, int j, int k) const
    {
        const double lo[3] = {OriginX + i * WidthX - Pad[0], OriginY + j * WidthY - Pad[1],
                              OriginZ + k * WidthZ - Pad[2]};
        const double w[3] = {WidthX + 2 * Pad[0], WidthY + 2 * Pad[1], WidthZ + 2 * Pad[2]};
        double d2 = 0.0;
        for (int a = 0; a < 3; ++a) {
            double d = 0.0;
            if (x[a] < lo[a])
                d = lo[a] - x[a];
            else if (x[a] > lo[a] + w[a])
                d = x[a] - lo[a] - w[a];
            d2 += d * d;
        }
        return d2;
    }

    // Visits the buckets on the surface of the cube of half-width L around ijk (the home
    // bucket alone for L = 0): i outermost, k innermost, ascending.
    template <typename F> inline void ForShell(const int ijk[3], int L, F &&f) const
    {
        if (L == 0) {
            f(ijk[0], ijk[1], ijk[2]);
            return;
        }
        const int lo0 = std::max(0, ijk[0] - L), hi0 = std::min<int>(ijk[0] + L, static_cast<int>(DimX) - 1);
        const int lo1 = std::max(0, ijk[1] - L), hi1 = std::min<int>(ijk[1] + L, static_cast<int>(DimY) - 1);
        const int lo2 = std::max(0, ijk[2] - L), hi2 = std::min<int>(ijk[2] + L, static_cast<int>(DimZ) - 1);
        const int k0 = ijk[2] - L, k1 = ijk[2] + L;
        for (int i = lo0; i <= hi0; ++i) {
            const bool si = i == ijk[0] - L || i == ijk[0] + L;
            for (int j = lo1; j <= hi1; ++j) {
                if (si || j == ijk[1] - L || j == ijk[1] + L) {
                    for (int k = lo2; k <= hi2; ++k)
                        f(i, j, k);
                } else {
                    if (k0 >= 0)
                        f(i, j, k0);
                    if (k1 < DimZ)
                        f(i, j, k1);
                }
            }
        }
    }

    inline int MaxLevel(const int ijk[3]) const
    {
        return std::max({ijk[0], static_cast<int>(DimX) - 1 - ijk[0], ijk[1], static_cast<int>(DimY) - 1 - ijk[1],
                         ijk[2], static_cast<int>(DimZ) - 1 - ijk[2]});
    }

    // Lower bound of the distance from a position in (or clamped to) the home bucket to
    // any bucket of shell L.
    inline double ShellLowerBound(int L) const { return L <= 1 ? 0.0 : (L - 1.01) * MinWidth; }

    // The nearest point with squared distance strictly below best (which it lowers).
    template <bool SinglePrecision> vtkIdType Nearest(const double x[3], double &best) const
    {
        int ijk[3];
        IndexOf(x, ijk);
        const int maxL = MaxLevel(ijk);
        vtkIdType closest = -1;
        const float xf[3] = {static_cast<float>(x[0]), static_cast<float>(x[1]), static_cast<float>(x[2])};
        for (int L = 0; L <= maxL; ++L) {
            const double lb = ShellLowerBound(L);
            if (lb * lb >= best)
                break;
            ForShell(ijk, L, [&](int i, int j, int k) {
                const vtkIdType b = Number(i, j, k);
                const TId begin = Offsets[b], end = Offsets[b + 1];
                if (begin == end || (L > 0 && Distance2ToBucket(x, i, j, k) >= best))
                    return;
                for (TId t = begin; t < end; ++t) {
                    const vtkIdType id = Map[t].PointId;
                    double d2;
                    if (SinglePrecision) {
                        const float *p = SortedXyz.get() + 3 * static_cast<vtkIdType>(t);
                        const float dx = p[0] - xf[0], dy = p[1] - xf[1], dz = p[2] - xf[2];
                        d2 = static_cast<double>(dx * dx + dy * dy + dz * dz);
                    } else {
                        double p[3];
                        TuplePoint(t, p);
                        const double dx = p[0] - x[0], dy = p[1] - x[1], dz = p[2] - x[2];
                        d2 = dx * dx + dy * dy + dz * dz;
                    }
                    if (d2 < best) {
                        best = d2;
                        closest = id;
                    }
                }
            });
        }
        return closest;
    }

    vtkIdType FindClosestPoint(const double x[3]) const override
    {
        double best = 1e299;
        return SortedXyz ? Nearest<true>(x, best) : Nearest<false>(x, best);
    }

    vtkIdType FindClosestPointWithinRadius(double radius, const double x[3], double dataLength,
                                           double &dist2) const override
    {
        dist2 = -1.0;
        const double r2 = radius * radius;
        double limit = 1.01 * r2;
        if (dataLength != 0.0) {
            // No point lies farther than the distance to the bounds plus their diagonal.
            double d2 = 0.0;
            for (int a = 0; a < 3; ++a) {
                double d = 0.0;
                if (x[a] < Bounds[2 * a])
                    d = Bounds[2 * a] - x[a];
                else if (x[a] > Bounds[2 * a + 1])
                    d = x[a] - Bounds[2 * a + 1];
                d2 += d * d;
            }
            const double m = std::sqrt(d2) + dataLength;
            limit = std::min(limit, 1.01 * m * m);
        }
        double best = std::nextafter(limit, 1e300);
        const vtkIdType closest = Nearest<false>(x, best);
        if (closest >= 0 && best <= r2) {
            dist2 = best;
            return closest;
        }
        return -1;
    }

    void FindClosestNPoints(int n, const double x[3], vtkIdList *result) const override
    {
        result->Reset();
        if (n <= 0)
            return;
        std::vector<ClosestCandidate> heap;
        heap.reserve(static_cast<size_t>(std::min<vtkIdType>(n, NumberOfPoints)));
        int ijk[3];
        IndexOf(x, ijk);
        const int maxL = MaxLevel(ijk);
        const size_t want = static_cast<size_t>(n);
        for (int L = 0; L <= maxL; ++L) {
            if (heap.size() == want) {
                const double lb = ShellLowerBound(L);
                if (lb * lb > heap.front().Dist2)
                    break;
            }
            ForShell(ijk, L, [&](int i, int j, int k) {
                const vtkIdType b = Number(i, j, k);
                const TId begin = Offsets[b], end = Offsets[b + 1];
                if (begin == end)
                    return;
                if (heap.size() == want && Distance2ToBucket(x, i, j, k) > heap.front().Dist2)
                    return;
                for (TId t = begin; t < end; ++t) {
                    const vtkIdType id = Map[t].PointId;
                    double p[3];
                    TuplePoint(t, p);
                    const double d2 = Distance2(p, x);
                    if (!(d2 == d2)) // a NaN coordinate is no neighbour and would break the heap order
                        continue;
                    const ClosestCandidate c{d2, id};
                    if (heap.size() < want) {
                        heap.push_back(c);
                        std::push_heap(heap.begin(), heap.end());
                    } else if (c < heap.front()) {
                        std::pop_heap(heap.begin(), heap.end());
                        heap.back() = c;
                        std::push_heap(heap.begin(), heap.end());
                    }
                }
            });
        }
        std::sort_heap(heap.begin(), heap.end());
        result->SetNumberOfIds(static_cast<vtkIdType>(heap.size()));
        for (size_t i = 0; i < heap.size(); ++i)
            result->SetId(static_cast<vtkIdType>(i), heap[i].PointId);
    }

    static inline double Distance2(const double a[3], const double b[3])
    {
        const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
        return dx * dx + dy * dy + dz * dz;
    }

    template <typename F> void ForPointsWithinRadius(double r, const double x[3], F &&f) const
    {
        const double r2 = r * r;
        const int i0 = ClampIndex((x[0] - r - OriginX) * InverseWidthX, DimX);
        const int i1 = ClampIndex((x[0] + r - OriginX) * InverseWidthX, DimX);
        const int j0 = ClampIndex((x[1] - r - OriginY) * InverseWidthY, DimY);
        const int j1 = ClampIndex((x[1] + r - OriginY) * InverseWidthY, DimY);
        const int k0 = ClampIndex((x[2] - r - OriginZ) * InverseWidthZ, DimZ);
        const int k1 = ClampIndex((x[2] + r - OriginZ) * InverseWidthZ, DimZ);
        for (int k = k0; k <= k1; ++k)
            for (int j = j0; j <= j1; ++j)
                for (int i = i0; i <= i1; ++i) {
                    const vtkIdType b = Number(i, j, k);
                    const TId begin = Offsets[b], end = Offsets[b + 1];
                    if (begin == end || Distance2ToBucket(x, i, j, k) > r2)
                        continue;
                    for (TId t = begin; t < end; ++t) {
                        double p[3];
                        TuplePoint(t, p);
                        if (Distance2(p, x) <= r2)
                            f(static_cast<vtkIdType>(Map[t].PointId));
                    }
                }
    }

    void FindPointsWithinRadius(double r, const double x[3], vtkIdList *result) const override
    {
        result->Reset();
        ForPointsWithinRadius(r, x, [result](vtkIdType id) { result->InsertNextId(id); });
    }

    void BuildLocator() override
    {
        const vtkIdType n = NumberOfPoints;
        LocatorTuple *map = Map.get();
        vtkSMPTools::For(0, n, [this, map](vtkIdType b, vtkIdType e) {
            double x[3];
            for (vtkIdType i = b; i < e; ++i) {
                GetPoint(i, x);
                map[i].PointId = static_cast<TId>(i);
                map[i].BucketId = static_cast<TId>(GetBucketOf(x));
            }
        });
        // Ordered by bucket, then point id: the order inside a bucket (and so the
        // representative of an exact merge) does not depend on the scheduling.
        if constexpr (sizeof(TId) == 4) {
            // Both ids are non-negative: on this little-endian layout the tuple read as one
            // 64-bit word orders by bucket, then point id, in one comparison.
            vtkSMPTools::Sort(map, map + n, [](const LocatorTuple &a, const LocatorTuple &b) {
                std::uint64_t ka, kb;
                std::memcpy(&ka, &a, sizeof ka);
                std::memcpy(&kb, &b, sizeof kb);
                return ka < kb;
            });
        } else {
            vtkSMPTools::Sort(map, map + n, [](const LocatorTuple &a, const LocatorTuple &b) {
                return a.BucketId < b.BucketId || (a.BucketId == b.BucketId && a.PointId < b.PointId);
            });
        }
        if (FloatPoints) {
            SortedXyz.reset(new float[static_cast<size_t>(3 * n)]);
            float *sorted = SortedXyz.get();
            const float *src = FloatPoints;
            vtkSMPTools::For(0, n, [=](vtkIdType b, vtkIdType e) {
                for (vtkIdType t = b; t < e; ++t) {
                    const float *p = src + 3 * static_cast<vtkIdType>(map[t].PointId);
                    sorted[3 * t] = p[0];
                    sorted[3 * t + 1] = p[1];
                    sorted[3 * t + 2] = p[2];
                }
            });
        }
        TId *offsets = Offsets.get();
        const vtkIdType batch = BatchSize;
        const vtkIdType numBatches = (n + batch - 1) / batch;
        if (numBatches == 0)
            return;
        vtkSMPTools::For(0, numBatches, [=](vtkIdType a, vtkIdType e) {
            const vtkIdType s = a * batch;
            const vtkIdType end = std::min(e * batch, n);
            if (s == 0)
                for (vtkIdType b = 0; b <= static_cast<vtkIdType>(map[0].BucketId); ++b)
                    offsets[b] = 0;
            vtkIdType p = s;
            while (p < end) {
                const TId bucket = map[p].BucketId;
                vtkIdType q = p + 1;
                while (q < end && map[q].BucketId == bucket)
                    ++q;
                if (map[q].BucketId != bucket) // a change at q, owned by this range
                    for (vtkIdType b = static_cast<vtkIdType>(bucket) + 1; b <= static_cast<vtkIdType>(map[q].BucketId);
                         ++b)
                        offsets[b] = static_cast<TId>(q);
                p = q;
            }
        });
    }

    void GenerateRepresentation(vtkPolyData *pd) const override
    {
        vtkNew<vtkPoints> pts;
        pts->Allocate(5000, 1000);
        vtkNew<vtkCellArray> quads;
        quads->AllocateEstimate(10000 / 5, 4);
        auto emit = [&](int axis, int i, int j, int k) {
            const double o[3] = {OriginX + i * WidthX, OriginY + j * WidthY, OriginZ + k * WidthZ};
            double c[4][3];
            for (auto &v : c)
                std::copy(o, o + 3, v);
            if (axis == 0) {
                c[1][1] += WidthY;
                c[2][1] += WidthY;
                c[2][2] += WidthZ;
                c[3][2] += WidthZ;
            } else if (axis == 1) {
                c[1][0] += WidthX;
                c[2][0] += WidthX;
                c[2][2] += WidthZ;
                c[3][2] += WidthZ;
            } else {
                c[1][0] += WidthX;
                c[2][0] += WidthX;
                c[2][1] += WidthY;
                c[3][1] += WidthY;
            }
            vtkIdType ids[4];
            for (int v = 0; v < 4; ++v)
                ids[v] = pts->InsertNextPoint(c[v]);
            quads->InsertNextCell(4, ids);
        };
        auto empty = [&](vtkIdType i, vtkIdType j, vtkIdType k) {
            const vtkIdType b = Number(i, j, k);
            return Offsets[b + 1] == Offsets[b];
        };
        for (int k = 0; k < DimZ; ++k)
            for (int j = 0; j < DimY; ++j)
                for (int i = 0; i < DimX; ++i) {
                    const bool e = empty(i, j, k);
                    const int idx[3] = {i, j, k};
                    const vtkIdType dims[3] = {DimX, DimY, DimZ};
                    for (int a = 0; a < 3; ++a) {
                        if (idx[a] > 0) {
                            int n[3] = {i, j, k};
                            --n[a];
                            if (!empty(n[0], n[1], n[2]))
                                emit(a, i, j, k);
                        } else if (e) {
                            emit(a, i, j, k);
                        }
                        if (idx[a] == dims[a] - 1 && e) {
                            int u[3] = {i, j, k};
                            ++u[a];
                            emit(a, u[0], u[1], u[2]);
                        }
                    }
                }
        pd->SetPoints(pts);
        pd->SetPolys(quads);
        pd->Squeeze();
    }

    void MergePoints(double tolerance, vtkIdType *mergeMap) const override
    {
        std::fill(mergeMap, mergeMap + NumberOfPoints, -1);
        if (tolerance <= 0.0) {
            vtkSMPTools::For(0, NumberOfBuckets, [this, mergeMap](vtkIdType b0, vtkIdType b1) {
                std::vector<std::pair<std::array<double, 3>, vtkIdType>> scratch;
                for (vtkIdType b = b0; b < b1; ++b) {
                    const TId begin = Offsets[b], end = Offsets[b + 1];
                    if (end - begin > 12) {
                        MergeBucketBySorting(begin, end, mergeMap, scratch);
                        continue;
                    }
                    for (TId j = begin; j < end; ++j) {
                        const vtkIdType p = Map[j].PointId;
                        if (mergeMap[p] >= 0)
                            continue;
                        mergeMap[p] = p;
                        double xp[3];
                        TuplePoint(j, xp);
                        for (TId k = j + 1; k < end; ++k) {
                            const vtkIdType q = Map[k].PointId;
                            if (mergeMap[q] >= 0)
                                continue;
                            double xq[3];
                            TuplePoint(k, xq);
                            if (xq[0] == xp[0] && xq[1] == xp[1] && xq[2] == xp[2])
                                mergeMap[q] = p;
                        }
                    }
                }
            });
            return;
        }
        MergeWithinTolerance(tolerance, mergeMap);
    }

private:
    // Merge within a tolerance, equal to the sequential rule: in id order, a point not yet
    // merged becomes a representative and takes every later unmerged point within the
    // tolerance. The searches run in parallel over blocks of ids, collecting the later
    // points still unmerged when the block starts (earlier blocks never change again);
    // the claims then run in id order over the block. Representatives are never demoted,
    // so no point lies farther than the tolerance from the point it merges into, and the
    // result does not depend on the number of threads.
    void MergeWithinTolerance(double tolerance, vtkIdType *mergeMap) const
    {
        constexpr vtkIdType blockSize = vtkIdType(1) << 15;
        std::vector<std::vector<vtkIdType>> near(static_cast<size_t>(std::min(blockSize, NumberOfPoints)));
        for (vtkIdType b0 = 0; b0 < NumberOfPoints; b0 += blockSize) {
            const vtkIdType b1 = std::min(NumberOfPoints, b0 + blockSize);
            vtkSMPTools::For(b0, b1, [&](vtkIdType b, vtkIdType e) {
                for (vtkIdType i = b; i < e; ++i) {
                    std::vector<vtkIdType> &list = near[static_cast<size_t>(i - b0)];
                    list.clear();
                    if (mergeMap[i] >= 0)
                        continue;
                    double x[3];
                    GetPoint(i, x);
                    ForPointsWithinRadius(tolerance, x, [&list, mergeMap, i](vtkIdType m) {
                        if (m > i && mergeMap[m] < 0)
                            list.push_back(m);
                    });
                }
            });
            for (vtkIdType i = b0; i < b1; ++i) {
                if (mergeMap[i] >= 0)
                    continue;
                mergeMap[i] = i;
                for (vtkIdType m : near[static_cast<size_t>(i - b0)])
                    if (mergeMap[m] < 0)
                        mergeMap[m] = i;
            }
        }
    }

    // Exact merge of one crowded bucket: its points sorted by coordinates (then id), so
    // that each run of equal coordinates maps onto its lowest id. Points with a NaN
    // coordinate match nothing.
    void MergeBucketBySorting(TId begin, TId end, vtkIdType *mergeMap,
                              std::vector<std::pair<std::array<double, 3>, vtkIdType>> &scratch) const
    {
        scratch.clear();
        for (TId t = begin; t < end; ++t) {
            std::array<double, 3> x;
            TuplePoint(t, x.data());
            const vtkIdType id = Map[t].PointId;
            if (x[0] != x[0] || x[1] != x[1] || x[2] != x[2])
                mergeMap[id] = id;
            else
                scratch.emplace_back(x, id);
        }
        std::sort(scratch.begin(), scratch.end(), [](const auto &a, const auto &b) {
            if (a.first[0] != b.first[0])
                return a.first[0] < b.first[0];
            if (a.first[1] != b.first[1])
                return a.first[1] < b.first[1];
            if (a.first[2] != b.first[2])
                return a.first[2] < b.first[2];
            return a.second < b.second;
        });
        for (size_t r = 0; r < scratch.size();) {
            size_t e = r + 1;
            while (e < scratch.size() && scratch[e].first == scratch[r].first)
                ++e;
            for (size_t k = r; k < e; ++k)
                mergeMap[scratch[k].second] = scratch[r].second;
            r = e;
        }
    }

    std::unique_ptr<LocatorTuple[]> Map;
    std::unique_ptr<TId[]> Offsets;
    std::unique_ptr<float[]> SortedXyz; // float points in Map order
    double MinWidth = 1.0;
    double Pad[3] = {0, 0, 0};
};

} // namespace point_buckets_detail
} // namespace

std::unique_ptr<vtkBucketList2> xNewBucketList(vtkDataSet *dataSet, vtkIdType numPts, const xPointBucketGrid &grid,
                                               bool largeIds)
{
    if (largeIds)
        return std::make_unique<point_buckets_detail::BucketList<vtkIdType>>(dataSet, numPts, grid);
    return std::make_unique<point_buckets_detail::BucketList<int>>(dataSet, numPts, grid);
}

vtkIdType xDivideBoxIntoBins(vtkIdType totalBins, const double minPoint[3], const double maxPoint[3], double bounds[6],
                             int divisions[3])
{
    if (totalBins <= 0)
        totalBins = 1;
    double l[3];
    for (int a = 0; a < 3; ++a)
        l[a] = maxPoint[a] - minPoint[a];
    const double total = l[0] + l[1] + l[2];
    const double tolerance = total * 0.0003333333333333333;
    int nonFlat = 0, reference = -1;
    bool isNonFlat[3];
    for (int a = 0; a < 3; ++a) {
        isNonFlat[a] = l[a] > tolerance;
        nonFlat += isNonFlat[a] ? 1 : 0;
        if (l[a] > 0.0)
            reference = a;
    }
    if (nonFlat == 0 || reference < 0) {
        for (int a = 0; a < 3; ++a) {
            divisions[a] = 1;
            bounds[2 * a] = minPoint[a] - 0.5;
            bounds[2 * a + 1] = maxPoint[a] + 0.5;
        }
        return 1;
    }
    double f = static_cast<double>(totalBins);
    for (int a = 0; a < 3; ++a)
        if (isNonFlat[a])
            f /= l[a] / total;
    f = std::pow(f, 1.0 / nonFlat);
    for (int a = 0; a < 3; ++a) {
        if (isNonFlat[a]) {
            const double v = std::floor(l[a] * f / total);
            divisions[a] = v < 1.0 ? 1 : (v > 2147483647.0 ? 2147483647 : static_cast<int>(v));
        } else {
            divisions[a] = 1;
        }
    }
    const double delta = 0.5 * l[reference] / divisions[reference];
    for (int a = 0; a < 3; ++a) {
        bounds[2 * a] = isNonFlat[a] ? minPoint[a] : minPoint[a] - delta;
        bounds[2 * a + 1] = isNonFlat[a] ? maxPoint[a] : maxPoint[a] + delta;
    }
    return static_cast<vtkIdType>(divisions[0]) * divisions[1] * divisions[2];
}

void xInflateFlatBox(double bounds[6])
{
    double widest = 0.0;
    for (int a = 0; a < 3; ++a)
        widest = std::max(widest, bounds[2 * a + 1] - bounds[2 * a]);
    for (int a = 0; a < 3; ++a) {
        if (bounds[2 * a + 1] - bounds[2 * a] > 0.0)
            continue;
        const double d = widest > 0.0 ? 0.005 * widest : 0.5;
        bounds[2 * a] -= d;
        bounds[2 * a + 1] += d;
    }
}

} // namespace orvan
