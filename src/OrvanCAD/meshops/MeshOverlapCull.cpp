#include "OrvanCAD/meshops/MeshOverlapCull.h"

#include "OrvanCAD/mesh/xPolyData.h"

#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Few enough cells that the two byte grids stay small, enough that a grid cell holds a
// handful of triangles of a dense mesh.
constexpr vtkIdType MaxCells = vtkIdType(1) << 21;

struct Box
{
    double lo[3], hi[3];
};

struct TriangleMesh
{
    const float *points = nullptr;
    xTriangleCells triangles;
};

bool ViewOf(vtkPolyData *mesh, TriangleMesh &view)
{
    view.points = xPolyData::GetPointsPointer(mesh);
    if (!view.points || !mesh->GetPolys())
        return false;
    view.triangles = xTriangleCells(mesh->GetPolys());
    if (!view.triangles.IsValid())
        return false;
    const vtkIdType numberOfPoints = mesh->GetNumberOfPoints();
    const vtkIdType *ids = view.triangles.Data();
    const vtkIdType n = 3 * view.triangles.GetNumberOfTriangles();
    for (vtkIdType i = 0; i < n; ++i)
        if (ids[i] < 0 || ids[i] >= numberOfPoints)
            return false;
    return true;
}

Box TriangleBox(const TriangleMesh &mesh, vtkIdType t, double margin)
{
    Box box;
    const vtkIdType *ids = mesh.triangles[t];
    for (int a = 0; a < 3; ++a) {
        const float *p = mesh.points + 3 * ids[0];
        box.lo[a] = box.hi[a] = p[a];
    }
    for (int k = 1; k < 3; ++k) {
        const float *p = mesh.points + 3 * ids[k];
        for (int a = 0; a < 3; ++a) {
            box.lo[a] = std::min<double>(box.lo[a], p[a]);
            box.hi[a] = std::max<double>(box.hi[a], p[a]);
        }
    }
    for (int a = 0; a < 3; ++a) {
        box.lo[a] -= margin;
        box.hi[a] += margin;
    }
    return box;
}

// Bounds of the points the triangles use; lo > hi when there is no triangle.
Box TrianglesBounds(const TriangleMesh &mesh)
{
    Box box{{1, 1, 1}, {-1, -1, -1}};
    const vtkIdType n = mesh.triangles.GetNumberOfTriangles();
    if (n == 0)
        return box;
    box = TriangleBox(mesh, 0, 0.0);
    for (vtkIdType t = 1; t < n; ++t) {
        const Box b = TriangleBox(mesh, t, 0.0);
        for (int a = 0; a < 3; ++a) {
            box.lo[a] = std::min(box.lo[a], b.lo[a]);
            box.hi[a] = std::max(box.hi[a], b.hi[a]);
        }
    }
    return box;
}

// A uniform grid of byte flags over a region. Cell ranges come from one clamped, monotone
// mapping of coordinates, so two boxes that share a point share a cell.
class FlagGrid
{
public:
    FlagGrid(const Box &region, vtkIdType targetCells) : Region(region)
    {
        double extent[3], largest = 0.0;
        for (int a = 0; a < 3; ++a) {
            extent[a] = region.hi[a] - region.lo[a];
            largest = std::max(largest, extent[a]);
        }
        // A flat axis counts as a thousandth of the largest so that the cell size stays
        // finite; it then gets one or two layers of cells.
        double volume = 1.0;
        for (double e : extent)
            volume *= std::max(e, largest * 1e-3);
        const double size = std::cbrt(volume / static_cast<double>(std::max<vtkIdType>(1, targetCells)));
        for (int a = 0; a < 3; ++a) {
            const double cells = size > 0.0 ? std::floor(extent[a] / size) + 1.0 : 1.0;
            Dims[a] = static_cast<int>(std::clamp(cells, 1.0, 1024.0));
            Scale[a] = extent[a] > 0.0 ? Dims[a] / extent[a] : 0.0;
        }
        Flags.assign(static_cast<size_t>(Dims[0]) * Dims[1] * Dims[2], 0);
    }

    // The cells a box meets; false when it misses the region.
    bool Range(const Box &box, int lo[3], int hi[3]) const
    {
        for (int a = 0; a < 3; ++a) {
            if (box.hi[a] < Region.lo[a] || box.lo[a] > Region.hi[a])
                return false;
            lo[a] = Cell(box.lo[a], a);
            hi[a] = Cell(box.hi[a], a);
        }
        return true;
    }

    // Visits the cells of a range until the visitor returns true; says whether it did.
    template <class Visit> bool Until(const int lo[3], const int hi[3], Visit visit)
    {
        for (int z = lo[2]; z <= hi[2]; ++z)
            for (int y = lo[1]; y <= hi[1]; ++y) {
                uint8_t *row = Flags.data() + (static_cast<size_t>(z) * Dims[1] + y) * Dims[0];
                for (int x = lo[0]; x <= hi[0]; ++x)
                    if (visit(row[x]))
                        return true;
            }
        return false;
    }

private:
    int Cell(double v, int a) const
    {
        const double c = std::clamp((v - Region.lo[a]) * Scale[a], 0.0, static_cast<double>(Dims[a] - 1));
        return static_cast<int>(c);
    }

