#include "OrvanCAD/reslice/xCurveFrames.h"

#include <vtkFloatArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <cmath>

namespace {
namespace curve_frames_detail {

void NormalizeF(float v[3])
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length != 0.0f)
        for (int c = 0; c < 3; ++c)
            v[c] /= length;
}

} // namespace curve_frames_detail
} // namespace

bool ComputeCurveTangentsAndNormals(vtkPolyData *polyline, const double up[3])
{
    using namespace curve_frames_detail;
    if (!polyline || std::sqrt(up[0] * up[0] + up[1] * up[1] + up[2] * up[2]) < 1e-6 || !polyline->GetPoints())
        return false;
    const vtkIdType n = polyline->GetNumberOfPoints();
    vtkNew<vtkFloatArray> tangents, normals;
    tangents->SetName("Tangents");
    normals->SetName("Normals");
    for (vtkFloatArray *array : {tangents.Get(), normals.Get()}) {
        array->SetNumberOfComponents(3);
        array->SetNumberOfTuples(n);
        if (n > 0)
            array->FillValue(0.0f);
    }
    const float u[3] = {static_cast<float>(up[0]), static_cast<float>(up[1]), static_cast<float>(up[2])};
    for (vtkIdType i = 1; i < n; ++i) {
        double p[3], q[3];
        polyline->GetPoint(i - 1, p);
        polyline->GetPoint(i, q);
        float t[3] = {static_cast<float>(q[0] - p[0]), static_cast<float>(q[1] - p[1]),
                      static_cast<float>(q[2] - p[2])};
        NormalizeF(t);
        float normal[3] = {t[1] * u[2] - t[2] * u[1], t[2] * u[0] - t[0] * u[2], t[0] * u[1] - t[1] * u[0]};
        NormalizeF(normal);
        tangents->SetTypedTuple(i, t);
        normals->SetTypedTuple(i, normal);
    }
    if (n > 1) {
        tangents->SetTuple(0, tangents->GetTuple(1));
        normals->SetTuple(0, normals->GetTuple(1));
    }
    vtkPointData *data = polyline->GetPointData();
    for (int a = 0; a < data->GetNumberOfArrays(); ++a)
        if (vtkAbstractArray *array = data->GetAbstractArray(a))
            array->SetNumberOfTuples(0);
    data->AddArray(tangents);
    data->AddArray(normals);
    return true;
}
