// Winding test of closed curves about an axis and orientation of sets of curves with
// chosen, aligned start points.
#include "OrvanCAD/mesh/xGeometry.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/ParallelReduce.h"
#include "OrvanCAD/vtk/xTransform.h"

#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkTransform.h>

#include <cmath>

namespace {
namespace winding_detail {

const float *WXyz(vtkPoints *p)
{
    return static_cast<const float *>(p->GetVoidPointer(0));
}

float Measure(const float *p, bool squareRoot)
{
    const float v[3] = {p[0], p[1], 0.0f}, x[3] = {1, 0, 0};
    const float theta = AngleBetweenF(v, x);
    const float r = std::sqrt(p[0] * p[0] + p[1] * p[1]);
    return (theta + 1.0f) * ((squareRoot ? std::sqrt(r) : r) + 1.0f);
}

// the frame: translation by -centre, direction onto +z, reference (as a normal) onto +x
void BuildFrame(vtkTransform *t, const float centre[3], const float *direction, const float *reference)
{
    t->PostMultiply();
    t->Translate(-centre[0], -centre[1], -centre[2]);
    if (direction) {
        const float z[3] = {0, 0, 1};
        RotateTransformFromToF(direction, z, t);
    }
    if (reference) {
        float r[3];
        t->TransformNormal(reference, r);
        const float x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
        RotateFromToFallbackAxisF(r, x, z, t);
    }
}

// Moves the curves into the frame of BuildFrame about centre (the first curve's centroid
// when null); t keeps the frame so that the caller can move them back.
void MoveCurvesIntoFrame(const std::vector<vtkPoints *> &curves, const float *centre, const float *direction,
                         const float *reference, vtkTransform *t)
{
    float c[3] = {0, 0, 0};
    if (centre)
        std::copy(centre, centre + 3, c);
    else
        xPolyData::ComputeCentroid(curves[0], c);
    BuildFrame(t, c, direction, reference);
    for (vtkPoints *curve : curves)
        xPolyData::TransformPoints(curve, t, false);
}

} // namespace winding_detail
} // namespace

using namespace winding_detail;

bool xPolyData::HasPositiveWinding(vtkPoints *points, vtkIdType *extremeIndex, bool areaMode)
{
    if (extremeIndex)
        *extremeIndex = 0;
    if (!points || points->GetNumberOfPoints() <= 1)
        return false;
    const vtkIdType n = points->GetNumberOfPoints();
    const float *p = WXyz(points);
    float sum = 0.0f;
    vtkIdType extreme = 0;
    if (areaMode) {
        sum = parallel_reduce::BlockedSum(
            n, 0.0f,
            [&](vtkIdType b, vtkIdType e) {
                float s = 0.0f;
                for (vtkIdType i = b; i < e; ++i) {
                    const float *prev = p + 3 * (i == 0 ? n - 1 : i - 1), *cur = p + 3 * i;
                    s -= (prev[0] + cur[0]) * (prev[1] - cur[1]);
                }
                return s;
            },
            [](float &a, float b) { a += b; });
        extreme = parallel_reduce::ParallelArgMin(n, [&](vtkIdType i) { return Measure(p + 3 * i, true); }).Index;
    } else {
        sum = parallel_reduce::BlockedSum(
            n - 1, 0.0f,
            [&](vtkIdType b, vtkIdType e) {
                float s = 0.0f;
                for (vtkIdType j = b; j < e; ++j) {
                    const float *a = p + 3 * j, *c = p + 3 * (j + 1);
                    const double cz = double(a[0]) * c[1] - double(a[1]) * c[0];
                    s += cz >= 0.0 ? 1.0f : -1.0f;
                }
                return s;
            },
            [](float &a, float b) { a += b; });
        const float seed = Measure(p, false);
        auto best = parallel_reduce::ParallelArgMin(n - 1, [&](vtkIdType i) { return Measure(p + 3 * (i + 1), true); });
        extreme = best.Index >= 0 && best.Value < seed ? best.Index + 1 : 0;
    }
    if (extremeIndex)
        *extremeIndex = std::max<vtkIdType>(extreme, 0);
    return sum > 0.0f;
}

bool xPolyData::HasPositiveWindingAbout(vtkPoints *points, const float centre[3], const float direction[3],
                                        const float reference[3], vtkIdType *extremeIndex)
{
    if (!points || points->GetNumberOfPoints() <= 1 || !centre || !direction || !reference)
        return false;
    vtkNew<xTransform> t;
    BuildFrame(t, centre, direction, reference);
    t->TransformPoints(points, points);
    const bool result = HasPositiveWinding(points, extremeIndex, false);
    t->Inverse();
    t->TransformPoints(points, points);
    return result;
}

