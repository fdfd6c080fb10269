#include "OrvanCAD/vtk/OrvanSphereTree.h"

#include "OrvanCAD/vtk/xCellArrayView.h"

#include <vtkCellArray.h>
#include <vtkDataSet.h>
#include <vtkFloatArray.h>
#include <vtkObjectFactory.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPThreadLocal.h>
#include <vtkSMPTools.h>
#include <vtkSphere.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvan {

vtkUnstructuredHierarchy::vtkUnstructuredHierarchy(vtkIdType numCells, const int dims[3], const double bounds[6],
                                                   const double spacing[3])
    : NumCells(numCells)
{
    std::copy(dims, dims + 3, Dims);
    std::copy(bounds, bounds + 6, Bounds);
    std::copy(spacing, spacing + 3, Spacing);
    GridSize = static_cast<vtkIdType>(Dims[0]) * Dims[1] * Dims[2];
    NumSpheres.assign(static_cast<size_t>(GridSize), 0);
    Offsets.assign(static_cast<size_t>(GridSize) + 1, 0);
    CellLoc.resize(static_cast<size_t>(numCells));
    CellMap.resize(static_cast<size_t>(numCells));
    GridSpheres.assign(static_cast<size_t>(4 * GridSize), 0.0);
}

namespace sphere_tree_detail {

// Running radius mean and sphere bounds of one worker.
struct SphereAccumulator {
    bool Used = false;
    vtkIdType Count = 0;
    double Mean = 0.0;
    double Min[3] = {1e299, 1e299, 1e299};
    double Max[3] = {-1e299, -1e299, -1e299};
};

// Circumsphere of an axis-aligned box.
inline void BoxSphere(const double lo[3], const double hi[3], double *s)
{
    double r2 = 0.0;
    for (int a = 0; a < 3; ++a) {
        s[a] = 0.5 * (lo[a] + hi[a]);
        const double d = hi[a] - s[a];
        r2 += d * d;
    }
    s[3] = std::sqrt(r2);
}

} // namespace sphere_tree_detail

using namespace sphere_tree_detail;

vtkStandardNewMacro(vtkSphereTree);

vtkSphereTree::vtkSphereTree() = default;

vtkSphereTree::~vtkSphereTree()
{
    SetDataSet(nullptr);
}

void vtkSphereTree::SetDataSet(vtkDataSet *dataSet)
{
    if (DataSet == dataSet)
        return;
    if (dataSet)
        dataSet->Register(this);
    if (DataSet)
        DataSet->UnRegister(this);
    DataSet = dataSet;
    this->Modified();
}

void vtkSphereTree::Build(vtkDataSet *input)
{
    SetDataSet(input);
    if (!DataSet)
        return;
    if (Tree && Hierarchy && BuildTime > this->GetMTime() && BuildTime > DataSet->GetMTime())
        return;
    TreeType = 0;
    // Settings unchanged since the last build: the spheres stay (a mesh changed in place
    // is not re-read; its users drop the tree).
    if (!(Tree && BuildTime > this->GetMTime())) {
        Spheres = nullptr;
        Tree = nullptr;
        Selected.clear();
        const vtkIdType n = DataSet->GetNumberOfCells();
        Spheres = vtkSmartPointer<vtkDoubleArray>::New();
        Spheres->SetNumberOfComponents(4);
        Spheres->SetNumberOfTuples(n);
        Tree = Spheres->GetPointer(0);
        Selected.assign(static_cast<size_t>(n), 0);
        BuildTreeSpheres(DataSet);
        BuildTime.Modified();
    }
    if (BuildHierarchy) {
        BuildTreeHierarchy(DataSet);
        BuildTime.Modified();
    }
    BuildTime.Modified();
}

