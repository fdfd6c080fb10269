#include "OrvanCAD/vtk/xTransform.h"

#include <vtkMatrix4x4.h>
#include <vtkObjectFactory.h>
#include <vtkPoints.h>
#include <vtkSMPTools.h>

vtkStandardNewMacro(xTransform);

void xTransform::TransformPoints(vtkPoints *in, vtkPoints *out)
{
    if (!in || !out)
        return;
    this->Update();
    if (in != out)
        out->DeepCopy(in);
    const vtkIdType n = out->GetNumberOfPoints();
    if (n == 0)
        return;
    double m[16];
    vtkMatrix4x4::DeepCopy(m, this->GetMatrix());
    if (out->GetDataType() != VTK_FLOAT) {
        vtkTransform::TransformPoints(out, out);
        return;
    }
    float *xyz = static_cast<float *>(out->GetVoidPointer(0));
    vtkSMPTools::For(0, n, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType i = b; i < e; ++i) {
            float *p = xyz + 3 * i;
            const double x = p[0], y = p[1], z = p[2];
            p[0] = static_cast<float>(m[0] * x + m[1] * y + m[2] * z + m[3]);
            p[1] = static_cast<float>(m[4] * x + m[5] * y + m[6] * z + m[7]);
            p[2] = static_cast<float>(m[8] * x + m[9] * y + m[10] * z + m[11]);
        }
    });
    out->Modified();
}
