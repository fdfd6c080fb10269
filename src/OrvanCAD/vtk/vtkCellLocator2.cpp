#include "OrvanCAD/vtk/vtkCellLocator2.h"

#include "OrvanCAD/vtk/xCellArrayView.h"

#include <vtkCell.h>
#include <vtkCellArray.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkGenericCell.h>
#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>
#include <vtkSmartPointer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

vtkStandardNewMacro(vtkCellLocator2);

namespace {
namespace cell_locator2_detail {

inline double BoxDistance2(const double box[6], const double x[3])
{
    double d2 = 0.0;
    for (int a = 0; a < 3; ++a) {
        double v = 0.0;
        if (x[a] < box[2 * a])
            v = box[2 * a] - x[a];
        else if (x[a] > box[2 * a + 1])
            v = x[a] - box[2 * a + 1];
        d2 += v * v;
    }
    return d2;
}

inline int ClampIndex(double t, int n)
{
    if (!(t >= 0.0))
        return 0;
    if (t >= n)
        return n - 1;
    return static_cast<int>(t);
}

// Parameter range [t0, t1] of p1 + t (p2 - p1), t in [0, 1], inside the box; false when
// the segment misses it.
inline bool ClipSegmentToBox(const double p1[3], const double p2[3], const double box[6], double &t0, double &t1)
{
    t0 = 0.0;
    t1 = 1.0;
    for (int a = 0; a < 3; ++a) {
        const double d = p2[a] - p1[a];
        if (d == 0.0) {
            if (p1[a] < box[2 * a] || p1[a] > box[2 * a + 1])
                return false;
            continue;
        }
        double ta = (box[2 * a] - p1[a]) / d, tb = (box[2 * a + 1] - p1[a]) / d;
        if (ta > tb)
            std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1)
            return false;
    }
    return true;
}

// Closest point of triangle abc to p by the regions of the (s, t) parameter plane.
double ClosestPointOnTriangle(const double p[3], const double a[3], const double b[3], const double c[3], double out[3])
{
    double ab[3], ac[3], ap[3];
    for (int k = 0; k < 3; ++k) {
        ab[k] = b[k] - a[k];
        ac[k] = c[k] - a[k];
        ap[k] = p[k] - a[k];
    }
    auto dot = [](const double *u, const double *v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
    auto finish = [&](const double *q) {
        std::copy(q, q + 3, out);
        return (p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]);
    };
    const double d1 = dot(ab, ap), d2 = dot(ac, ap);
    if (d1 <= 0.0 && d2 <= 0.0)
        return finish(a);
    const double bp[3] = {p[0] - b[0], p[1] - b[1], p[2] - b[2]};
    const double d3 = dot(ab, bp), d4 = dot(ac, bp);
    if (d3 >= 0.0 && d4 <= d3)
        return finish(b);
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0) {
        const double v = d1 / (d1 - d3);
        const double q[3] = {a[0] + v * ab[0], a[1] + v * ab[1], a[2] + v * ab[2]};
        return finish(q);
    }
    const double cp[3] = {p[0] - c[0], p[1] - c[1], p[2] - c[2]};
    const double d5 = dot(ab, cp), d6 = dot(ac, cp);
    if (d6 >= 0.0 && d5 <= d6)
        return finish(c);
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0) {
        const double w = d2 / (d2 - d6);
        const double q[3] = {a[0] + w * ac[0], a[1] + w * ac[1], a[2] + w * ac[2]};
        return finish(q);
    }
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0.0 && (d4 - d3) >= 0.0 && (d5 - d6) >= 0.0) {
        const double w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        const double q[3] = {b[0] + w * (c[0] - b[0]), b[1] + w * (c[1] - b[1]), b[2] + w * (c[2] - b[2])};
        return finish(q);
    }
    const double denom = va + vb + vc;
    if (!(std::fabs(denom) > 0.0)) { // degenerate: nearest point of the three edges
        double best = 1e300, q[3], tmp[3];
        const double *e[3][2] = {{a, b}, {b, c}, {c, a}};
        for (auto &edge : e) {
            const double *u = edge[0], *w = edge[1];
            double d[3] = {w[0] - u[0], w[1] - u[1], w[2] - u[2]};
            const double len2 = dot(d, d);
            double s = 0.0;
            if (len2 > 0.0) {
                const double up[3] = {p[0] - u[0], p[1] - u[1], p[2] - u[2]};
                s = std::clamp(dot(up, d) / len2, 0.0, 1.0);
            }
            for (int k = 0; k < 3; ++k)
                tmp[k] = u[k] + s * d[k];
            const double dd = (p[0] - tmp[0]) * (p[0] - tmp[0]) + (p[1] - tmp[1]) * (p[1] - tmp[1]) +
                              (p[2] - tmp[2]) * (p[2] - tmp[2]);
            if (dd < best) {
                best = dd;
                std::copy(tmp, tmp + 3, q);
            }
        }
        return finish(q);
    }
    const double v = vb / denom, w = vc / denom;
    const double q[3] = {a[0] + ab[0] * v + ac[0] * w, a[1] + ab[1] * v + ac[1] * w, a[2] + ab[2] * v + ac[2] * w};
    return finish(q);
}

int ProcessorSlots()
{
    static const int slots = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 64);
    return slots;
}

} // namespace cell_locator2_detail
} // namespace

// Per-slot query counter, padded so that slots of different threads never share a line.
// Busy is held for the length of a query, so that two threads handed the same slot by
// mistake never share its marks: the second one falls back to private scratch.
struct alignas(64) vtkCellLocator2::SlotState {
    unsigned char QueryNumber = 0;
    std::atomic<bool> Busy{false};
};

