// Point-set proximity queries: nearest point, nearest to a line, nearest pair, extreme
// point, nearest cell, RANSAC plane, curve direction, nearest point on a polyline and
// the split of points by a plane. Searches are parallel argmin/argmax reductions whose
// ties always go to the lowest index.
#include "OrvanCAD/core/xCADLog.h"
#include "OrvanCAD/mesh/xGeometry.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/ParallelReduce.h"
#include "OrvanCAD/vtk/vtkCellLocator2.h"
#include "OrvanCAD/vtk/vtkRANSACPlane.h"
#include "OrvanCAD/vtk/vtkStaticPointLocator2.h"

#include <tbb/parallel_sort.h>

#include <vtkGenericCell.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkParametricFunction.h>
#include <vtkPlane.h>
#include <vtkPoints.h>
#include <vtkTransform.h>

#include <cmath>
#include <limits>

using parallel_reduce::ParallelArgMax;
using parallel_reduce::ParallelArgMin;

namespace {
namespace proximity_detail {
const float *ProxXyz(vtkPoints *p)
{
    return static_cast<const float *>(p->GetVoidPointer(0));
}
bool ProxEmpty(vtkPoints *p)
{
    return !p || p->GetNumberOfPoints() == 0;
}
} // namespace proximity_detail
} // namespace

using namespace proximity_detail;

vtkIdType xPolyData::FindClosestPointIndex(vtkPoints *points, const float query[3], float *distance)
{
    if (ProxEmpty(points) || !query)
        return -1;
    const float *p = ProxXyz(points);
    auto best = ParallelArgMin(points->GetNumberOfPoints(), [&](vtkIdType i) {
        const float dx = p[3 * i] - query[0], dy = p[3 * i + 1] - query[1], dz = p[3 * i + 2] - query[2];
        return dx * dx + dy * dy + dz * dz;
    });
    if (best.Index >= 0 && distance)
        *distance = std::sqrt(best.Value);
    return best.Index;
}

vtkIdType xPolyData::FindClosestPointIndexD(vtkPoints *points, const double query[3], double *distance)
{
    if (!query)
        return -1;
    const float q[3] = {float(query[0]), float(query[1]), float(query[2])};
    float d = 0.0f;
    const vtkIdType id = FindClosestPointIndex(points, q, &d);
    if (id >= 0 && distance)
        *distance = d;
    return id;
}

vtkIdType xPolyData::FindPointClosestToLine(vtkPoints *points, const float centre[3], const float direction[3],
                                            const float *planeNormal)
{
    if (ProxEmpty(points) || !centre || !direction)
        return -1;
    const float *xyz = ProxXyz(points);
    const float dd = direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2];
    auto best = ParallelArgMin(points->GetNumberOfPoints(), [&](vtkIdType i) {
        float p[3] = {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};
        if (planeNormal)
            ProjectPointOnPlaneF(xyz + 3 * i, centre, planeNormal, p);
        const float v[3] = {p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]};
        const float s = dd != 0.0f ? (v[0] * direction[0] + v[1] * direction[1] + v[2] * direction[2]) / dd : 0.0f;
        float toLine = 0.0f, toCentre = 0.0f;
        for (int k = 0; k < 3; ++k) {
            const float f = centre[k] + s * direction[k];
            toLine += (f - p[k]) * (f - p[k]);
            toCentre += (centre[k] - p[k]) * (centre[k] - p[k]);
        }
        return (toLine + 1.0f) * (toCentre + 1.0f);
    });
    return best.Index;
}

