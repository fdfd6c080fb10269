#include "OrvanCAD/geometry/xMeshSignedDistance.h"

#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/xPointCellLinks.h"
#include "OrvanCAD/meshalgo/xPseudoNormals.h"
#include "OrvanCAD/vtk/vtkCellLocator2.h"
#include "OrvanCAD/vtk/xCellArrayView.h"

#include <vtkCellData.h>
#include <vtkFloatArray.h>
#include <vtkPoints.h>
#include <vtkSMPTools.h>

#include <cmath>
#include <limits>

static_assert(sizeof(long long) == sizeof(vtkIdType), "64-bit cell ids");

namespace {
namespace signed_distance_detail {

constexpr double WeightTolerance = 1e-6;

// Barycentric weights of p with respect to the triangle (a, b, c).
void Barycentric(const double p[3], const float *a, const float *b, const float *c, double w[3])
{
    double v0[3], v1[3], v2[3];
    for (int k = 0; k < 3; ++k) {
        v0[k] = double(b[k]) - a[k];
        v1[k] = double(c[k]) - a[k];
        v2[k] = p[k] - a[k];
    }
    const double d00 = v0[0] * v0[0] + v0[1] * v0[1] + v0[2] * v0[2];
    const double d01 = v0[0] * v1[0] + v0[1] * v1[1] + v0[2] * v1[2];
    const double d11 = v1[0] * v1[0] + v1[1] * v1[1] + v1[2] * v1[2];
    const double d20 = v2[0] * v0[0] + v2[1] * v0[1] + v2[2] * v0[2];
    const double d21 = v2[0] * v1[0] + v2[1] * v1[1] + v2[2] * v1[2];
    const double denominator = d00 * d11 - d01 * d01;
    if (denominator == 0.0) { // degenerate triangle: treat the point as a corner
        w[0] = 1.0;
        w[1] = w[2] = 0.0;
        return;
    }
    w[1] = (d11 * d20 - d01 * d21) / denominator;
    w[2] = (d00 * d21 - d01 * d20) / denominator;
    w[0] = 1.0 - w[1] - w[2];
}

float Angle(const float a[3], const float b[3])
{
    const float c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    return std::atan2(std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]), a[0] * b[0] + a[1] * b[1] + a[2] * b[2]);
}

} // namespace signed_distance_detail
} // namespace

using namespace signed_distance_detail;

struct xMeshSignedDistance::Slot {
    std::vector<vtkIdType> EdgeCells;
};

int xMeshSignedDistance::GetNumberOfSlots()
{
    return vtkCellLocator2::GetNumberOfSlots();
}

xMeshSignedDistance::xMeshSignedDistance(vtkPolyData *mesh)
{
    if (!xPolyData::HasPolys(mesh) || !xTriangleCells::IsTriangleArray(mesh->GetPolys()))
        return;
    Working = mesh;
    if (mesh->GetPoints()->GetDataType() != VTK_FLOAT) {
        auto copy = vtkSmartPointer<vtkPolyData>::New();
        vtkNew<vtkPoints> points;
        points->SetDataTypeToFloat();
        points->DeepCopy(mesh->GetPoints());
        copy->SetPoints(points);
        copy->SetPolys(mesh->GetPolys());
        Working = copy;
    }
    xTriangleCells triangles(Working->GetPolys());
    const vtkIdType nTriangles = triangles.GetNumberOfTriangles();
    Triangles = reinterpret_cast<const long long *>(triangles.Data());
    Points = xPolyData::GetPointsPointer(Working);
    auto *normals = vtkFloatArray::SafeDownCast(mesh->GetCellData()->GetNormals());
    if (normals && normals->GetNumberOfComponents() == 3 && normals->GetNumberOfTuples() == nTriangles) {
        CellNormals = normals->GetPointer(0);
    } else {
        OwnNormals.assign(static_cast<size_t>(3 * nTriangles), 0.0f);
        xPolyData::ComputeTriangleNormals(Working, OwnNormals.data());
        CellNormals = OwnNormals.data();
    }
    Links = std::make_unique<xPointCellLinks>();
    Links->Build(Working);
    const vtkIdType nPoints = Working->GetNumberOfPoints();
    VertexNormals.assign(static_cast<size_t>(3 * nPoints), 0.0f);
    vtkSMPTools::For(0, nPoints, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType p = b; p < e; ++p)
            xVertexPseudoNormal(VertexNormals.data() + 3 * p, p, *Links, triangles, Points, CellNormals);
    });
    Locator = vtkSmartPointer<vtkCellLocator2>::New();
    Locator->SetDataSet(Working);
    Locator->BuildLocator();
    Slots.reset(new Slot[static_cast<size_t>(GetNumberOfSlots())]);
    for (int s = 0; s < GetNumberOfSlots(); ++s)
        Slots[static_cast<size_t>(s)].EdgeCells.reserve(16);
    Valid = true;
}