struct vtkCellLocator2::Scratch {
    Scratch() = default;
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;
    ~Scratch()
    {
        if (Held)
            Held->store(false, std::memory_order_release);
    }
    unsigned char *Visited = nullptr;
    unsigned char *Counter = nullptr;
    std::atomic<bool> *Held = nullptr;
    unsigned char Mark = 0;
    bool Seen(vtkIdType c)
    {
        if (Visited[c] == Mark)
            return true;
        Visited[c] = Mark;
        return false;
    }
};

vtkCellLocator2::vtkCellLocator2()
{
    this->MaxLevel = 8;
    this->Level = 8;
    this->NumberOfCellsPerNode = 25;
    this->CacheCellBounds = 1;
    this->LazyEvaluation = 0;
    this->UseExistingSearchStructure = 0;
    this->RetainCellLists = 1;
    Slots.reset(new SlotState[static_cast<size_t>(GetNumberOfSlots())]);
}

vtkCellLocator2::~vtkCellLocator2()
{
    FreeSearchStructure();
    FreeCellBounds();
}

int vtkCellLocator2::GetNumberOfSlots()
{
    return cell_locator2_detail::ProcessorSlots();
}

void vtkCellLocator2::FreeSearchStructure()
{
    LeafBoxes.clear();
    LeafBoxes.shrink_to_fit();
    LeafOffsets.clear();
    LeafOffsets.shrink_to_fit();
    LeafCells.clear();
    LeafCells.shrink_to_fit();
    Occupied.clear();
}

bool vtkCellLocator2::StoreCellBounds()
{
    if (this->CellBounds || !this->DataSet)
        return false;
    const vtkIdType n = this->DataSet->GetNumberOfCells();
    if (n < 1)
        return false;
    this->CellBounds = new double[static_cast<size_t>(n)][6];
    double(*table)[6] = this->CellBounds;
    if (TriangleIds) {
        vtkSMPTools::For(0, n, [this, table](vtkIdType b, vtkIdType e) {
            for (vtkIdType c = b; c < e; ++c)
                TriangleBox(c, table[c]);
        });
    } else {
        for (vtkIdType c = 0; c < n; ++c)
            this->DataSet->GetCellBounds(c, table[c]);
    }
    return true;
}

void vtkCellLocator2::FreeCellBounds()
{
    delete[] this->CellBounds;
    this->CellBounds = nullptr;
}

void vtkCellLocator2::BuildLocator()
{
    if (!this->LazyEvaluation)
        ForceBuildLocator();
}

void vtkCellLocator2::BuildLocatorIfNeeded()
{
    if (this->LazyEvaluation && (!HasTree() || this->MTime > this->BuildTime)) {
        this->Modified();
        ForceBuildLocator();
    }
}

void vtkCellLocator2::ForceBuildLocator()
{
    if (HasTree() && this->DataSet && this->BuildTime > this->MTime && this->BuildTime > this->DataSet->GetMTime())
        return;
    if (HasTree() && this->UseExistingSearchStructure) {
        this->BuildTime.Modified();
        return;
    }
    BuildLocatorInternal();
}

