#include "OrvanCAD/mesh/xPolyData.h"

#include <tbb/parallel_invoke.h>

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkDataArray.h>
#include <vtkFloatArray.h>
#include <vtkMassProperties.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>

#include <limits>

xPolyData *xPolyData::New()
{
    auto *mesh = new xPolyData;
    mesh->InitializeObjectBase();
    return mesh;
}

namespace {
namespace xpolydata_detail {

template <typename T> void ScanBounds(const T *xyz, vtkIdType n, double bounds[6])
{
    auto scan = [&](int axis, bool maximum) {
        double v = bounds[2 * axis + (maximum ? 1 : 0)];
        for (vtkIdType i = 0; i < n; ++i) {
            const double c = static_cast<double>(xyz[3 * i + axis]);
            if (maximum ? c > v : c < v)
                v = c;
        }
        bounds[2 * axis + (maximum ? 1 : 0)] = v;
    };
    tbb::parallel_invoke([&] { scan(0, false); }, [&] { scan(0, true); }, [&] { scan(1, false); },
                         [&] { scan(1, true); }, [&] { scan(2, false); }, [&] { scan(2, true); });
}

} // namespace xpolydata_detail
} // namespace

void xPolyData::ComputeBounds()
{
    if (FreezeBounds)
        return;
    if (this->ComputeTime.GetMTime() >= this->GetMTime())
        return;
    // Only one thread recomputes; others wait for it and then find the bounds current.
    std::lock_guard<std::mutex> lock(BoundsMutex);
    if (FreezeBounds || this->ComputeTime.GetMTime() >= this->GetMTime())
        return;
    double b[6] = {1e299, -1e299, 1e299, -1e299, 1e299, -1e299};
    vtkPoints *pts = this->Points;
    bool scanned = false;
    if (pts && pts->GetNumberOfPoints() > 0) {
        const vtkIdType n = pts->GetNumberOfPoints();
        if (pts->GetDataType() == VTK_FLOAT) {
            xpolydata_detail::ScanBounds(static_cast<const float *>(pts->GetVoidPointer(0)), n, b);
            scanned = true;
        } else if (pts->GetDataType() == VTK_DOUBLE) {
            xpolydata_detail::ScanBounds(static_cast<const double *>(pts->GetVoidPointer(0)), n, b);
            scanned = true;
        } else {
            for (vtkIdType i = 0; i < n; ++i) {
                double p[3];
                pts->GetPoint(i, p);
                for (int k = 0; k < 3; ++k) {
                    if (p[k] < b[2 * k])
                        b[2 * k] = p[k];
                    if (p[k] > b[2 * k + 1])
                        b[2 * k + 1] = p[k];
                }
            }
            scanned = true;
        }
    }
    if (!scanned) {
        const double empty[6] = {1, -1, 1, -1, 1, -1};
        std::copy(empty, empty + 6, b);
    }
    std::copy(b, b + 6, this->Bounds);
    this->ComputeTime.Modified();
}

void xPolyData::SetFreezeBounds(xPolyData *mesh, bool freeze)
{
    if (mesh)
        mesh->FreezeBounds = freeze;
}

bool xPolyData::HasPoints(vtkDataSet *data)
{
    return data && data->GetNumberOfPoints() > 0;
}
bool xPolyData::HasLines(vtkPolyData *mesh)
{
    return mesh && mesh->GetNumberOfPoints() > 0 && mesh->GetNumberOfLines() > 0;
}
bool xPolyData::HasPolys(vtkPolyData *mesh)
{
    return mesh && mesh->GetNumberOfPoints() > 0 && mesh->GetNumberOfPolys() > 0;
}
bool xPolyData::HasPolyCells(vtkPolyData *mesh)
{
    return mesh && mesh->GetNumberOfPolys() > 0;
}
bool xPolyData::HasNormals(vtkPolyData *mesh)
{
    return mesh && mesh->GetPointData()->GetNormals() && mesh->GetCellData()->GetNormals();
}