    Box Region;
    int Dims[3] = {1, 1, 1};
    double Scale[3] = {0, 0, 0};
    std::vector<uint8_t> Flags;
};

constexpr uint8_t SecondMeets = 1, FirstKept = 2;

// Marks each triangle whose grown box meets a cell flagged with `need`, then flags the
// cells of each kept triangle with `set` (nothing when set is 0); need 0 keeps every
// triangle in the region.
std::vector<char> Sweep(const TriangleMesh &mesh, FlagGrid &grid, double margin, uint8_t need, uint8_t set,
                        vtkIdType &kept)
{
    const vtkIdType n = mesh.triangles.GetNumberOfTriangles();
    std::vector<char> keep(static_cast<size_t>(n), 0);
    kept = 0;
    int lo[3], hi[3];
    for (vtkIdType t = 0; t < n; ++t) {
        if (!grid.Range(TriangleBox(mesh, t, margin), lo, hi))
            continue;
        if (need && !grid.Until(lo, hi, [need](uint8_t &f) { return (f & need) != 0; }))
            continue;
        keep[static_cast<size_t>(t)] = 1;
        ++kept;
        if (set)
            grid.Until(lo, hi, [set](uint8_t &f) {
                f |= set;
                return false;
            });
    }
    return keep;
}

// The kept triangles in order, with their own points in order of first use.
void CopyKept(const TriangleMesh &mesh, vtkIdType numberOfPoints, const std::vector<char> &keep, vtkIdType kept,
              vtkPolyData *output)
{
    std::vector<vtkIdType> newId(static_cast<size_t>(numberOfPoints), -1);
    std::vector<float> coords;
    auto cells = xNewTriangleCellArray(kept);
    xTriangleCells out(cells);
    vtkIdType next = 0;
    for (vtkIdType t = 0; t < mesh.triangles.GetNumberOfTriangles(); ++t) {
        if (!keep[static_cast<size_t>(t)])
            continue;
        vtkIdType *dst = out[next++];
        for (int k = 0; k < 3; ++k) {
            const vtkIdType id = mesh.triangles[t][k];
            vtkIdType &mapped = newId[static_cast<size_t>(id)];
            if (mapped < 0) {
                mapped = static_cast<vtkIdType>(coords.size() / 3);
                coords.insert(coords.end(), mesh.points + 3 * id, mesh.points + 3 * id + 3);
            }
            dst[k] = mapped;
        }
    }
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(static_cast<vtkIdType>(coords.size() / 3));
    if (!coords.empty())
        std::copy(coords.begin(), coords.end(), static_cast<float *>(points->GetVoidPointer(0)));
    xPolyData::ResetToEmptyMesh(output);
    output->SetPoints(points);
    output->SetPolys(cells);
}

} // namespace

bool CullToTouchingTriangles(vtkPolyData *first, vtkPolyData *second, vtkPolyData *firstNear,
                             vtkPolyData *secondNear)
{
    if (!first || !second || !firstNear || !secondNear)
        return false;
    TriangleMesh a, b;
    if (!ViewOf(first, a) || !ViewOf(second, b))
        return false;
    const Box boundsA = TrianglesBounds(a), boundsB = TrianglesBounds(b);
    // The margin keeps pairs that only touch within a rounding of their coordinates.
    double diagonal = 0.0;
    for (int k = 0; k < 3; ++k) {
        const double e = std::max(boundsA.hi[k], boundsB.hi[k]) - std::min(boundsA.lo[k], boundsB.lo[k]);
        diagonal += e * e;
    }
    const double margin = std::max(1e-5, 1e-6 * std::sqrt(diagonal));
    Box region;
    bool overlap = a.triangles.GetNumberOfTriangles() > 0 && b.triangles.GetNumberOfTriangles() > 0;
    for (int k = 0; k < 3 && overlap; ++k) {
        region.lo[k] = std::max(boundsA.lo[k], boundsB.lo[k]) - margin;
        region.hi[k] = std::min(boundsA.hi[k], boundsB.hi[k]) + margin;
        overlap = region.lo[k] <= region.hi[k];
    }
    if (!overlap) {
        xPolyData::ResetToEmptyMesh(firstNear);
        xPolyData::ResetToEmptyMesh(secondNear);
        return true;
    }
    const vtkIdType triangles = a.triangles.GetNumberOfTriangles() + b.triangles.GetNumberOfTriangles();
    FlagGrid grid(region, std::min(triangles, MaxCells));
    vtkIdType keptA = 0, keptB = 0;
    Sweep(b, grid, margin, 0, SecondMeets, keptB);
    const std::vector<char> keepA = Sweep(a, grid, margin, SecondMeets, FirstKept, keptA);
    const std::vector<char> keepB = Sweep(b, grid, margin, FirstKept, 0, keptB);
    CopyKept(a, first->GetNumberOfPoints(), keepA, keptA, firstNear);
    CopyKept(b, second->GetNumberOfPoints(), keepB, keptB, secondNear);
    return true;
}