xMeshSignedDistance::~xMeshSignedDistance() = default;

double xMeshSignedDistance::Evaluate(const double x[3], double closest[3], int slot) const
{
    if (!Valid) {
        closest[0] = x[0];
        closest[1] = x[1];
        closest[2] = x[2];
        return std::numeric_limits<float>::max();
    }
    vtkIdType cellId = -1;
    int subId = 0;
    double d2 = 0.0;
    Locator->FindClosestPoint(x, closest, nullptr, cellId, subId, d2, slot);
    if (cellId < 0) {
        closest[0] = x[0];
        closest[1] = x[1];
        closest[2] = x[2];
        return std::numeric_limits<float>::max();
    }
    const long long *ids = Triangles + 3 * cellId;
    double w[3];
    Barycentric(closest, Points + 3 * ids[0], Points + 3 * ids[1], Points + 3 * ids[2], w);
    int small = 0, smallest = 0;
    for (int k = 0; k < 3; ++k) {
        w[k] = std::fabs(w[k]);
        if (w[k] < WeightTolerance)
            ++small;
        if (w[k] < w[smallest])
            smallest = k;
    }
    const float v[3] = {static_cast<float>(x[0] - closest[0]), static_cast<float>(x[1] - closest[1]),
                        static_cast<float>(x[2] - closest[2])};
    float n[3] = {0.0f, 0.0f, 0.0f};
    if (small == 0) {
        const float *cn = CellNormals + 3 * cellId;
        n[0] = cn[0];
        n[1] = cn[1];
        n[2] = cn[2];
    } else {
        float h = 1e38f;
        if (small == 1) {
            Slot local;
            const bool ownSlot = slot >= 0 && slot < GetNumberOfSlots();
            std::vector<vtkIdType> &cells = ownSlot ? Slots[static_cast<size_t>(slot)].EdgeCells : local.EdgeCells;
            xMergeNeighborLists(ids[(smallest + 1) % 3], ids[(smallest + 2) % 3], cells, *Links);
            n[0] = n[1] = n[2] = 0.0f;
            for (vtkIdType c : cells)
                for (int k = 0; k < 3; ++k)
                    n[k] += CellNormals[3 * c + k];
            const float l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            if (l != 0.0f)
                for (float &value : n)
                    value /= l;
            h = Angle(n, v);
        }
        for (int k = 0; k < 3; ++k) {
            if (small == 1 && k == smallest)
                continue;
            const float *candidate = VertexNormals.data() + 3 * ids[k];
            const float angle = Angle(candidate, v);
            if (h > angle) {
                h = angle;
                n[0] = candidate[0];
                n[1] = candidate[1];
                n[2] = candidate[2];
            }
        }
    }
    const double distance = std::sqrt(d2);
    return n[0] * v[0] + n[1] * v[1] + n[2] * v[2] < 0.0f ? -distance : distance;
}
