// Mesh copy and exchange: flat parallel copies of float points and triangle ids.
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshalgo/MeshTargets.h"

#include "OrvanCAD/vtk/xCellArrayView.h"
#include "OrvanCAD/vtk/xTransform.h"

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkDataArray.h>
#include <vtkIdTypeArray.h>
#include <vtkMatrix4x4.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>
#include <vtkTransform.h>

#include <cstring>

namespace mesh_targets {

vtkSmartPointer<vtkPoints> FloatCopy(vtkPoints *source)
{
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetDataTypeToFloat();
    const vtkIdType n = source ? source->GetNumberOfPoints() : 0;
    if (n == 0)
        return points;
    if (source->GetDataType() == VTK_FLOAT) { // one flat copy of the coordinates
        points->DeepCopy(source);
        return points;
    }
    points->SetNumberOfPoints(n);
    float *to = static_cast<float *>(points->GetVoidPointer(0));
    vtkDataArray *data = source->GetData();
    vtkSMPTools::For(0, 3 * n, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType i = b; i < e; ++i)
            to[i] = static_cast<float>(data->GetComponent(i / 3, static_cast<int>(i % 3)));
    });
    return points;
}

vtkSmartPointer<vtkCellArray> TriangleCopy(vtkCellArray *source)
{
    // offsets and connectivity copied flat: triangles and any other polygons alike
    auto copy = vtkSmartPointer<vtkCellArray>::New();
    if (source && source->GetNumberOfCells() > 0)
        copy->DeepCopy(source);
    return copy;
}

void EmptyKeepingArrays(vtkPolyData *target)
{
    target->Reset();
    for (vtkFieldData *data :
         {static_cast<vtkFieldData *>(target->GetPointData()), static_cast<vtkFieldData *>(target->GetCellData())})
        for (int a = 0; a < data->GetNumberOfArrays(); ++a)
            if (vtkAbstractArray *array = data->GetAbstractArray(a))
                array->SetNumberOfTuples(0);
    target->GetPointData()->SetNormals(nullptr);
    target->GetCellData()->SetNormals(nullptr);
}

void ResetAttributes(vtkPolyData *mesh)
{
    mesh->GetPointData()->Initialize();
    mesh->GetCellData()->Initialize();
    mesh->GetPointData()->SetNormals(nullptr);
    mesh->GetCellData()->SetNormals(nullptr);
}

void MakeEmpty(vtkPolyData *mesh)
{
    if (!mesh)
        return;
    mesh->Initialize();
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    mesh->SetPoints(points);
    mesh->SetPolys(vtkNew<vtkCellArray>());
}

void ResetMesh(vtkPolyData *mesh)
{
    mesh->Reset();
    ResetAttributes(mesh);
}

bool HasPolys(vtkPolyData *mesh)
{
    return mesh && mesh->GetNumberOfPoints() > 0 && mesh->GetNumberOfPolys() > 0;
}

bool HasLines(vtkPolyData *mesh)
{
    return mesh && mesh->GetNumberOfPoints() > 0 && mesh->GetNumberOfLines() > 0;
}

const float *FloatPoints(vtkPolyData *mesh)
{
    if (!mesh || !mesh->GetPoints() || mesh->GetPoints()->GetDataType() != VTK_FLOAT || mesh->GetNumberOfPoints() == 0)
        return nullptr;
    return static_cast<const float *>(mesh->GetPoints()->GetVoidPointer(0));
}

void SwapPointCoordinates(vtkPoints *a, vtkPoints *b)
{
    if (!a || !b || a == b)
        return;
    vtkSmartPointer<vtkPoints> first = FloatCopy(a), second = FloatCopy(b);
    a->DeepCopy(second);
    b->DeepCopy(first);
    a->Modified();
    b->Modified();
}

} // namespace mesh_targets

using namespace mesh_targets;

void CopyPolyData(vtkPolyData *source, vtkPolyData *target, bool lines, bool copyData)
{
    if (!source || !target || source == target)
        return;
    vtkSmartPointer<vtkPoints> points = FloatCopy(source->GetPoints());
    vtkSmartPointer<vtkCellArray> cells;
    if (lines) {
        cells = vtkSmartPointer<vtkCellArray>::New();
        if (source->GetLines())
            cells->DeepCopy(source->GetLines());
    } else {
        cells = TriangleCopy(source->GetPolys());
    }
    EmptyKeepingArrays(target);
    if (copyData) {
        target->GetPointData()->DeepCopy(source->GetPointData());
        target->GetCellData()->DeepCopy(source->GetCellData());
    }
    target->SetPoints(points);
    if (lines)
        target->SetLines(cells);
    else
        target->SetPolys(cells);
    target->Modified();
}