float *xPolyData::GetPointsPointer(vtkPointSet *data)
{
    if (!data || !data->GetPoints() || data->GetPoints()->GetDataType() != VTK_FLOAT)
        return nullptr;
    return static_cast<float *>(data->GetPoints()->GetVoidPointer(0));
}

xTriangleCells xPolyData::GetTriangles(vtkPolyData *mesh)
{
    if (!mesh || !mesh->GetPolys())
        return {};
    return xTriangleCells(mesh->GetPolys());
}

float *xPolyData::GetPointNormalsPointer(vtkDataSet *data)
{
    auto *n = data ? vtkFloatArray::SafeDownCast(data->GetPointData()->GetNormals()) : nullptr;
    return n ? n->GetPointer(0) : nullptr;
}

float *xPolyData::GetCellNormalsPointer(vtkDataSet *data)
{
    auto *n = data ? vtkFloatArray::SafeDownCast(data->GetCellData()->GetNormals()) : nullptr;
    return n ? n->GetPointer(0) : nullptr;
}

void xPolyData::ResetToEmptyMesh(vtkPolyData *mesh)
{
    if (!mesh)
        return;
    mesh->Initialize();
    mesh->DeleteCells();
    mesh->GetPointData()->Initialize();
    mesh->GetCellData()->Initialize();
    RemoveNormals(mesh);
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    mesh->SetPoints(points);
    mesh->SetPolys(vtkNew<vtkCellArray>());
    mesh->SetLines(vtkNew<vtkCellArray>());
}

void xPolyData::ResetKeepPoints(vtkPolyData *mesh)
{
    if (!mesh)
        return;
    for (vtkCellArray *cells : {mesh->GetVerts(), mesh->GetLines(), mesh->GetPolys(), mesh->GetStrips()})
        if (cells)
            cells->Reset();
    mesh->DeleteCells();
    mesh->GetPointData()->Initialize();
    mesh->GetCellData()->Initialize();
    RemoveNormals(mesh);
    mesh->Modified();
}

void xPolyData::ClearAttributes(vtkPolyData *mesh)
{
    if (!mesh)
        return;
    mesh->GetPointData()->Initialize();
    mesh->GetCellData()->Initialize();
    RemoveNormals(mesh);
}

void xPolyData::RemoveNormals(vtkPolyData *mesh)
{
    if (!mesh)
        return;
    mesh->GetPointData()->SetNormals(nullptr);
    mesh->GetCellData()->SetNormals(nullptr);
}

void xPolyData::SaveActiveScalars(xPolyData *mesh)
{
    if (!mesh)
        return;
    vtkDataArray *s = mesh->GetPointData()->GetScalars();
    mesh->SavedScalarsName.reset();
    if (s && s->GetName())
        mesh->SavedScalarsName = s->GetName();
}

void xPolyData::RestoreActiveScalars(xPolyData *mesh)
{
    if (!mesh || !mesh->SavedScalarsName)
        return;
    mesh->GetPointData()->SetActiveScalars(mesh->SavedScalarsName->c_str());
    mesh->SavedScalarsName.reset();
}

void xPolyData::SaveActiveTCoords(xPolyData *mesh)
{
    if (!mesh)
        return;
    vtkDataArray *t = mesh->GetPointData()->GetTCoords();
    mesh->SavedTCoordsName.reset();
    if (t && t->GetName())
        mesh->SavedTCoordsName = t->GetName();
}

void xPolyData::RestoreActiveTCoords(xPolyData *mesh)
{
    if (!mesh || !mesh->SavedTCoordsName)
        return;
    mesh->GetPointData()->SetActiveTCoords(mesh->SavedTCoordsName->c_str());
    mesh->SavedTCoordsName.reset();
}

double xPolyData::ComputeVolume(vtkPolyData *mesh)
{
    if (!HasPolys(mesh))
        return 0.0;
    vtkNew<vtkMassProperties> mass;
    mass->SetInputData(mesh);
    mass->Update();
    return mass->GetVolume();
}