std::pair<vtkIdType, vtkIdType> xPolyData::FindClosestPointPair(vtkPoints *first, vtkPoints *second)
{
    if (ProxEmpty(first) || ProxEmpty(second))
        return {-1, -1};
    vtkNew<xPolyData> mesh;
    mesh->SetPoints(second);
    vtkNew<vtkStaticPointLocator2> locator;
    locator->SetDataSet(mesh);
    locator->BuildLocator();
    const float *a = ProxXyz(first), *b = ProxXyz(second);
    std::vector<vtkIdType> partner(static_cast<size_t>(first->GetNumberOfPoints()), -1);
    auto best = ParallelArgMin(first->GetNumberOfPoints(), [&](vtkIdType i) {
        const double q[3] = {a[3 * i], a[3 * i + 1], a[3 * i + 2]};
        const vtkIdType j = locator->FindClosestPoint(q);
        partner[static_cast<size_t>(i)] = j;
        if (j < 0)
            return std::numeric_limits<float>::quiet_NaN();
        const float dx = a[3 * i] - b[3 * j], dy = a[3 * i + 1] - b[3 * j + 1], dz = a[3 * i + 2] - b[3 * j + 2];
        return dx * dx + dy * dy + dz * dz;
    });
    if (best.Index < 0)
        return {-1, -1};
    return {best.Index, partner[static_cast<size_t>(best.Index)]};
}

void xPolyData::FindExtremePoint(vtkPoints *points, const float direction[3], float result[3], bool lowest,
                                 const float *weights)
{
    if (ProxEmpty(points) || !direction || !result)
        return;
    float c[3];
    ComputeCentroid(points, c);
    vtkNew<vtkTransform> t;
    t->PostMultiply();
    const float target[3] = {0, 0, lowest ? -1.0f : 1.0f};
    RotateTransformFromToF(direction, target, t);
    t->PreMultiply();
    t->Translate(-c[0], -c[1], -c[2]);
    double m[16];
    vtkMatrix4x4::DeepCopy(m, t->GetMatrix());
    const float *xyz = ProxXyz(points);
    auto best = ParallelArgMax(points->GetNumberOfPoints(), [&](vtkIdType i) {
        float h = static_cast<float>(m[8] * xyz[3 * i] + m[9] * xyz[3 * i + 1] + m[10] * xyz[3 * i + 2] + m[11]);
        if (weights)
            h *= weights[i];
        return h;
    });
    const vtkIdType id = best.Index >= 0 ? best.Index : 0;
    std::copy(xyz + 3 * id, xyz + 3 * id + 3, result);
}

vtkIdType xPolyData::FindClosestCell(vtkCellLocator2 *locator, const ConstPointRef &query, const PointRef &closest,
                                     vtkGenericCell *cell, int slot)
{
    double q[3];
    if (!locator || !point_ref::Read(query, q) || closest.valueless_by_exception())
        return -1;
    vtkSmartPointer<vtkGenericCell> own;
    if (!cell) {
        own = vtkSmartPointer<vtkGenericCell>::New();
        cell = own;
    }
    double c[3];
    vtkIdType id = -1;
    int sub = 0;
    double d2 = 0;
    locator->FindClosestPoint(q, c, cell, id, sub, d2, slot);
    if (id < 0)
        return -1;
    if (point_ref::IsFloat(query))
        for (double &v : c)
            v = static_cast<float>(v);
    point_ref::Write(closest, c);
    return id;
}

void xPolyData::FitPlaneRansac(vtkPoints *points, float normal[3], float origin[3])
{
    if (!points || points->GetNumberOfPoints() < 3 || !normal || !origin)
        return;
    vtkNew<xPolyData> mesh;
    mesh->SetPoints(points);
    vtkNew<vtkRANSACPlane> fit;
    fit->SetLineSink([](const std::string &line) { xCADLog::Log(QString::fromStdString(line)); });
    fit->SetInlierDistance(0.1);
    fit->SetMaximumIterations(1);
    fit->SetInputData(mesh);
    fit->Update();
    double n[3], o[3];
    fit->GetFittedNormal(n);
    fit->GetFittedOrigin(o);
    for (int k = 0; k < 3; ++k) {
        normal[k] = static_cast<float>(n[k]);
        origin[k] = static_cast<float>(o[k]);
    }
}