void vtkCellLocator2::BuildLocatorInternal()
{
    using namespace cell_locator2_detail;
    const vtkIdType numCells = this->DataSet ? this->DataSet->GetNumberOfCells() : 0;
    if (numCells < 1 || numCells > VTK_INT_MAX) {
        vtkErrorMacro(<< "No cells to subdivide");
        return;
    }
    FreeSearchStructure();
    FreeCellBounds();
    CellHasBeenVisited.clear();

    // Triangle fast path, or the data set's own cell access (built here, before any query
    // thread can race to build it).
    TriangleIds = nullptr;
    FloatPoints = nullptr;
    DoublePoints = nullptr;
    auto *poly = vtkPolyData::SafeDownCast(this->DataSet);
    if (poly && poly->GetNumberOfPolys() == numCells && poly->GetPoints() &&
        xTriangleCells::IsTriangleArray(poly->GetPolys())) {
        vtkDataArray *data = poly->GetPoints()->GetData();
        if (auto *f = vtkFloatArray::FastDownCast(data)) {
            TriangleIds = xTriangleCells(poly->GetPolys()).Data();
            FloatPoints = f->GetPointer(0);
        } else if (auto *d = vtkDoubleArray::FastDownCast(data)) {
            TriangleIds = xTriangleCells(poly->GetPolys()).Data();
            DoublePoints = d->GetPointer(0);
        }
    }
    if (poly && poly->NeedToBuildCells())
        poly->BuildCells();
    if (!TriangleIds) {
        vtkNew<vtkGenericCell> warm;
        this->DataSet->GetCell(0, warm);
    }

    const double *b = this->DataSet->GetBounds();
    DataLength = this->DataSet->GetLength();
    for (int a = 0; a < 3; ++a) {
        Bounds[2 * a] = b[2 * a];
        Bounds[2 * a + 1] = b[2 * a + 1];
        if (Bounds[2 * a + 1] - Bounds[2 * a] <= DataLength / 1000.0) {
            Bounds[2 * a] -= DataLength / 100.0;
            Bounds[2 * a + 1] += DataLength / 100.0;
        }
        if (!(Bounds[2 * a + 1] > Bounds[2 * a])) { // a single point: give the box a size
            Bounds[2 * a] -= 0.5;
            Bounds[2 * a + 1] += 0.5;
        }
    }
    int level = this->Level;
    if (this->Automatic)
        level = static_cast<int>(
            std::ceil(std::log(static_cast<double>(numCells) / this->NumberOfCellsPerNode) / std::log(8.0)));
    level = std::min(level, this->MaxLevel);
    this->Level = level;
    const int n = level <= 0 ? 1 : (1 << level);
    NumberOfDivisions = n;
    NumberOfOctants = 0;
    for (int l = 0, p = 1; l <= std::max(level, 0); ++l, p *= 8)
        NumberOfOctants += p;
    NumberOfCells = numCells;
    CellHasBeenVisited.assign(static_cast<size_t>(GetNumberOfSlots()) * static_cast<size_t>(numCells), 0);
    for (int s = 0; s < GetNumberOfSlots(); ++s)
        Slots[static_cast<size_t>(s)].QueryNumber = 0;
    if (this->CacheCellBounds)
        StoreCellBounds();
    for (int a = 0; a < 3; ++a)
        H[a] = (Bounds[2 * a + 1] - Bounds[2 * a]) / n;

    // Leaf ranges of every cell's box, counted, then filled in id order.
    const size_t leaves = static_cast<size_t>(n) * n * n;
    LeafOffsets.assign(leaves + 1, 0);
    std::vector<int> ranges(static_cast<size_t>(6 * numCells));
    vtkSMPTools::For(0, numCells, [&](vtkIdType c0, vtkIdType c1) {
        double box[6];
        for (vtkIdType c = c0; c < c1; ++c) {
            CellBox(c, box);
            int *r = &ranges[static_cast<size_t>(6 * c)];
            for (int a = 0; a < 3; ++a) {
                const double lo = std::trunc((box[2 * a] - Bounds[2 * a] - H[a] / 100.0) / H[a]);
                const double hi = std::trunc((box[2 * a + 1] - Bounds[2 * a] + H[a] / 100.0) / H[a]);
                r[2 * a] = lo < 0.0 || !(lo == lo) ? 0 : static_cast<int>(std::min(lo, double(n)));
                r[2 * a + 1] = hi > n - 1 ? n - 1 : (hi < -1.0 || !(hi == hi) ? -1 : static_cast<int>(hi));
            }
        }
    });
    const auto leafOf = [n](int i, int j, int k) {
        return static_cast<size_t>(i) + static_cast<size_t>(n) * (j + static_cast<size_t>(n) * k);
    };
    for (vtkIdType c = 0; c < numCells; ++c) {
        const int *r = &ranges[static_cast<size_t>(6 * c)];
        for (int k = r[4]; k <= r[5]; ++k)
            for (int j = r[2]; j <= r[3]; ++j)
                for (int i = r[0]; i <= r[1]; ++i)
                    ++LeafOffsets[leafOf(i, j, k) + 1];
    }
    for (size_t l = 0; l < leaves; ++l)
        LeafOffsets[l + 1] += LeafOffsets[l];
    LeafCells.resize(static_cast<size_t>(LeafOffsets[leaves]));
    std::vector<vtkIdType> fill(LeafOffsets.begin(), LeafOffsets.end() - 1);
    for (vtkIdType c = 0; c < numCells; ++c) {
        const int *r = &ranges[static_cast<size_t>(6 * c)];
        for (int k = r[4]; k <= r[5]; ++k)
            for (int j = r[2]; j <= r[3]; ++j)
                for (int i = r[0]; i <= r[1]; ++i)
                    LeafCells[static_cast<size_t>(fill[leafOf(i, j, k)]++)] = static_cast<int>(c);
    }

    // Each leaf entry carries its cell's box in single precision, rounded outwards, so that
    // a leaf's candidates are pruned from one contiguous run of memory.
    LeafBoxes.resize(6 * LeafCells.size());
    vtkSMPTools::For(0, static_cast<vtkIdType>(LeafCells.size()), [this](vtkIdType b, vtkIdType e) {
        double box[6];
        for (vtkIdType t = b; t < e; ++t) {
            CellBox(LeafCells[static_cast<size_t>(t)], box);
            float *out = &LeafBoxes[static_cast<size_t>(6 * t)];
            for (int a = 0; a < 6; ++a) {
                float v = static_cast<float>(box[a]);
                if (a % 2 == 0 && static_cast<double>(v) > box[a])
                    v = std::nextafter(v, -std::numeric_limits<float>::infinity());
                else if (a % 2 == 1 && static_cast<double>(v) < box[a])
                    v = std::nextafter(v, std::numeric_limits<float>::infinity());
                out[a] = v;
            }
        }
    });

    // Occupancy of every octant: a leaf with cells, a parent with an occupied child.
    Occupied.assign(static_cast<size_t>(NumberOfOctants), 0);
    const size_t leafStart = static_cast<size_t>(NumberOfOctants) - leaves;
    for (size_t l = 0; l < leaves; ++l)
        Occupied[leafStart + l] = LeafOffsets[l + 1] > LeafOffsets[l] ? 1 : 0;
    size_t childStart = leafStart;
    for (int l = std::max(level, 0) - 1, m = n / 2; l >= 0; --l, m /= 2) {
        const size_t start = childStart - static_cast<size_t>(m) * m * m;
        const int cm = 2 * m;
        for (int k = 0; k < cm; ++k)
            for (int j = 0; j < cm; ++j)
                for (int i = 0; i < cm; ++i)
                    if (Occupied[childStart + i + static_cast<size_t>(cm) * (j + static_cast<size_t>(cm) * k)])
                        Occupied[start + i / 2 + static_cast<size_t>(m) * (j / 2 + static_cast<size_t>(m) * (k / 2))] =
                            1;
        childStart = start;
    }
    this->BuildTime.Modified();
}

int vtkCellLocator2::GetNumberOfBuckets()
{
    if (!HasTree()) {
        vtkWarningMacro(<< "Attempting to access Tree before Locator has been built");
        return 0;
    }
    return NumberOfOctants;
}

const int *vtkCellLocator2::GetCells(vtkIdType octant, vtkIdType &count) const
{
    count = 0;
    const vtkIdType leaves = static_cast<vtkIdType>(LeafOffsets.size()) - 1;
    const vtkIdType leafStart = NumberOfOctants - leaves;
    if (!HasTree() || octant < leafStart || octant >= NumberOfOctants)
        return nullptr;
    const vtkIdType l = octant - leafStart;
    count = LeafOffsets[static_cast<size_t>(l + 1)] - LeafOffsets[static_cast<size_t>(l)];
    return count ? LeafCells.data() + LeafOffsets[static_cast<size_t>(l)] : nullptr;
}