void CopyMesh(vtkPointSet *source, vtkPolyData *target, bool lines, bool copyData)
{
    auto *mesh = vtkPolyData::SafeDownCast(source);
    if (!mesh || !target || mesh == target)
        return;
    CopyPolyData(mesh, target, lines, copyData);
}

void CopyPolyLines(vtkPolyData *source, vtkPolyData *target)
{
    CopyPolyData(source, target, true, false);
}

bool CopyPointArray(vtkPolyData *source, vtkPolyData *target, const char *name)
{
    if (!source || !target || !name)
        return false;
    vtkAbstractArray *array = source->GetPointData()->GetAbstractArray(name);
    if (!array || array->GetNumberOfComponents() == 0 || array->GetNumberOfTuples() == 0)
        return false;
    if (source == target)
        return true;
    target->GetPointData()->RemoveArray(name);
    vtkSmartPointer<vtkAbstractArray> copy = vtk::TakeSmartPointer(vtkAbstractArray::CreateArray(array->GetDataType()));
    copy->DeepCopy(array);
    copy->SetName(name);
    target->GetPointData()->AddArray(copy);
    return true;
}

void SwapPolyData(vtkPolyData *first, vtkPolyData *second, bool lines)
{
    if (!first || !second || first == second)
        return;
    ResetAttributes(first);
    ResetAttributes(second);
    if (!first->GetPoints())
        first->SetPoints(vtkSmartPointer<vtkPoints>::New());
    if (!second->GetPoints())
        second->SetPoints(vtkSmartPointer<vtkPoints>::New());
    SwapPointCoordinates(first->GetPoints(), second->GetPoints());
    vtkSmartPointer<vtkCellArray> a, b;
    if (lines) {
        a = vtkSmartPointer<vtkCellArray>::New();
        b = vtkSmartPointer<vtkCellArray>::New();
        if (first->GetLines())
            a->DeepCopy(first->GetLines());
        if (second->GetLines())
            b->DeepCopy(second->GetLines());
        first->SetLines(b);
        second->SetLines(a);
    } else {
        a = TriangleCopy(first->GetPolys());
        b = TriangleCopy(second->GetPolys());
        first->SetPolys(b);
        second->SetPolys(a);
    }
    first->Modified();
    second->Modified();
}

void BuildPolyDataFromIds(vtkPoints *points, vtkIdTypeArray *ids, vtkPolyData *target)
{
    if (!points || !ids || !target || ids->GetNumberOfTuples() == 0 || ids->GetNumberOfComponents() != 4)
        return;
    const vtkIdType n = ids->GetNumberOfTuples();
    const vtkIdType *legacy = ids->GetPointer(0);
    const vtkIdType count = points->GetNumberOfPoints();
    for (vtkIdType t = 0; t < n; ++t) // refuse connectivity that is not triangles of existing points
        for (int k = 0; k < 4; ++k) {
            const vtkIdType v = legacy[4 * t + k];
            if (k == 0 ? v != 3 : (v < 0 || v >= count))
                return;
        }
    ResetAttributes(target);
    target->SetPoints(points);
    target->SetPolys(xNewCellArrayFromLegacy(legacy, n));
    target->Modified();
}

void TransformMesh(vtkPolyData *mesh, vtkTransform *transform, bool inverse)
{
    if (!mesh || !transform || !mesh->GetPoints() || mesh->GetNumberOfPoints() == 0)
        return;
    vtkPoints *points = mesh->GetPoints();
    vtkNew<vtkMatrix4x4> matrix;
    matrix->DeepCopy(transform->GetMatrix());
    if (inverse)
        matrix->Invert();
    double m[16];
    vtkMatrix4x4::DeepCopy(m, matrix);
    if (points->GetDataType() == VTK_FLOAT) {
        xTransform::MapPointsInPlace(static_cast<float *>(points->GetVoidPointer(0)), points->GetNumberOfPoints(), m);
    } else {
        vtkSMPTools::For(0, points->GetNumberOfPoints(), [&](vtkIdType b, vtkIdType e) {
            for (vtkIdType i = b; i < e; ++i) {
                double p[3], q[3];
                points->GetPoint(i, p);
                for (int r = 0; r < 3; ++r)
                    q[r] = m[4 * r] * p[0] + m[4 * r + 1] * p[1] + m[4 * r + 2] * p[2] + m[4 * r + 3];
                points->SetPoint(i, q);
            }
        });
    }
    points->Modified();
}