std::vector<xOrientRecord> xPolyData::OrientPolylines(const std::vector<vtkPoints *> &curves, const float *centre,
                                                      const float *direction, const float *reference, bool flip,
                                                      bool rotateStart, bool areaMode)
{
    std::vector<xOrientRecord> records;
    if (curves.empty())
        return records;
    vtkNew<vtkTransform> t;
    MoveCurvesIntoFrame(curves, centre, direction, reference, t);
    for (vtkPoints *curve : curves) {
        vtkIdType e = -1;
        bool w = HasPositiveWinding(curve, &e, areaMode);
        if (!curve || curve->GetNumberOfPoints() <= 1)
            e = curve && curve->GetNumberOfPoints() == 1 ? 0 : -1;
        if (rotateStart && curve && curve->GetNumberOfPoints() >= 2)
            RotatePolylineStart(curve, e);
        if (flip)
            w = !w;
        if (w)
            ReversePolyline(curve, true);
        records.push_back({e, w});
    }
    for (vtkPoints *curve : curves)
        TransformPoints(curve, t, true);
    return records;
}

std::vector<xOrientRecord> xPolyData::OrientPolylinesAboutCentre(const std::vector<vtkPoints *> &curves,
                                                                 const float *centre, const float *direction, bool flip,
                                                                 bool rotateStart, bool areaMode)
{
    std::vector<xOrientRecord> records;
    if (curves.empty())
        return records;
    vtkNew<vtkTransform> t;
    MoveCurvesIntoFrame(curves, centre, direction, nullptr, t);
    const float d[3] = {0, 0, 1};
    float refPoint[3] = {0, 0, 0}, side[3] = {0, 0, 0};
    for (size_t ci = 0; ci < curves.size(); ++ci) {
        vtkPoints *curve = curves[ci];
        vtkIdType ignored = 0;
        bool w = HasPositiveWinding(curve, &ignored, areaMode);
        vtkIdType s = -1;
        if (ci == 0) {
            if (curve && curve->GetNumberOfPoints() > 0) {
                const vtkIdType n = curve->GetNumberOfPoints();
                const float *p = WXyz(curve);
                auto tangentAt = [&](vtkIdType i, float tangent[3]) {
                    if (n == 1) {
                        tangent[0] = tangent[1] = tangent[2] = 0.0f;
                        return;
                    }
                    const float *next = p + 3 * (i + 1 == n ? 0 : i + 1), *prev = p + 3 * (i == 0 ? n - 1 : i - 1);
                    for (int k = 0; k < 3; ++k)
                        tangent[k] = next[k] - prev[k];
                    const float len =
                        std::sqrt(tangent[0] * tangent[0] + tangent[1] * tangent[1] + tangent[2] * tangent[2]);
                    if (len != 0.0f)
                        for (int k = 0; k < 3; ++k)
                            tangent[k] /= len;
                };
                auto best = parallel_reduce::ParallelArgMin(n, [&](vtkIdType i) {
                    float tangent[3];
                    tangentAt(i, tangent);
                    return static_cast<float>(std::fabs(M_PI / 2 - AngleBetweenF(d, tangent)));
                });
                s = best.Index;
                if (s >= 0) {
                    float tangent[3], o[3] = {0, 0, 0}, tp[3];
                    tangentAt(s, tangent);
                    ProjectPointOnPlaneF(tangent, o, d, tp);
                    const float len = std::sqrt(tp[0] * tp[0] + tp[1] * tp[1] + tp[2] * tp[2]);
                    if (len != 0.0f)
                        for (int k = 0; k < 3; ++k)
                            tp[k] /= len;
                    side[0] = d[1] * tp[2] - d[2] * tp[1];
                    side[1] = d[2] * tp[0] - d[0] * tp[2];
                    side[2] = d[0] * tp[1] - d[1] * tp[0];
                    const float sl = std::sqrt(side[0] * side[0] + side[1] * side[1] + side[2] * side[2]);
                    if (sl != 0.0f)
                        for (int k = 0; k < 3; ++k)
                            side[k] /= sl;
                    std::copy(p + 3 * s, p + 3 * s + 3, refPoint);
                }
            }
        } else {
            s = FindPointClosestToLine(curve, refPoint, side, d);
        }
        if (rotateStart && s > 0)
            RotatePolylineStart(curve, s);
        if (flip)
            w = !w;
        if (w)
            ReversePolyline(curve, true);
        records.push_back({s, w});
    }
    for (vtkPoints *curve : curves)
        TransformPoints(curve, t, true);
    return records;
}