void vtkCellLocator2::CellBox(vtkIdType c, double box[6]) const
{
    if (this->CellBounds) {
        std::copy(this->CellBounds[c], this->CellBounds[c] + 6, box);
    } else if (TriangleIds) {
        TriangleBox(c, box);
    } else {
        this->DataSet->GetCellBounds(c, box);
    }
}

bool vtkCellLocator2::AcquireScratch(int slot, Scratch &s, std::vector<unsigned char> &privateRow,
                                     unsigned char &privateCounter)
{
    if (!HasTree())
        return false;
    if (slot >= 0 && slot < GetNumberOfSlots() &&
        !Slots[static_cast<size_t>(slot)].Busy.exchange(true, std::memory_order_acquire)) {
        s.Held = &Slots[static_cast<size_t>(slot)].Busy;
        s.Visited = CellHasBeenVisited.data() + static_cast<size_t>(slot) * static_cast<size_t>(NumberOfCells);
        s.Counter = &Slots[static_cast<size_t>(slot)].QueryNumber;
    } else {
        privateRow.assign(static_cast<size_t>(NumberOfCells), 0);
        privateCounter = 0;
        s.Visited = privateRow.data();
        s.Counter = &privateCounter;
    }
    StartQuery(s);
    return true;
}

void vtkCellLocator2::StartQuery(Scratch &s) const
{
    ++*s.Counter;
    if (*s.Counter == 0) {
        std::memset(s.Visited, 0, static_cast<size_t>(NumberOfCells));
        ++*s.Counter;
    }
    s.Mark = *s.Counter;
}

void vtkCellLocator2::BucketOf(const double x[3], int ijk[3]) const
{
    for (int a = 0; a < 3; ++a)
        ijk[a] = cell_locator2_detail::ClampIndex((x[a] - Bounds[2 * a]) / H[a], NumberOfDivisions);
}

double vtkCellLocator2::Distance2ToLeaf(const double x[3], int i, int j, int k) const
{
    const int idx[3] = {i, j, k};
    double box[6];
    for (int a = 0; a < 3; ++a) {
        const double pad = 1e-9 * (std::fabs(Bounds[2 * a]) + std::fabs(Bounds[2 * a + 1]));
        box[2 * a] = Bounds[2 * a] + idx[a] * H[a] - pad;
        box[2 * a + 1] = Bounds[2 * a] + (idx[a] + 1) * H[a] + pad;
    }
    return cell_locator2_detail::BoxDistance2(box, x);
}

void vtkCellLocator2::TriangleCorners(vtkIdType c, double v[3][3]) const
{
    for (int k = 0; k < 3; ++k) {
        const vtkIdType id = TriangleIds[3 * c + k];
        if (FloatPoints) {
            const float *p = FloatPoints + 3 * id;
            v[k][0] = p[0];
            v[k][1] = p[1];
            v[k][2] = p[2];
        } else {
            const double *p = DoublePoints + 3 * id;
            v[k][0] = p[0];
            v[k][1] = p[1];
            v[k][2] = p[2];
        }
    }
}

void vtkCellLocator2::TriangleBox(vtkIdType c, double box[6]) const
{
    double v[3][3];
    TriangleCorners(c, v);
    for (int a = 0; a < 3; ++a) {
        box[2 * a] = std::min({v[0][a], v[1][a], v[2][a]});
        box[2 * a + 1] = std::max({v[0][a], v[1][a], v[2][a]});
    }
}

double vtkCellLocator2::TriangleDistance2(vtkIdType c, const double x[3], double closest[3]) const
{
    double v[3][3];
    TriangleCorners(c, v);
    return cell_locator2_detail::ClosestPointOnTriangle(x, v[0], v[1], v[2], closest);
}

