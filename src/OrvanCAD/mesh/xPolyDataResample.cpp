// Resampling, matching and smoothing of polylines, also on the surface of a mesh.
#include "OrvanCAD/core/xThreadIndexMap.h"
#include "OrvanCAD/curves/xPolyLineInterpolation.h"
#include "OrvanCAD/curves/xSplineInterpolation.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/vtk/vtkCellLocator2.h"

#include <vtkCellData.h>
#include <vtkGenericCell.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkSMPTools.h>
#include <vtkTransform.h>

#include <cmath>
#include <cstring>

namespace {
namespace resample_detail {

float *RXyz(vtkPoints *p)
{
    return static_cast<float *>(p->GetVoidPointer(0));
}

void SetCount(vtkPoints *p, vtkIdType n)
{
    p->Reset();
    p->GetData()->SetNumberOfComponents(3);
    p->GetData()->SetNumberOfTuples(n);
    p->Modified();
}

void CopyBuffer(float *to, const float *from, vtkIdType count)
{
    vtkSMPTools::For(0, count,
                     [&](vtkIdType b, vtkIdType e) { std::memcpy(to + b, from + b, (e - b) * sizeof(float)); });
}

} // namespace resample_detail
} // namespace

using namespace resample_detail;

void xPolyData::ResamplePolyline(vtkPoints *points, int count, vtkPoints *out, bool closeFirst)
{
    if (!points || !out || points->GetNumberOfPoints() == 0 || count == 0)
        return;
    const bool added = closeFirst && ClosePolyline(points);
    const float axis[3] = {0, 0, 1};
    xPolyLineInterpolation interpolation(points, false, axis, nullptr, false);
    SetCount(out, count);
    float *o = RXyz(out);
    vtkSMPTools::For(0, count, 1, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType i = b; i < e; ++i) {
            const float t = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f;
            // a curve of zero length answers only its ends: the others stay at the start
            std::memcpy(o + 3 * i, interpolation.GetVertex(0), 3 * sizeof(float));
            interpolation.GetPoint(t, o + 3 * i);
        }
    });
    out->Modified();
    if (added && IsPolylineClosed(points))
        RemoveLastPoint(points);
}

void xPolyData::SplineResamplePolyline(vtkPoints *points, int count, vtkPoints *out, bool closed, int splineType,
                                       bool parameterizeByLength)
{
    if (!points || !out || points->GetNumberOfPoints() == 0)
        return;
    vtkNew<xSplineInterpolation> spline;
    spline->SetSplineType(splineType);
    spline->SetPoints(points);
    spline->SetClosed(closed ? 1 : 0);
    spline->SetParameterizeByLength(parameterizeByLength ? 1 : 0);
    if (count == 0)
        return;
    SetCount(out, count);
    float *o = RXyz(out);
    for (int i = 0; i < count; ++i)
        spline->GetPoint(count > 1 ? float(i) / float(count - 1) : 0.0f, o + 3 * i);
    out->Modified();
}

void xPolyData::MatchPolylineSampling(vtkPoints *reference, vtkPoints *target, bool angular, const float *axis,
                                      const float *centre)
{
    if (!reference || !target || reference->GetNumberOfPoints() == 0 || target->GetNumberOfPoints() == 0)
        return;
    const float zAxis[3] = {0, 0, 1};
    const float *a = axis ? axis : zAxis;
    xPolyLineInterpolation onTarget(target, angular, a, centre, false);
    xPolyLineInterpolation onReference(reference, angular, a, centre, false);
    const vtkIdType n = reference->GetNumberOfPoints();
    SetCount(target, n);
    float *o = RXyz(target);
    const std::vector<float> &measures = onReference.GetMeasures();
    for (vtkIdType i = 0; i < n; ++i) {
        const float t = i == 0 ? 0.0f : measures[static_cast<size_t>(i - 1)];
        std::memcpy(o + 3 * i, onTarget.GetVertex(0), 3 * sizeof(float));
        onTarget.GetPoint(t, o + 3 * i);
    }
    target->Modified();
}

