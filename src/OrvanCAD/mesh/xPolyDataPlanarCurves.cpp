// In-plane tangents and normals of closed curves, inscribed circle centres, enclosed
// area and joined point lists.
#include "OrvanCAD/mesh/xGeometry.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshalgo/ParallelReduce.h"

#include <vtkFloatArray.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkSMPTools.h>
#include <vtkTransform.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {
namespace planar_curves_detail {

float *PcXyz(vtkPoints *p)
{
    return static_cast<float *>(p->GetVoidPointer(0));
}

bool SameSized(vtkPoints *curve, std::initializer_list<vtkPoints *> others)
{
    if (!curve || curve->GetNumberOfPoints() < 3)
        return false;
    for (vtkPoints *o : others)
        if (!o || o->GetNumberOfPoints() != curve->GetNumberOfPoints())
            return false;
    return true;
}

} // namespace planar_curves_detail
} // namespace

using namespace planar_curves_detail;

void xPolyData::ComputeInPlaneTangentsAndNormals(vtkPoints *curve, vtkPoints *tangents, vtkPoints *normals,
                                                 const float direction[3])
{
    if (!direction || !SameSized(curve, {tangents, normals}))
        return;
    const vtkIdType n = curve->GetNumberOfPoints();
    const float *p = PcXyz(curve);
    float *t = PcXyz(tangents), *nn = PcXyz(normals);
    const float origin[3] = {0, 0, 0};
    vtkSMPTools::For(0, n, 1, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType i = b; i < e; ++i) {
            float tangent[3];
            PolylineTangent(p + 3 * (i == 0 ? n - 1 : i - 1), p + 3 * i, p + 3 * (i + 1 == n ? 0 : i + 1), tangent);
            float projected[3];
            ProjectPointOnPlaneF(tangent, origin, direction, projected);
            float l =
                std::sqrt(projected[0] * projected[0] + projected[1] * projected[1] + projected[2] * projected[2]);
            if (l != 0.0f)
                for (float &v : projected)
                    v /= l;
            std::memcpy(t + 3 * i, projected, 3 * sizeof(float));
            float *out = nn + 3 * i;
            out[0] = direction[1] * projected[2] - direction[2] * projected[1];
            out[1] = direction[2] * projected[0] - direction[0] * projected[2];
            out[2] = direction[0] * projected[1] - direction[1] * projected[0];
            l = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
            if (l != 0.0f)
                for (int k = 0; k < 3; ++k)
                    out[k] /= l;
        }
    });
}

void xPolyData::ComputeInscribedCircleCentres(vtkPoints *curve, vtkPoints *tangents, vtkPoints *normals,
                                              vtkPoints *centres)
{
    if (!SameSized(curve, {tangents, normals, centres}))
        return;
    const vtkIdType n = curve->GetNumberOfPoints();
    const float *p = PcXyz(curve), *nn = PcXyz(normals);
    float *c = PcXyz(centres);
    vtkSMPTools::For(0, n, 1, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType i = b; i < e; ++i) {
            float *out = c + 3 * i;
            out[0] = out[1] = out[2] = 0.0f;
            vtkNew<vtkTransform> frame;
            frame->PostMultiply();
            const float y[3] = {0, 1, 0};
            RotateTransformFromToF(nn + 3 * i, y, frame);
            frame->PreMultiply();
            frame->Translate(-p[3 * i], -p[3 * i + 1], -p[3 * i + 2]);
            double m[16];
            vtkMatrix4x4::DeepCopy(m, frame->GetMatrix());
            float best = std::numeric_limits<float>::infinity();
            for (vtkIdType j = 0; j < n; ++j) {
                if (j == i)
                    continue;
                const double x0 = p[3 * j], y0 = p[3 * j + 1], z0 = p[3 * j + 2];
                const float lx = static_cast<float>(m[0] * x0 + m[1] * y0 + m[2] * z0 + m[3]);
                const float ly = static_cast<float>(m[4] * x0 + m[5] * y0 + m[6] * z0 + m[7]);
                const float u = (lx * lx + ly * ly) / (2.0f * ly);
                if (std::isfinite(u) && u >= 0.0f && u < best)
                    best = u;
            }
            if (std::isfinite(best)) {
                frame->Inverse();
                const float local[3] = {0, best, 0};
                frame->TransformPoint(local, out);
            }
        }
    });
}

float xPolyData::PolygonAreaXY(vtkPoints *points)
{
    if (!points || points->GetNumberOfPoints() <= 2)
        return 0.0f;
    const vtkIdType n = points->GetNumberOfPoints();
    const float *p = PcXyz(points);
    const float sum = parallel_reduce::BlockedSum(
        n, 0.0f,
        [&](vtkIdType b, vtkIdType e) {
            float s = 0.0f;
            for (vtkIdType i = b; i < e; ++i) {
                const float *q = p + 3 * (i == 0 ? n - 1 : i - 1), *r = p + 3 * i;
                s += (q[1] - r[1]) * (q[0] + r[0]);
            }
            return s;
        },
        [](float &a, float b) { a += b; });
    return std::fabs(0.5f * sum);
}

void xPolyData::ConcatenatePoints(const std::vector<vtkPoints *> &lists, vtkPoints *out)
{
    if (lists.empty() || !out)
        return;
    vtkIdType total = 0;
    for (vtkPoints *l : lists)
        total += l ? l->GetNumberOfPoints() : 0;
    if (total == 0)
        return;
    out->GetData()->SetNumberOfComponents(3);
    out->GetData()->SetNumberOfTuples(total);
    out->Modified();
    float *o = PcXyz(out);
    vtkIdType offset = 0;
    for (vtkPoints *l : lists) {
        if (!l || l->GetNumberOfPoints() == 0)
            continue;
        const float *src = PcXyz(l);
        const vtkIdType count = 3 * l->GetNumberOfPoints();
        vtkSMPTools::For(
            0, count, [&](vtkIdType b, vtkIdType e) { std::memcpy(o + offset + b, src + b, (e - b) * sizeof(float)); });
        offset += count;
    }
}

void xPolyData::MergePointsWithNormals(std::vector<vtkPolyData *> inputs, vtkPolyData *out)
{
    if (!out)
        return;
    vtkIdType total = 0;
    bool allNormals = !inputs.empty();
    for (vtkPolyData *in : inputs) {
        total += in ? in->GetNumberOfPoints() : 0;
        allNormals = allNormals && in && GetPointNormalsPointer(in);
    }
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(total);
    vtkNew<vtkFloatArray> normals;
    if (allNormals) {
        normals->SetNumberOfComponents(3);
        normals->SetNumberOfTuples(total);
    }
    vtkIdType offset = 0;
    for (vtkPolyData *in : inputs) {
        if (!in || in->GetNumberOfPoints() == 0)
            continue;
        const vtkIdType n = in->GetNumberOfPoints();
        if (const float *src = GetPointsPointer(in))
            std::memcpy(PcXyz(points) + 3 * offset, src, 3 * n * sizeof(float));
        if (allNormals)
            std::memcpy(normals->GetPointer(3 * offset), GetPointNormalsPointer(in), 3 * n * sizeof(float));
        offset += n;
    }
    out->SetPoints(points);
    if (allNormals)
        out->GetPointData()->SetNormals(normals);
}