// Scans leaf shells around x; the nearest cell with squared distance strictly below
// limit2. Answers the cell id (-1 when none), best its squared distance.
vtkIdType vtkCellLocator2::Nearest(const double x[3], double limit2, Scratch &s, vtkGenericCell *cell,
                                   double closest[3], int &subId, double &best) const
{
    const int n = NumberOfDivisions;
    int ijk[3];
    BucketOf(x, ijk);
    const int maxR = std::max({ijk[0], n - 1 - ijk[0], ijk[1], n - 1 - ijk[1], ijk[2], n - 1 - ijk[2]});
    const double hMin = std::min({H[0], H[1], H[2]});
    best = limit2;
    vtkIdType found = -1;
    double tmp[3], pcoords[3];
    std::vector<double> weights;
    auto scanLeaf = [&](int i, int j, int k, bool prune) {
        const size_t l = static_cast<size_t>(i) + static_cast<size_t>(n) * (j + static_cast<size_t>(n) * k);
        const vtkIdType b = LeafOffsets[l], e = LeafOffsets[l + 1];
        if (b == e || (prune && Distance2ToLeaf(x, i, j, k) >= best))
            return;
        for (vtkIdType t = b; t < e; ++t) {
            const float *box = &LeafBoxes[static_cast<size_t>(6 * t)];
            double bd2 = 0.0;
            for (int a = 0; a < 3; ++a) {
                const double lo = box[2 * a], hi = box[2 * a + 1];
                const double v = x[a] < lo ? lo - x[a] : (x[a] > hi ? x[a] - hi : 0.0);
                bd2 += v * v;
            }
            if (bd2 >= best)
                continue;
            const vtkIdType c = LeafCells[static_cast<size_t>(t)];
            if (s.Seen(c))
                continue;
            double d2;
            int sub = 0;
            if (TriangleIds) {
                d2 = TriangleDistance2(c, x, tmp);
            } else {
                this->DataSet->GetCell(c, cell);
                weights.resize(static_cast<size_t>(std::max<vtkIdType>(6, 2 * cell->GetNumberOfPoints())));
                if (cell->EvaluatePosition(x, tmp, sub, pcoords, d2, weights.data()) == -1)
                    continue;
            }
            if (d2 < best) {
                best = d2;
                found = c;
                subId = sub;
                std::copy(tmp, tmp + 3, closest);
            }
        }
    };
    auto scanRing = [&](int r) {
        const int k0 = std::max(ijk[2] - r, 0), k1 = std::min(ijk[2] + r, n - 1);
        const int j0 = std::max(ijk[1] - r, 0), j1 = std::min(ijk[1] + r, n - 1);
        const int i0 = std::max(ijk[0] - r, 0), i1 = std::min(ijk[0] + r, n - 1);
        for (int k = k0; k <= k1; ++k) {
            const bool sk = k == ijk[2] - r || k == ijk[2] + r;
            for (int j = j0; j <= j1; ++j) {
                if (sk || j == ijk[1] - r || j == ijk[1] + r || r == 0) {
                    for (int i = i0; i <= i1; ++i)
                        scanLeaf(i, j, k, r > 0);
                } else {
                    if (ijk[0] - r >= 0)
                        scanLeaf(ijk[0] - r, j, k, true);
                    if (ijk[0] + r < n)
                        scanLeaf(ijk[0] + r, j, k, true);
                }
            }
        }
    };
    // Near the cells the two innermost rings settle the answer. Farther away the rings
    // would grow with the cube of the distance: the rest of the search runs best-first down
    // the occupied octants instead, nearest box first, until no octant can hold anything
    // nearer than the best so far (cells already measured are passed over by their marks).
    const int nearRings = std::min(1, maxR);
    for (int r = 0; r <= nearRings; ++r)
        scanRing(r);
    const double lb = (nearRings + 1 - 1.01) * hMin;
    if (nearRings == maxR || lb * lb >= best)
        return found;
    const int levels = std::max(this->Level, 0);
    if (levels > 12) { // deeper than any automatic tree: keep to the rings
        for (int r = nearRings + 1; r <= maxR; ++r) {
            const double ring = (r - 1.01) * hMin;
            if (ring * ring >= best)
                break;
            scanRing(r);
        }
        return found;
    }
    size_t start[16] = {0};
    for (int l = 0; l < levels; ++l)
        start[l + 1] = start[l] + (size_t(1) << (3 * l));
    struct Octant {
        double D2;
        int Level, I, J, K;
        bool operator<(const Octant &o) const { return D2 > o.D2; } // a min-heap
    };
    thread_local std::vector<Octant> heap;
    heap.clear();
    auto octantDistance2 = [&](int level, int i, int j, int k) {
        const int m = 1 << level, idx[3] = {i, j, k};
        double d2 = 0.0;
        for (int a = 0; a < 3; ++a) {
            const double size = (Bounds[2 * a + 1] - Bounds[2 * a]) / m;
            const double pad = 1e-9 * (std::fabs(Bounds[2 * a]) + std::fabs(Bounds[2 * a + 1]));
            const double lo = Bounds[2 * a] + idx[a] * size - pad, hi = lo + size + 2 * pad;
            const double v = x[a] < lo ? lo - x[a] : (x[a] > hi ? x[a] - hi : 0.0);
            d2 += v * v;
        }
        return d2;
    };
    if (Occupied[0])
        heap.push_back({octantDistance2(0, 0, 0, 0), 0, 0, 0, 0});
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end());
        const Octant o = heap.back();
        heap.pop_back();
        if (o.D2 >= best)
            break;
        if (o.Level == levels) {
            scanLeaf(o.I, o.J, o.K, true);
            continue;
        }
        const int cl = o.Level + 1, cm = 1 << cl;
        for (int c = 0; c < 8; ++c) {
            const int ci = 2 * o.I + (c & 1), cj = 2 * o.J + ((c >> 1) & 1), ck = 2 * o.K + (c >> 2);
            if (!Occupied[start[cl] + ci + static_cast<size_t>(cm) * (cj + static_cast<size_t>(cm) * ck)])
                continue;
            const double d2 = octantDistance2(cl, ci, cj, ck);
            if (d2 < best) {
                heap.push_back({d2, cl, ci, cj, ck});
                std::push_heap(heap.begin(), heap.end());
            }
        }
    }
    return found;
}

void vtkCellLocator2::CopyCellOut(vtkIdType c, vtkCell *cell) const
{
    if (!cell)
        return;
    if (auto *generic = vtkGenericCell::SafeDownCast(cell)) {
        this->DataSet->GetCell(c, generic);
        return;
    }
    if (!TriangleIds) {
        return;
    }
    cell->PointIds->SetNumberOfIds(3);
    cell->Points->SetNumberOfPoints(3);
    double v[3][3];
    TriangleCorners(c, v);
    for (int k = 0; k < 3; ++k) {
        cell->PointIds->SetId(k, TriangleIds[3 * c + k]);
        cell->Points->SetPoint(k, v[k]);
    }
    cell->Points->Modified();
    cell->Modified();
}

void vtkCellLocator2::FindClosestPoint(const double x[3], double closestPoint[3], vtkGenericCell *cell,
                                       vtkIdType &cellId, int &subId, double &dist2, int slot)
{
    if (!this->CellBounds)
        return;
    Scratch s;
    std::vector<unsigned char> privateRow;
    unsigned char privateCounter = 0;
    if (!AcquireScratch(slot, s, privateRow, privateCounter))
        return;
    vtkSmartPointer<vtkGenericCell> own;
    if (!TriangleIds && !cell) {
        own = vtkSmartPointer<vtkGenericCell>::New();
        cell = own;
    }
    dist2 = -1.0;
    double closest[3], best = 0.0;
    int sub = 0;
    const vtkIdType c = Nearest(x, 1e299, s, cell, closest, sub, best);
    if (c < 0)
        return;
    dist2 = best;
    cellId = c;
    subId = sub;
    std::copy(closest, closest + 3, closestPoint);
    if (cell && cell != own.Get())
        this->DataSet->GetCell(c, cell);
}