void xPolyData::MatchClosedPolylineSampling(vtkPoints *reference, vtkPoints *target, bool angular, const float *axis,
                                            const float *centre)
{
    if (!reference || !target || reference->GetNumberOfPoints() == 0 || target->GetNumberOfPoints() == 0)
        return;
    const bool refAdded = ClosePolyline(reference), targetAdded = ClosePolyline(target);
    MatchPolylineSampling(reference, target, angular, axis, centre);
    if (refAdded)
        RemoveLastPoint(reference);
    if (targetAdded)
        RemoveLastPoint(target);
}

void xPolyData::SmoothPointArray(float *xyz, vtkIdType n, int window, int passes, bool keepEnds, bool normalise)
{
    if (!xyz || window < 0 || passes < 0 || n < window || n <= 0)
        return;
    std::vector<float> buffer(static_cast<size_t>(3 * n));
    const float weight = 1.0f / static_cast<float>(2 * window + 1);
    for (int pass = 0; pass < passes; ++pass) {
        CopyBuffer(buffer.data(), xyz, 3 * n);
        vtkSMPTools::For(0, n, [&](vtkIdType b, vtkIdType e) {
            for (vtkIdType i = b; i < e; ++i) {
                if (keepEnds && !(i >= window && i <= n - window - 2))
                    continue;
                float s[3] = {0, 0, 0};
                for (vtkIdType j = i - window; j <= i + window; ++j) {
                    const vtkIdType k = ((j % n) + n) % n;
                    for (int c = 0; c < 3; ++c)
                        s[c] += buffer[static_cast<size_t>(3 * k + c)];
                }
                for (int c = 0; c < 3; ++c)
                    xyz[3 * i + c] = s[c] * weight;
            }
        });
        if (normalise)
            vtkSMPTools::For(0, n, [&](vtkIdType b, vtkIdType e) {
                for (vtkIdType i = b; i < e; ++i) {
                    float *v = xyz + 3 * i;
                    const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
                    if (l != 0.0f)
                        for (int c = 0; c < 3; ++c)
                            v[c] /= l;
                }
            });
    }
}

void xPolyData::SmoothPolyline(vtkPoints *points, int window, int passes, bool keepEnds)
{
    if (!points || points->GetNumberOfPoints() == 0)
        return;
    SmoothPointArray(RXyz(points), points->GetNumberOfPoints(), window, passes, keepEnds, false);
    points->Modified();
}

void xPolyData::SmoothOpenPolyline(vtkPoints *points, int window, int passes)
{
    if (!points || points->GetNumberOfPoints() < window || window < 0)
        return;
    const vtkIdType n = points->GetNumberOfPoints();
    float *xyz = RXyz(points);
    std::vector<float> buffer(static_cast<size_t>(3 * n));
    const float weight = static_cast<float>(1.0 / (2 * window + 1));
    for (int pass = 0; pass < passes; ++pass) {
        CopyBuffer(buffer.data(), xyz, 3 * n);
        vtkSMPTools::For(0, n, [&](vtkIdType b, vtkIdType e) {
            for (vtkIdType i = b; i < e; ++i) {
                if (i - window < 0 || i + window > n - 1)
                    continue;
                float s[3] = {0, 0, 0};
                for (vtkIdType j = i - window; j <= i + window; ++j)
                    for (int c = 0; c < 3; ++c)
                        s[c] += buffer[static_cast<size_t>(3 * j + c)] * weight;
                std::copy(s, s + 3, xyz + 3 * i);
            }
        });
    }
    points->Modified();
}