void vtkSphereTree::BuildTreeSpheres(vtkDataSet *input)
{
    const vtkIdType n = input->GetNumberOfCells();
    if (n < 1)
        return;
    double unused[6];
    input->GetCellBounds(0, unused); // builds the cell structure before the threads read it

    // Triangle fast path: float points and a polygon array of triangles only.
    const vtkIdType *tris = nullptr;
    const float *pts = nullptr;
    if (auto *poly = vtkPolyData::SafeDownCast(input)) {
        if (poly->GetNumberOfPolys() == n && poly->GetPoints() && xTriangleCells::IsTriangleArray(poly->GetPolys()))
            if (auto *f = vtkFloatArray::FastDownCast(poly->GetPoints()->GetData())) {
                tris = xTriangleCells(poly->GetPolys()).Data();
                pts = f->GetPointer(0);
            }
    }

    const bool accumulate = BuildHierarchy;
    double *tree = Tree;
    vtkSMPThreadLocal<SphereAccumulator> local;
    vtkSMPTools::For(0, n, [&](vtkIdType begin, vtkIdType end) {
        SphereAccumulator &acc = local.Local();
        acc.Used = true;
        double lo[3], hi[3], b[6];
        for (vtkIdType c = begin; c < end; ++c) {
            if (tris) {
                const vtkIdType *t = tris + 3 * c;
                for (int a = 0; a < 3; ++a) {
                    const double v0 = pts[3 * t[0] + a], v1 = pts[3 * t[1] + a], v2 = pts[3 * t[2] + a];
                    lo[a] = std::min({v0, v1, v2});
                    hi[a] = std::max({v0, v1, v2});
                }
            } else {
                input->GetCellBounds(c, b);
                for (int a = 0; a < 3; ++a) {
                    lo[a] = b[2 * a];
                    hi[a] = b[2 * a + 1];
                }
            }
            double *s = tree + 4 * c;
            BoxSphere(lo, hi, s);
            if (accumulate) {
                ++acc.Count;
                acc.Mean += (s[3] - acc.Mean) / acc.Count;
                for (int a = 0; a < 3; ++a) {
                    acc.Min[a] = std::min(acc.Min[a], s[a] - s[3]);
                    acc.Max[a] = std::max(acc.Max[a], s[a] + s[3]);
                }
            }
        }
    });
    if (!accumulate)
        return;
    double meanSum = 0.0;
    int threads = 0;
    double bounds[6] = {1e299, -1e299, 1e299, -1e299, 1e299, -1e299};
    for (const SphereAccumulator &acc : local) {
        if (!acc.Used)
            continue;
        meanSum += acc.Mean;
        ++threads;
        for (int a = 0; a < 3; ++a) {
            bounds[2 * a] = std::min(bounds[2 * a], acc.Min[a]);
            bounds[2 * a + 1] = std::max(bounds[2 * a + 1], acc.Max[a]);
        }
    }
    AverageRadius = threads > 0 ? meanSum / threads : 1.0;
    std::copy(bounds, bounds + 6, SphereBounds);
}

