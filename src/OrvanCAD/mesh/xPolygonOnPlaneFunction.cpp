#include "OrvanCAD/mesh/xPolygonOnPlaneFunction.h"

#include "OrvanCAD/mesh/xGeometry.h"
#include "OrvanCAD/mesh/xPolyData.h"

#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkSMPTools.h>
#include <vtkTransform.h>

#include <algorithm>
#include <cmath>

vtkStandardNewMacro(xPolygonOnPlaneFunction);

xPolygonOnPlaneFunction::xPolygonOnPlaneFunction()
{
    Polygon = vtkSmartPointer<vtkPoints>::New();
    Polygon->SetDataTypeToFloat();
    PlaneTransform = vtkSmartPointer<vtkTransform>::New();
}

void xPolygonOnPlaneFunction::SetPolygon(xPolygonOnPlaneFunction *f, vtkPoints *polygon, const float *origin,
                                         const float *normal, bool keepHeights, float offset)
{
    if (!f || !polygon)
        return;
    vtkNew<vtkPoints> copy;
    copy->SetDataTypeToFloat();
    copy->SetNumberOfPoints(polygon->GetNumberOfPoints());
    for (vtkIdType i = 0; i < polygon->GetNumberOfPoints(); ++i)
        copy->SetPoint(i, polygon->GetPoint(i));
    f->Polygon = copy;
    f->PlaneTransform->Identity();
    if (origin && normal) {
        f->PlaneTransform->PostMultiply();
        const float z[3] = {0, 0, 1};
        RotateTransformFromToF(normal, z, f->PlaneTransform);
        f->PlaneTransform->PreMultiply();
        f->PlaneTransform->Translate(-origin[0], -origin[1], -origin[2]);
        xPolyData::TransformPoints(f->Polygon, f->PlaneTransform, false);
        xPolyData::OpenPolyline(f->Polygon);
        xPolyData::OrientPolylines({f->Polygon.GetPointer()}, nullptr, nullptr, nullptr, false, true, false);
    }
    if (std::fabs(offset) > xgeom::EpsilonF) {
        vtkNew<vtkPoints> grown;
        grown->SetDataTypeToFloat();
        xPolyData::CopyPoints(f->Polygon, grown);
        xPolyData::OffsetPolylineInPlane(grown, nullptr, offset, 10000.0f, 0.001f);
        const float z[3] = {0, 0, 1};
        xPolyData::OrientPolylinesAboutCentre({f->Polygon.GetPointer(), grown.GetPointer()}, nullptr, z, false, true,
                                              false);
        f->Polygon = grown;
    }
    f->PointCount = f->Polygon->GetNumberOfPoints();
    f->Heights.clear();
    for (vtkIdType i = 0; i < f->PointCount; ++i) {
        double p[3];
        f->Polygon->GetPoint(i, p);
        if (keepHeights)
            f->Heights.push_back(static_cast<float>(p[2]));
        p[2] = 0.0;
        f->Polygon->SetPoint(i, p);
    }
    f->Polygon->Modified();
    f->Modified();
}

float xPolygonOnPlaneFunction::ValueInFrame(const float q[3]) const
{
    const long long n = Polygon->GetNumberOfPoints();
    if (n == 0)
        return 0.0f;
    const float *pts = static_cast<const float *>(Polygon->GetVoidPointer(0));
    const float p[3] = {q[0], q[1], 0.0f};
    if (!Heights.empty()) {
        float t = 0.0f;
        long long i = 0;
        ClosestSegmentOfClosedPolylineF(n, pts, p, t, i);
        const long long prev = i == 0 ? n - 1 : i - 1;
        t = std::max(0.0f, std::min(1.0f, t));
        return Heights[static_cast<size_t>(prev)] +
               t * (Heights[static_cast<size_t>(i)] - Heights[static_cast<size_t>(prev)]);
    }
    const float d = std::sqrt(DistanceToClosedPolylineSquaredF(n, pts, p));
    bool inside = false;
    for (long long i = 0, j = n - 1; i < n; j = i++) {
        const float *a = pts + 3 * i, *b = pts + 3 * j;
        if ((a[1] > p[1]) != (b[1] > p[1]) && p[0] < (b[0] - a[0]) * (p[1] - a[1]) / (b[1] - a[1]) + a[0])
            inside = !inside;
    }
    return inside ? -d : d;
}

double xPolygonOnPlaneFunction::EvaluateFunction(double x[3])
{
    double q[3];
    PlaneTransform->TransformPoint(x, q);
    const float p[3] = {float(q[0]), float(q[1]), float(q[2])};
    return ValueInFrame(p);
}

void xPolygonOnPlaneFunction::EvaluateGradient(double x[3], double g[3])
{
    const double h = 1e-4;
    for (int k = 0; k < 3; ++k) {
        double a[3] = {x[0], x[1], x[2]}, b[3] = {x[0], x[1], x[2]};
        a[k] += h;
        b[k] -= h;
        g[k] = (EvaluateFunction(a) - EvaluateFunction(b)) / (2 * h);
    }
}

void xPolygonOnPlaneFunction::BuildImage(xPolygonOnPlaneFunction *f, double margin, double spacing)
{
    if (!f || spacing <= 0)
        return;
    f->Image = vtkSmartPointer<vtkImageData>::New();
    double b[6] = {0, 0, 0, 0, 0, 0};
    if (f->Polygon->GetNumberOfPoints() > 0)
        f->Polygon->GetBounds(b);
    const double c = 3 * spacing + margin;
    f->Image->SetOrigin(b[0] - c, b[2] - c, 0);
    f->Image->SetSpacing(spacing, spacing, spacing);
    const int nx = std::max(1, static_cast<int>(std::ceil((b[1] - b[0] + 2 * c) / spacing)));
    const int ny = std::max(1, static_cast<int>(std::ceil((b[3] - b[2] + 2 * c) / spacing)));
    f->Image->SetDimensions(nx, ny, 1);
    f->Image->AllocateScalars(VTK_FLOAT, 1);
    float *data = static_cast<float *>(f->Image->GetScalarPointer());
    const double ox = b[0] - c, oy = b[2] - c;
    vtkSMPTools::For(0, static_cast<vtkIdType>(nx) * ny, [&](vtkIdType s, vtkIdType e) {
        for (vtkIdType i = s; i < e; ++i) {
            const vtkIdType row = i / nx, col = i % nx;
            const float p[3] = {static_cast<float>(ox + col * spacing), static_cast<float>(oy + row * spacing), 0.0f};
            data[i] = f->ValueInFrame(p);
        }
    });
    f->Image->Modified();
}