double xPolyData::GetCurveDirection(vtkParametricFunction *curve, double u, double direction[3], double step)
{
    if (!curve || !direction)
        return 0.0;
    if (u < 0 || u > 1)
        u = 0;
    if (step <= 0 || step >= 1)
        step = 0.01;
    double t1 = u - step, t2 = u + step;
    if (u == 0) {
        t1 = 0;
        t2 = step;
    } else if (u == 1) {
        t1 = 1 - step;
        t2 = 1;
    }
    double u1[3] = {t1, 0, 0}, u2[3] = {t2, 0, 0}, p1[3], p2[3], du[9];
    curve->Evaluate(u1, p1, du);
    curve->Evaluate(u2, p2, du);
    for (int k = 0; k < 3; ++k)
        direction[k] = p1[k] - p2[k];
    const double len = vtkMath::Norm(direction);
    if (len != 0.0)
        for (int k = 0; k < 3; ++k)
            direction[k] /= len;
    return len;
}

void xPolyData::FindClosestPointOnPolyline(vtkPoints *polyline, const ConstPointRef &query, const PointRef &result,
                                           bool closed)
{
    double qd[3];
    if (ProxEmpty(polyline) || !point_ref::Read(query, qd) || result.valueless_by_exception())
        return;
    const float *p = ProxXyz(polyline);
    const vtkIdType n = polyline->GetNumberOfPoints();
    if (n == 1) {
        const double v[3] = {p[0], p[1], p[2]};
        point_ref::Write(result, v);
        return;
    }
    const float q[3] = {float(qd[0]), float(qd[1]), float(qd[2])};
    const vtkIdType first = closed ? 0 : 1;
    auto segment = [&](vtkIdType i, float out[3]) {
        const float *a = p + 3 * (i == 0 ? n - 1 : i - 1), *b = p + 3 * i;
        float t = 0;
        return DistanceToSegmentSquaredF(q, a, b, t, out);
    };
    auto best = ParallelArgMin(n - first, [&](vtkIdType i) {
        float out[3];
        return segment(i + first, out);
    });
    if (best.Index < 0)
        return;
    float out[3];
    segment(best.Index + first, out);
    const double v[3] = {out[0], out[1], out[2]};
    point_ref::Write(result, v);
}

void xPolyData::SplitPointsByPlane(const ConstPointRef &origin, const ConstPointRef &normal, vtkPoints *points,
                                   std::vector<std::pair<vtkIdType, float>> &below,
                                   std::vector<std::pair<vtkIdType, float>> &above)
{
    double o[3], n[3];
    if (ProxEmpty(points) || !point_ref::Read(origin, o) || !point_ref::Read(normal, n))
        return;
    vtkNew<vtkTransform> t;
    t->PostMultiply();
    if (point_ref::IsFloat(normal)) {
        const float nf[3] = {float(n[0]), float(n[1]), float(n[2])}, z[3] = {0, 0, 1};
        RotateTransformFromToF(nf, z, t);
    } else {
        const double z[3] = {0, 0, 1};
        RotateTransformFromTo(n, z, t);
    }
    t->PreMultiply();
    t->Translate(-o[0], -o[1], -o[2]);
    TransformPoints(points, t, false);
    const vtkIdType count = points->GetNumberOfPoints();
    if (below.capacity() < below.size() + count)
        below.reserve(below.size() + static_cast<size_t>(count));
    if (above.capacity() < above.size() + count)
        above.reserve(above.size() + static_cast<size_t>(count));
    const float *xyz = ProxXyz(points);
    for (vtkIdType i = 0; i < count; ++i) {
        const float z = xyz[3 * i + 2];
        if (z > 0)
            above.emplace_back(i, z);
        else
            below.emplace_back(i, z);
    }
    auto ascending = [](const std::pair<vtkIdType, float> &a, const std::pair<vtkIdType, float> &b) {
        return a.second < b.second;
    };
    auto descending = [](const std::pair<vtkIdType, float> &a, const std::pair<vtkIdType, float> &b) {
        return a.second > b.second;
    };
    if (above.size() < 5000)
        std::sort(above.begin(), above.end(), ascending);
    else
        tbb::parallel_sort(above.begin(), above.end(), ascending);
    if (below.size() < 5000)
        std::sort(below.begin(), below.end(), descending);
    else
        tbb::parallel_sort(below.begin(), below.end(), descending);
    TransformPoints(points, t, true);
}