void xPolyData::SnapPointsInOrder(vtkPoints *curve, vtkPoints *candidates)
{
    if (!curve || !candidates || curve->GetNumberOfPoints() == 0 || candidates->GetNumberOfPoints() == 0)
        return;
    const vtkIdType n = curve->GetNumberOfPoints(), m = candidates->GetNumberOfPoints();
    const float *c = RXyz(curve), *q = RXyz(candidates);
    vtkNew<vtkPoints> result;
    result->SetDataTypeToFloat();
    result->SetNumberOfPoints(n);
    float *r = RXyz(result);
    vtkIdType d = 0;
    for (vtkIdType i = 0; i < n; ++i) {
        double best = std::numeric_limits<double>::max();
        vtkIdType winner = d;
        for (vtkIdType j = d; j < std::min(d + 25, m); ++j) {
            double d2 = 0;
            for (int k = 0; k < 3; ++k)
                d2 += (double(q[3 * j + k]) - c[3 * i + k]) * (double(q[3 * j + k]) - c[3 * i + k]);
            if (d2 < best) {
                best = d2;
                winner = j;
            }
        }
        std::memcpy(r + 3 * i, q + 3 * winner, 3 * sizeof(float));
        d = winner;
    }
    CopyPoints(result, candidates);
}

void xPolyData::SmoothPolylineOnMesh(vtkCellLocator2 *locator, vtkTransform *meshTransform, vtkPoints *points,
                                     int window, int iterations, bool keepEnds)
{
    if (!locator || !points || points->GetNumberOfPoints() <= 2 || window < 1)
        return;
    auto *mesh = vtkPolyData::SafeDownCast(locator->GetDataSet());
    if (!mesh || !mesh->IsA("xPolyData") || !HasPolys(mesh))
        return;
    const bool computed = !mesh->GetPointData()->GetNormals() || !mesh->GetCellData()->GetNormals();
    if (computed)
        ComputeNormalsFast(mesh, false);
    if (meshTransform)
        TransformPoints(points, meshTransform, true);
    const vtkIdType n = points->GetNumberOfPoints();
    float *xyz = RXyz(points);
    const float *cellNormals = GetCellNormalsPointer(mesh);
    std::vector<float> buffer(static_cast<size_t>(3 * n));
    xThreadIndexMap map;
    for (int it = 0; it < iterations; ++it) {
        CopyBuffer(buffer.data(), xyz, 3 * n);
        vtkSMPTools::For(0, n, [&](vtkIdType b, vtkIdType e) {
            vtkNew<vtkGenericCell> cell;
            const int slot = static_cast<int>(map.GetThreadIndex());
            for (vtkIdType i = b; i < e; ++i) {
                float *p = xyz + 3 * i;
                if (keepEnds && !(i >= window && i <= n - window - 2)) {
                    std::memcpy(p, buffer.data() + 3 * i, 3 * sizeof(float));
                    continue;
                }
                float closest[3];
                const vtkIdType id = FindClosestCell(locator, static_cast<const float *>(p), closest, cell, slot);
                if (id < 0 || !cellNormals)
                    continue;
                const float *nn = cellNormals + 3 * id;
                float s[3] = {0, 0, 0};
                for (vtkIdType j = i - window; j <= i + window; ++j) {
                    if (j == i)
                        continue;
                    const vtkIdType k = ((j % n) + n) % n;
                    const float *q = buffer.data() + 3 * k;
                    const float dd = (q[0] - p[0]) * nn[0] + (q[1] - p[1]) * nn[1] + (q[2] - p[2]) * nn[2];
                    for (int c = 0; c < 3; ++c)
                        s[c] += q[c] - dd * nn[c];
                }
                const float f = 1.0f / static_cast<float>(2 * window);
                for (int c = 0; c < 3; ++c)
                    p[c] = s[c] * f;
            }
        });
        vtkSMPTools::For(0, n, [&](vtkIdType b, vtkIdType e) {
            vtkNew<vtkGenericCell> cell;
            const int slot = static_cast<int>(map.GetThreadIndex());
            for (vtkIdType i = b; i < e; ++i) {
                float closest[3];
                if (FindClosestCell(locator, static_cast<const float *>(xyz + 3 * i), closest, cell, slot) >= 0)
                    std::memcpy(xyz + 3 * i, closest, 3 * sizeof(float));
            }
        });
    }
    points->Modified();
    if (meshTransform)
        TransformPoints(points, meshTransform, false);
    if (computed)
        RemoveNormals(mesh);
}
