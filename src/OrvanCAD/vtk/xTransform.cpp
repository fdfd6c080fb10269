#include "OrvanCAD/vtk/xTransform.h"

#include <vtkDataArray.h>
#include <vtkMatrix4x4.h>
#include <vtkObjectFactory.h>
#include <vtkPoints.h>
#include <vtkSMPTools.h>

vtkStandardNewMacro(xTransform);

namespace {

template <typename T> void MapInPlace(T *xyz, vtkIdType n, const double m[16])
{
    vtkSMPTools::For(0, n, [xyz, m](vtkIdType b, vtkIdType e) {
        for (vtkIdType i = b; i < e; ++i) {
            T *p = xyz + 3 * i;
            const double x = p[0], y = p[1], z = p[2];
            p[0] = static_cast<T>(m[0] * x + m[1] * y + m[2] * z + m[3]);
            p[1] = static_cast<T>(m[4] * x + m[5] * y + m[6] * z + m[7]);
            p[2] = static_cast<T>(m[8] * x + m[9] * y + m[10] * z + m[11]);
        }
    });
}

} // namespace

void xTransform::MapPointsInPlace(float *xyz, vtkIdType n, const double m[16])
{
    MapInPlace(xyz, n, m);
}

void xTransform::MapPointsInPlace(double *xyz, vtkIdType n, const double m[16])
{
    MapInPlace(xyz, n, m);
}

void xTransform::TransformPoints(vtkPoints *in, vtkPoints *out)
{
    this->Update();
    // Unlike vtkLinearTransform, which appends to the output, the output ends with exactly
    // the input's points, mapped; an empty input leaves it as it was.
    if (!in || !out || in->GetNumberOfPoints() == 0)
        return;
    if (in != out) { // an exact copy, in the input's precision
        if (out->GetDataType() != in->GetDataType())
            out->SetDataType(in->GetDataType());
        out->DeepCopy(in);
    }
    const vtkIdType n = out->GetNumberOfPoints();
    double m[16];
    vtkMatrix4x4::DeepCopy(m, this->GetMatrix());
    vtkDataArray *data = out->GetData();
    if (data->GetNumberOfComponents() != 3)
        return;
    switch (out->GetDataType()) {
    case VTK_FLOAT:
        MapInPlace(static_cast<float *>(data->GetVoidPointer(0)), n, m);
        break;
    case VTK_DOUBLE:
        MapInPlace(static_cast<double *>(data->GetVoidPointer(0)), n, m);
        break;
    default: // other coordinate types: through the generic tuple access
        for (vtkIdType i = 0; i < n; ++i) {
            double p[3], q[3];
            out->GetPoint(i, p);
            for (int r = 0; r < 3; ++r)
                q[r] = m[4 * r] * p[0] + m[4 * r + 1] * p[1] + m[4 * r + 2] * p[2] + m[4 * r + 3];
            out->SetPoint(i, q);
        }
        break;
    }
    out->Modified();
}