void vtkSphereTree::BuildTreeHierarchy(vtkDataSet *input)
{
    TreeType = 2;
    const vtkIdType n = input->GetNumberOfCells();
    if (AverageRadius <= 0.0 || n < 1)
        Hierarchy.reset();
    NumberOfLevels = 2;
    const double *b = SphereBounds;
    if (b[0] >= b[1] || b[2] >= b[3] || b[4] >= b[5]) {
        vtkWarningMacro(<< "Invalid bounds, cannot compute tree hierarchy");
        return;
    }
    // Bins of edge Resolution x the average radius, but never more bins than cells: the
    // spheres of a surface fill a thin shell of its box, and a grid finer than the cell
    // count would cost far more memory than the cells themselves.
    double h = Resolution * AverageRadius;
    int dims[3];
    double spacing[3];
    for (int attempt = 0; attempt < 64; ++attempt) {
        for (int a = 0; a < 3; ++a) {
            const double q = (b[2 * a + 1] - b[2 * a]) / h;
            dims[a] = std::isfinite(q) && q >= 1.0 && q < 2147483647.0 ? static_cast<int>(q) : 1;
        }
        const double bins = static_cast<double>(dims[0]) * dims[1] * dims[2];
        if (bins <= static_cast<double>(n))
            break;
        h *= std::max(1.01, std::cbrt(bins / static_cast<double>(n)));
    }
    for (int a = 0; a < 3; ++a)
        spacing[a] = (b[2 * a + 1] - b[2 * a]) / dims[a];
    Hierarchy.reset();
    auto h2 = std::make_unique<vtkUnstructuredHierarchy>(n, dims, b, spacing);
    const vtkIdType nx = dims[0], nxy = static_cast<vtkIdType>(dims[0]) * dims[1];
    for (vtkIdType c = 0; c < n; ++c) {
        const double *s = Tree + 4 * c;
        vtkIdType ijk[3];
        for (int a = 0; a < 3; ++a) {
            const double t = (s[a] - b[2 * a]) * dims[a] / (b[2 * a + 1] - b[2 * a]);
            ijk[a] = std::clamp<vtkIdType>(static_cast<vtkIdType>(t), 0, dims[a] - 1);
        }
        const vtkIdType bin = ijk[0] + ijk[1] * nx + ijk[2] * nxy;
        h2->CellLoc[c] = bin;
        ++h2->NumSpheres[bin];
    }
    vtkIdType largest = 0;
    for (vtkIdType bin = 0; bin < h2->GridSize; ++bin) {
        h2->Offsets[bin + 1] = h2->Offsets[bin] + h2->NumSpheres[bin];
        largest = std::max(largest, h2->NumSpheres[bin]);
    }
    for (vtkIdType c = 0; c < n; ++c) {
        const vtkIdType bin = h2->CellLoc[c];
        h2->CellMap[h2->Offsets[bin] + h2->NumSpheres[bin] - 1] = c;
        --h2->NumSpheres[bin];
    }
    std::vector<vtkIdType>().swap(h2->NumSpheres);
    std::vector<vtkIdType>().swap(h2->CellLoc);
    std::vector<double *> gathered(static_cast<size_t>(largest));
    for (vtkIdType bin = 0; bin < h2->GridSize; ++bin) {
        const vtkIdType count = h2->Offsets[bin + 1] - h2->Offsets[bin];
        double *sphere = h2->GridSpheres.data() + 4 * bin;
        if (count == 0)
            continue; // stays (0, 0, 0, 0)
        for (vtkIdType k = 0; k < count; ++k)
            gathered[k] = Tree + 4 * h2->CellMap[h2->Offsets[bin] + k];
        if (count == 1)
            std::copy(gathered[0], gathered[0] + 4, sphere);
        else
            vtkSphere::ComputeBoundingSphere(gathered.data(), count, sphere, nullptr);
    }
    Hierarchy = std::move(h2);
}

const unsigned char *vtkSphereTree::SelectPlane(const double origin[3], const double normal[3],
                                                vtkIdType &numSelected)
{
    if (!DataSet || !Tree)
        return nullptr;
    const vtkIdType n = static_cast<vtkIdType>(Selected.size());
    std::fill(Selected.begin(), Selected.end(), 0);
    double nrm[3] = {normal[0], normal[1], normal[2]};
    const double len = std::sqrt(nrm[0] * nrm[0] + nrm[1] * nrm[1] + nrm[2] * nrm[2]);
    if (len != 0.0)
        for (double &v : nrm)
            v /= len;
    const double *tree = Tree;
    unsigned char *sel = Selected.data();
    vtkSMPThreadLocal<vtkIdType> counts(0);
    vtkSMPTools::For(0, n, [&](vtkIdType begin, vtkIdType end) {
        vtkIdType &count = counts.Local();
        for (vtkIdType c = begin; c < end; ++c) {
            const double *s = tree + 4 * c;
            const double d =
                (s[0] - origin[0]) * nrm[0] + (s[1] - origin[1]) * nrm[1] + (s[2] - origin[2]) * nrm[2];
            if (s[3] >= std::fabs(d)) {
                sel[c] = 1;
                ++count;
            }
        }
    });
    numSelected = 0;
    for (vtkIdType c : counts)
        numSelected += c;
    return sel;
}

void vtkSphereTree::PrintSelf(ostream &os, vtkIndent indent)
{
    this->Superclass::PrintSelf(os, indent);
    os << indent << "Resolution: " << Resolution << "\n";
    os << indent << "Number Of Levels: " << NumberOfLevels << "\n";
    os << indent << "Maximum Number Of Levels: " << MaximumNumberOfLevels << "\n";
    os << indent << "Build Hierarchy: " << (BuildHierarchy ? "On\n" : "Off\n");
}

} // namespace orvan