vtkIdType vtkCellLocator2::FindClosestPointWithinRadius(const double x[3], double radius, double closestPoint[3],
                                                        vtkCell *cell, vtkIdType &cellId, int &subId, double &dist2,
                                                        int &inside, int slot)
{
    if (!this->CellBounds)
        return -1;
    Scratch s;
    std::vector<unsigned char> privateRow;
    unsigned char privateCounter = 0;
    if (!AcquireScratch(slot, s, privateRow, privateCounter))
        return -1;
    inside = 0;
    dist2 = -1.0;
    const double r2 = radius * radius;
    double limit = std::nextafter(r2, 1e300);
    const double m = std::sqrt(cell_locator2_detail::BoxDistance2(Bounds, x)) + DataLength;
    limit = std::min(limit, std::nextafter(m * m, 1e300));
    vtkSmartPointer<vtkGenericCell> scratchCell;
    if (!TriangleIds)
        scratchCell = vtkSmartPointer<vtkGenericCell>::New();
    double closest[3], best = 0.0;
    int sub = 0;
    const vtkIdType c = Nearest(x, limit, s, scratchCell, closest, sub, best);
    if (c < 0 || best > r2)
        return 0;
    inside = 1;
    dist2 = best;
    cellId = c;
    std::copy(closest, closest + 3, closestPoint);
    CopyCellOut(c, cell);
    return 1;
}

// Visits the leaves met by the segment p1-p2 in order along it: visit(i, j, k, tEnter,
// tExit) returns true to stop the walk.
template <typename Visit> void vtkCellLocator2::WalkLeaves(const double p1[3], const double p2[3], Visit &&visit) const
{
    double t0, t1;
    if (!cell_locator2_detail::ClipSegmentToBox(p1, p2, Bounds, t0, t1))
        return;
    const int n = NumberOfDivisions;
    const double d[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    int ijk[3], step[3];
    double tMax[3], tDelta[3];
    for (int a = 0; a < 3; ++a) {
        const double start = p1[a] + t0 * d[a];
        ijk[a] = cell_locator2_detail::ClampIndex((start - Bounds[2 * a]) / H[a], n);
        if (d[a] > 0.0) {
            step[a] = 1;
            tMax[a] = (Bounds[2 * a] + (ijk[a] + 1) * H[a] - p1[a]) / d[a];
            tDelta[a] = H[a] / d[a];
        } else if (d[a] < 0.0) {
            step[a] = -1;
            tMax[a] = (Bounds[2 * a] + ijk[a] * H[a] - p1[a]) / d[a];
            tDelta[a] = -H[a] / d[a];
        } else {
            step[a] = 0;
            tMax[a] = 1e300;
            tDelta[a] = 1e300;
        }
    }
    double tEnter = t0;
    while (true) {
        const int a = tMax[0] <= tMax[1] ? (tMax[0] <= tMax[2] ? 0 : 2) : (tMax[1] <= tMax[2] ? 1 : 2);
        const double tExit = std::min(tMax[a], t1);
        if (visit(ijk[0], ijk[1], ijk[2], tEnter, tExit))
            return;
        if (tMax[a] > t1)
            return;
        ijk[a] += step[a];
        if (ijk[a] < 0 || ijk[a] >= n)
            return;
        tEnter = tMax[a];
        tMax[a] += tDelta[a];
    }
}

bool vtkCellLocator2::SegmentHitsCell(vtkIdType c, const double p1[3], const double p2[3], double tol, double &t,
                                      double pcoords[3], vtkGenericCell *cell) const
{
    if (TriangleIds)
        return SegmentHitsTriangle(c, p1, p2, tol, t, pcoords);
    this->DataSet->GetCell(c, cell);
    double x[3];
    int subId = 0;
    return cell->IntersectWithLine(p1, p2, tol, t, x, pcoords, subId) != 0 && t >= 0.0 && t <= 1.0;
}

bool vtkCellLocator2::SegmentHitsTriangle(vtkIdType c, const double p1[3], const double p2[3], double tol, double &t,
                                          double pcoords[3]) const
{
    double v[3][3];
    TriangleCorners(c, v);
    const double dir[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    const double e1[3] = {v[1][0] - v[0][0], v[1][1] - v[0][1], v[1][2] - v[0][2]};
    const double e2[3] = {v[2][0] - v[0][0], v[2][1] - v[0][1], v[2][2] - v[0][2]};
    const double h[3] = {dir[1] * e2[2] - dir[2] * e2[1], dir[2] * e2[0] - dir[0] * e2[2],
                         dir[0] * e2[1] - dir[1] * e2[0]};
    const double det = e1[0] * h[0] + e1[1] * h[1] + e1[2] * h[2];
    if (!(std::fabs(det) > 0.0))
        return false;
    const double inv = 1.0 / det;
    const double s[3] = {p1[0] - v[0][0], p1[1] - v[0][1], p1[2] - v[0][2]};
    const double u = inv * (s[0] * h[0] + s[1] * h[1] + s[2] * h[2]);
    const double q[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2], s[0] * e1[1] - s[1] * e1[0]};
    const double w = inv * (dir[0] * q[0] + dir[1] * q[1] + dir[2] * q[2]);
    // The tolerance is a length: turned into a parametric margin by the longest edge.
    const double edge = std::sqrt(
        std::max(e1[0] * e1[0] + e1[1] * e1[1] + e1[2] * e1[2], e2[0] * e2[0] + e2[1] * e2[1] + e2[2] * e2[2]));
    const double eps = edge > 0.0 ? std::max(tol, 0.0) / edge : 0.0;
    if (u < -eps || w < -eps || u + w > 1.0 + eps)
        return false;
    t = inv * (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]);
    if (t < 0.0 || t > 1.0)
        return false;
    pcoords[0] = u;
    pcoords[1] = w;
    pcoords[2] = 0.0;
    return true;
}

