#include "OrvanCAD/geometry/xPlanarPolygonOffset.h"

#include "OrvanCAD/mesh/xGeometry.h"
#include "OrvanCAD/mesh/xPolyData.h"

#include <clipper.hpp>

#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkSMPTools.h>
#include <vtkTransform.h>

#include <cmath>
#include <limits>

namespace {
namespace planar_offset_detail {

float *Xyz(vtkPoints *points)
{
    return static_cast<float *>(points->GetVoidPointer(0));
}

vtkSmartPointer<vtkPoints> NewFloatPoints()
{
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetDataTypeToFloat();
    return points;
}

// count points evenly spaced around the closed loop, in open form
void ResampleClosed(vtkPoints *points, int count, vtkPoints *out)
{
    xPolyData::ResamplePolyline(points, count + 1, out, true);
    xPolyData::OpenPolyline(out);
}

} // namespace planar_offset_detail
} // namespace

using namespace planar_offset_detail;

xPlanarPolygonOffset::xPlanarPolygonOffset(vtkPoints *source, float offset, const float direction[3], int pointCount)
    : Source(source), Offset(offset), PointCount(pointCount)
{
    for (int k = 0; k < 3; ++k)
        Direction[k] = direction[k];
}

void xPlanarPolygonOffset::Apply(vtkPoints *out)
{
    if (!Source || Source->GetNumberOfPoints() == 0 || !out)
        return;
    auto A = NewFloatPoints();
    ResampleClosed(Source, PointCount, A);
    if (Offset == 0.0f) {
        xPolyData::CopyPoints(A, out);
        return;
    }
    // frame: T(p) = R (p - c), R turning the direction onto z
    float c[3];
    xPolyData::ComputeCentroid(A, PointRef(c));
    vtkNew<vtkTransform> T;
    RotateTransformFromToF(Direction, ZAxis, T);
    T->Translate(-c[0], -c[1], -c[2]);
    vtkNew<vtkTransform> Tinv;
    Tinv->SetMatrix(T->GetMatrix());
    Tinv->Inverse();
    xPolyData::TransformPoints(A, T, false);

    // projection onto z = 0, resampled in the plane
    const vtkIdType nA = A->GetNumberOfPoints();
    auto projected = NewFloatPoints();
    projected->SetNumberOfPoints(nA);
    {
        const float *a = Xyz(A);
        float *p = Xyz(projected);
        vtkSMPTools::For(0, nA, [&](vtkIdType b, vtkIdType e) {
            for (vtkIdType i = b; i < e; ++i) {
                p[3 * i] = a[3 * i];
                p[3 * i + 1] = a[3 * i + 1];
                p[3 * i + 2] = 0.0f;
            }
        });
    }
    auto P = NewFloatPoints();
    ResampleClosed(projected, PointCount, P);

    // offset at integer scale
    const vtkIdType nP = P->GetNumberOfPoints();
    float c2[3];
    xPolyData::ComputeCentroid(P, PointRef(c2));
    const float s = IntegerScale;
    ClipperLib::Path path;
    path.reserve(static_cast<size_t>(nP + 1));
    const float *p = Xyz(P);
    for (vtkIdType i = 0; i <= nP; ++i) {
        const vtkIdType k = i == nP ? 0 : i;
        const float x = s * (p[3 * k] - c2[0]), y = s * (p[3 * k + 1] - c2[1]);
        path.emplace_back(static_cast<ClipperLib::cInt>(x), static_cast<ClipperLib::cInt>(y));
    }
    ClipperLib::CleanPolygon(path, s * 0.001);
    ClipperLib::ClipperOffset clipper(2.0, 0.25);
    clipper.AddPath(path, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    ClipperLib::Paths solution;
    clipper.Execute(solution, static_cast<double>(Offset * s));
    const ClipperLib::Path *result = nullptr;
    for (const ClipperLib::Path &candidate : solution)
        if (!candidate.empty()) {
            result = &candidate;
            break;
        }
    if (!result)
        return; // the polygon vanished
    auto offsetLoop = NewFloatPoints();
    offsetLoop->SetNumberOfPoints(static_cast<vtkIdType>(result->size()));
    {
        float *o = Xyz(offsetLoop);
        vtkSMPTools::For(0, static_cast<vtkIdType>(result->size()), [&](vtkIdType b, vtkIdType e) {
            for (vtkIdType i = b; i < e; ++i) {
                const ClipperLib::IntPoint &q = (*result)[static_cast<size_t>(i)];
                o[3 * i] = static_cast<float>(q.X) / s + c2[0];
                o[3 * i + 1] = static_cast<float>(q.Y) / s + c2[1];
                o[3 * i + 2] = 0.0f;
            }
        });
    }
    if (PointCount > 1) {
        auto resampled = NewFloatPoints();
        ResampleClosed(offsetLoop, PointCount, resampled);
        xPolyData::CopyPoints(resampled, out);
    } else {
        xPolyData::CopyPoints(offsetLoop, out);
    }

    // heights from the outline
    const vtkIdType n = out->GetNumberOfPoints();
    if (n >= 1 && n == P->GetNumberOfPoints()) {
        xPolyData::OrientPolylinesAboutCentre({P.GetPointer(), out, A.GetPointer()}, Origin, ZAxis, false, true, false);
        const float *a = Xyz(A), *pp = Xyz(P);
        float *o = Xyz(out);
        const vtkIdType segments = A->GetNumberOfPoints();
        vtkSMPTools::For(0, n, [&](vtkIdType b, vtkIdType e) {
            for (vtkIdType i = b; i < e; ++i) {
                const float *q = pp + 3 * i;
                const float low[3] = {q[0], q[1], q[2] - ProbeHalfLength}, high[3] = {q[0], q[1], q[2] + ProbeHalfLength};
                float best = std::numeric_limits<float>::max(), height = 0.0f;
                bool found = false;
                for (vtkIdType k = 1; k < segments; ++k) {
                    float onOutline[3], onProbe[3], t = 0.0f, u = 0.0f;
                    const float d2 =
                        ClosestPointsOfLinesF(a + 3 * (k - 1), a + 3 * k, low, high, onOutline, onProbe, t, u);
                    if (t >= -0.5f && t <= 1.5f && u >= 0.0f && u <= 1.0f && d2 < best) {
                        best = d2;
                        height = onProbe[2];
                        found = true;
                    }
                }
                if (!found) { // the height of the outline point nearest in the plane
                    float nearest = std::numeric_limits<float>::max();
                    for (vtkIdType k = 0; k < segments; ++k) {
                        const float dx = a[3 * k] - q[0], dy = a[3 * k + 1] - q[1];
                        if (dx * dx + dy * dy < nearest) {
                            nearest = dx * dx + dy * dy;
                            height = a[3 * k + 2];
                        }
                    }
                }
                o[3 * i + 2] += height - q[2];
            }
        });
        out->Modified();
    }
    xPolyData::TransformPoints(out, Tinv, false);
}