int vtkCellLocator2::IntersectWithLine(const double p1[3], const double p2[3], double tol, double &t, double x[3],
                                       double pcoords[3], int &subId, vtkIdType &cellId, vtkCell *cell, int slot)
{
    if (!this->CellBounds)
        return 0;
    Scratch s;
    std::vector<unsigned char> privateRow;
    unsigned char privateCounter = 0;
    if (!AcquireScratch(slot, s, privateRow, privateCounter))
        return 0;
    vtkSmartPointer<vtkGenericCell> scratchCell;
    if (!TriangleIds)
        scratchCell = vtkSmartPointer<vtkGenericCell>::New();
    const double d[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    vtkIdType hit = -1;
    double bestT = 0.0, bestP[3] = {0, 0, 0};
    WalkLeaves(p1, p2, [&](int i, int j, int k, double, double) {
        const int n = NumberOfDivisions;
        const size_t l = static_cast<size_t>(i) + static_cast<size_t>(n) * (j + static_cast<size_t>(n) * k);
        const int idx[3] = {i, j, k};
        double leaf[6];
        for (int a = 0; a < 3; ++a) {
            leaf[2 * a] = Bounds[2 * a] + idx[a] * H[a] - tol - 1e-9 * H[a];
            leaf[2 * a + 1] = Bounds[2 * a] + (idx[a] + 1) * H[a] + tol + 1e-9 * H[a];
        }
        for (vtkIdType e = LeafOffsets[l]; e < LeafOffsets[l + 1]; ++e) {
            const vtkIdType c = LeafCells[static_cast<size_t>(e)];
            if (s.Seen(c))
                continue;
            double ta, tb, tc, pc[3];
            if (!cell_locator2_detail::ClipSegmentToBox(p1, p2, this->CellBounds[c], ta, tb) ||
                !SegmentHitsCell(c, p1, p2, tol, tc, pc, scratchCell))
                continue;
            const double hx[3] = {p1[0] + tc * d[0], p1[1] + tc * d[1], p1[2] + tc * d[2]};
            if (cell_locator2_detail::BoxDistance2(leaf, hx) > 0.0) {
                s.Visited[c] = 0; // the hit lies in a later leaf: test the cell there again
                continue;
            }
            if (tc > 0.01 && tc < 0.99 && (hit < 0 || tc < bestT)) {
                hit = c;
                bestT = tc;
                std::copy(pc, pc + 3, bestP);
            }
        }
        return hit >= 0;
    });
    if (hit < 0)
        return 0;
    t = bestT;
    for (int a = 0; a < 3; ++a)
        x[a] = p1[a] + bestT * d[a];
    std::copy(bestP, bestP + 3, pcoords);
    subId = 0;
    cellId = hit;
    CopyCellOut(hit, cell);
    return 1;
}

int vtkCellLocator2::IntersectWithSegment(const double a0[3], const double a1[3], double tol, double &t, double x[3],
                                          vtkIdType &cellId, vtkIdType ignoreCell, int slot)
{
    if (!this->CellBounds)
        return 0;
    Scratch s;
    std::vector<unsigned char> privateRow;
    unsigned char privateCounter = 0;
    if (!AcquireScratch(slot, s, privateRow, privateCounter))
        return 0;
    vtkSmartPointer<vtkGenericCell> scratchCell;
    if (!TriangleIds)
        scratchCell = vtkSmartPointer<vtkGenericCell>::New();
    const double d[3] = {a1[0] - a0[0], a1[1] - a0[1], a1[2] - a0[2]};
    vtkIdType hit = -1;
    double bestT = 0.0;
    WalkLeaves(a0, a1, [&](int i, int j, int k, double, double tExit) {
        const int n = NumberOfDivisions;
        const size_t l = static_cast<size_t>(i) + static_cast<size_t>(n) * (j + static_cast<size_t>(n) * k);
        for (vtkIdType e = LeafOffsets[l]; e < LeafOffsets[l + 1]; ++e) {
            const vtkIdType c = LeafCells[static_cast<size_t>(e)];
            if (c == ignoreCell || s.Seen(c))
                continue;
            double ta, tb, tc, pc[3];
            if (!cell_locator2_detail::ClipSegmentToBox(a0, a1, this->CellBounds[c], ta, tb) ||
                !SegmentHitsCell(c, a0, a1, tol, tc, pc, scratchCell))
                continue;
            if (hit < 0 || tc < bestT) {
                hit = c;
                bestT = tc;
            }
        }
        // Every cell met so far has been tested: a hit before this leaf's exit is final.
        const double margin = 1e-9 + tol;
        return hit >= 0 && bestT <= tExit + margin;
    });
    if (hit < 0)
        return 0;
    t = bestT;
    for (int a = 0; a < 3; ++a)
        x[a] = a0[a] + bestT * d[a];
    cellId = hit;
    return 1;
}

void vtkCellLocator2::FindCellsAlongLine(const double p1[3], const double p2[3], double, vtkIdList *cells, int slot)
{
    if (!cells || !this->CellBounds)
        return;
    BuildLocatorIfNeeded();
    Scratch s;
    std::vector<unsigned char> privateRow;
    unsigned char privateCounter = 0;
    if (!AcquireScratch(slot, s, privateRow, privateCounter))
        return;
    cells->Reset();
    WalkLeaves(p1, p2, [&](int i, int j, int k, double, double) {
        const int n = NumberOfDivisions;
        const size_t l = static_cast<size_t>(i) + static_cast<size_t>(n) * (j + static_cast<size_t>(n) * k);
        for (vtkIdType e = LeafOffsets[l]; e < LeafOffsets[l + 1]; ++e) {
            const vtkIdType c = LeafCells[static_cast<size_t>(e)];
            if (s.Seen(c))
                continue;
            double box[6], ta, tb;
            CellBox(c, box);
            if (cell_locator2_detail::ClipSegmentToBox(p1, p2, box, ta, tb))
                cells->InsertNextId(c);
        }
        return false;
    });
}

void vtkCellLocator2::FindCellsWithinBounds(double *bbox, vtkIdList *cells)
{
    BuildLocatorIfNeeded();
    if (!cells)
        return;
    cells->Reset();
    if (!HasTree())
        return;
    const double lo[3] = {bbox[0], bbox[2], bbox[4]}, hi[3] = {bbox[1], bbox[3], bbox[5]};
    int a0[3], a1[3];
    BucketOf(lo, a0);
    BucketOf(hi, a1);
    std::vector<unsigned char> seen(static_cast<size_t>(NumberOfCells), 0);
    const int n = NumberOfDivisions;
    for (int k = a0[2]; k <= a1[2]; ++k)
        for (int j = a0[1]; j <= a1[1]; ++j)
            for (int i = a0[0]; i <= a1[0]; ++i) {
                const size_t l = static_cast<size_t>(i) + static_cast<size_t>(n) * (j + static_cast<size_t>(n) * k);
                for (vtkIdType e = LeafOffsets[l]; e < LeafOffsets[l + 1]; ++e) {
                    const int c = LeafCells[static_cast<size_t>(e)];
                    if (!seen[static_cast<size_t>(c)]) {
                        seen[static_cast<size_t>(c)] = 1;
                        cells->InsertNextId(c);
                    }
                }
            }
}

vtkIdType vtkCellLocator2::FindCell(double x[3], double, vtkGenericCell *cell, double pcoords[3], double *weights)
{
    BuildLocatorIfNeeded();
    if (!HasTree() || !cell)
        return -1;
    int ijk[3];
    BucketOf(x, ijk);
    const int n = NumberOfDivisions;
    const size_t l = static_cast<size_t>(ijk[0]) + static_cast<size_t>(n) * (ijk[1] + static_cast<size_t>(n) * ijk[2]);
    for (vtkIdType e = LeafOffsets[l]; e < LeafOffsets[l + 1]; ++e) {
        const int c = LeafCells[static_cast<size_t>(e)];
        double box[6];
        CellBox(c, box);
        if (cell_locator2_detail::BoxDistance2(box, x) > 0.0)
            continue;
        this->DataSet->GetCell(c, cell);
        double closest[3], d2;
        int sub;
        if (cell->EvaluatePosition(x, closest, sub, pcoords, d2, weights) == 1)
            return c;
    }
    return -1;
}

void vtkCellLocator2::GenerateRepresentation(int level, vtkPolyData *pd)
{
    BuildLocatorIfNeeded();
    if (!HasTree()) {
        vtkErrorMacro(<< "No tree to generate representation from");
        return;
    }
    if (!pd)
        return;
    const int treeLevel = std::max(this->Level, 0);
    if (level < 0 || level > treeLevel)
        level = treeLevel;
    const int m = 1 << level;
    size_t start = 0;
    for (int l = 0, p = 1; l < level; ++l, p *= 8)
        start += static_cast<size_t>(p);
    const double h[3] = {(Bounds[1] - Bounds[0]) / m, (Bounds[3] - Bounds[2]) / m, (Bounds[5] - Bounds[4]) / m};
    vtkNew<vtkPoints> pts;
    pts->Allocate(5000);
    vtkNew<vtkCellArray> polys;
    polys->AllocateEstimate(2500, 4);
    auto occupied = [&](int i, int j, int k) {
        return Occupied[start + static_cast<size_t>(i) + static_cast<size_t>(m) * (j + static_cast<size_t>(m) * k)] !=
               0;
    };
    auto face = [&](int axis, int i, int j, int k) {
        const double c[3] = {Bounds[0] + i * h[0], Bounds[2] + j * h[1], Bounds[4] + k * h[2]};
        const int u = axis == 0 ? 1 : 0, v = axis == 2 ? 1 : 2;
        vtkIdType ids[4];
        double q[3];
        std::copy(c, c + 3, q);
        ids[0] = pts->InsertNextPoint(q);
        q[u] += h[u];
        ids[1] = pts->InsertNextPoint(q);
        q[v] += h[v];
        ids[2] = pts->InsertNextPoint(q);
        q[u] -= h[u];
        ids[3] = pts->InsertNextPoint(q);
        polys->InsertNextCell(4, ids);
    };
    for (int k = 0; k < m; ++k)
        for (int j = 0; j < m; ++j)
            for (int i = 0; i < m; ++i) {
                const bool occ = occupied(i, j, k);
                const int idx[3] = {i, j, k};
                for (int a = 0; a < 3; ++a) {
                    int nb[3] = {i, j, k};
                    --nb[a];
                    if (idx[a] == 0) {
                        if (occ)
                            face(a, i, j, k);
                    } else if (occ != occupied(nb[0], nb[1], nb[2])) {
                        face(a, i, j, k);
                    }
                    if (idx[a] == m - 1 && occ) {
                        int up[3] = {i, j, k};
                        ++up[a];
                        face(a, up[0], up[1], up[2]);
                    }
                }
            }
    pd->SetPoints(pts);
    pd->SetPolys(polys);
    pd->Squeeze();
}

void vtkCellLocator2::PrintSelf(ostream &os, vtkIndent indent)
{
    this->Superclass::PrintSelf(os, indent);
}
