// Offsetting of closed curves: 2D polygon offsetting on integer coordinates in the plane
// normal to a direction (Clipper), and the offset that carries a curve's height profile.
#include "OrvanCAD/mesh/xGeometry.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshalgo/ParallelReduce.h"

#include <clipper.hpp>

#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkSMPTools.h>
#include <vtkTransform.h>

#include <cmath>
#include <cstring>

namespace {
namespace offset_detail {

float *OXyz(vtkPoints *p)
{
    return static_cast<float *>(p->GetVoidPointer(0));
}

float Planar(const float *a, const float *b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]));
}

} // namespace offset_detail
} // namespace

using namespace offset_detail;

void xPolyData::OffsetPolylineInPlane(vtkPoints *points, const float *direction, float offset, float scale,
                                      float cleanDistance)
{
    if (!points || points->GetNumberOfPoints() == 0)
        return;
    const vtkIdType n = points->GetNumberOfPoints();
    float c[3];
    ComputeCentroid(points, c);
    vtkNew<vtkTransform> t;
    t->PostMultiply();
    t->Translate(-c[0], -c[1], -c[2]);
    if (direction) {
        const float z[3] = {0, 0, 1};
        RotateTransformFromToF(direction, z, t);
    }
    double m[16];
    vtkMatrix4x4::DeepCopy(m, t->GetMatrix());
    const float *xyz = OXyz(points);
    auto lowest = parallel_reduce::ParallelArgMin(n, [&](vtkIdType i) {
        return static_cast<float>(m[8] * xyz[3 * i] + m[9] * xyz[3 * i + 1] + m[10] * xyz[3 * i + 2] + m[11]);
    });
    t->Translate(0, 0, -lowest.Value);
    t->Scale(scale, scale, scale);
    vtkMatrix4x4::DeepCopy(m, t->GetMatrix());
    ClipperLib::Path path(static_cast<size_t>(n + 1));
    float *w = OXyz(points);
    vtkSMPTools::For(0, n, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType i = b; i < e; ++i) {
            float *p = w + 3 * i;
            const double x = p[0], y = p[1], z = p[2];
            p[0] = static_cast<float>(m[0] * x + m[1] * y + m[2] * z + m[3]);
            p[1] = static_cast<float>(m[4] * x + m[5] * y + m[6] * z + m[7]);
            p[2] = static_cast<float>(m[8] * x + m[9] * y + m[10] * z + m[11]);
            path[static_cast<size_t>(i)] =
                ClipperLib::IntPoint(static_cast<ClipperLib::cInt>(p[0]), static_cast<ClipperLib::cInt>(p[1]));
        }
    });
    path[static_cast<size_t>(n)] = path[0];
    const double clean = static_cast<double>(scale) * cleanDistance;
    ClipperLib::CleanPolygon(path, clean);
    ClipperLib::Paths simple;
    ClipperLib::SimplifyPolygon(path, simple, ClipperLib::pftNonZero);
    ClipperLib::ClipperOffset offsetter(2.0, 0.25);
    offsetter.AddPaths(simple, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    ClipperLib::Paths result;
    offsetter.Execute(result, static_cast<double>(offset) * scale);
    ClipperLib::SimplifyPolygons(result, ClipperLib::pftNonZero);
    ClipperLib::CleanPolygons(result, clean);
    points->Reset();
    points->Modified();
    t->Inverse();
    vtkMatrix4x4::DeepCopy(m, t->GetMatrix());
    for (const ClipperLib::Path &polygon : result) {
        if (polygon.empty())
            continue;
        const vtkIdType count = static_cast<vtkIdType>(polygon.size());
        points->GetData()->SetNumberOfComponents(3);
        points->GetData()->SetNumberOfTuples(count);
        float *o = OXyz(points);
        vtkSMPTools::For(0, count, [&](vtkIdType b, vtkIdType e) {
            for (vtkIdType i = b; i < e; ++i) {
                const double x = static_cast<double>(polygon[static_cast<size_t>(i)].X),
                             y = static_cast<double>(polygon[static_cast<size_t>(i)].Y);
                o[3 * i] = static_cast<float>(m[0] * x + m[1] * y + m[3]);
                o[3 * i + 1] = static_cast<float>(m[4] * x + m[5] * y + m[7]);
                o[3 * i + 2] = static_cast<float>(m[8] * x + m[9] * y + m[11]);
            }
        });
        points->Modified();
        break;
    }
}

void xPolyData::SmoothCyclicValues(float *values, vtkIdType n, int window, int passes, int sigma)
{
    if (!values || window <= 0 || passes <= 0 || n < window + 1 || sigma == 0)
        return;
    const float f = -0.5f / static_cast<float>(sigma * sigma);
    std::vector<float> buffer(static_cast<size_t>(n));
    for (int pass = 0; pass < passes; ++pass) {
        vtkSMPTools::For(0, n, [&](vtkIdType b, vtkIdType e) {
            std::memcpy(buffer.data() + b, values + b, (e - b) * sizeof(float));
        });
        vtkSMPTools::For(0, n, [&](vtkIdType b, vtkIdType e) {
            for (vtkIdType i = b; i < e; ++i) {
                float sum = 0.0f, weights = 0.0f;
                for (int j = -window; j <= window; ++j) {
                    const float wj = std::exp(float(j * j) * f);
                    sum += wj * buffer[static_cast<size_t>(((i + j) % n + n) % n)];
                    weights += wj;
                }
                values[i] = sum / weights;
            }
        });
    }
}

void xPolyData::OffsetPolyline(vtkPoints *curve, vtkPoints *result, float offset, const float direction[3],
                               bool matchSampling, int smoothWindow, int smoothPasses, int segments)
{
    if (!curve || curve->GetNumberOfPoints() < 3 || !result || !direction)
        return;
    const int k = std::max(segments, 1);
    vtkNew<vtkTransform> T;
    AppendCentroidFrame(curve, direction, T);
    TransformPoints(curve, T, false);
    const bool wasClosed = IsPolylineClosed(curve);
    if (wasClosed)
        RemoveLastPoint(curve);
    vtkNew<vtkPoints> D;
    D->SetDataTypeToFloat();
    CopyPoints(curve, D);
    const float up[3] = {0, 0, 1};
    OffsetPolylineInPlane(D, up, offset, 10000.0f, 0.001f);
    if (D->GetNumberOfPoints() < 3) {
        if (wasClosed)
            AppendFirstPoint(curve);
        TransformPoints(curve, T, true);
        return;
    }
    {
        const bool a = ClosePolyline(curve), d = ClosePolyline(D);
        MatchPolylineSampling(curve, D, false, nullptr, nullptr);
        if (a)
            RemoveLastPoint(curve);
        if (d)
            RemoveLastPoint(D);
    }
    OrientPolylinesAboutCentre({curve, D.GetPointer()}, nullptr, up, false, true, false);
    CopyPoints(D, result);
    CopyPoints(curve, D);
    if (!IsPolylineClosed(D))
        AppendFirstPoint(D);
    if (!IsPolylineClosed(result))
        AppendFirstPoint(result);
    float *dz = OXyz(D);
    for (vtkIdType i = 0; i < D->GetNumberOfPoints(); ++i)
        dz[3 * i + 2] = 0.0f;
    D->Modified();
    MatchPolylineSampling(D, result, false, nullptr, nullptr);
    if (IsPolylineClosed(result))
        RemoveFirstPoint(result);
    OrientPolylinesAboutCentre({curve, result}, nullptr, up, false, true, false);

    const vtkIdType nA = curve->GetNumberOfPoints(), nB = result->GetNumberOfPoints();
    const float *A = OXyz(curve);
    float *B = OXyz(result);
    std::vector<vtkIdType> splitA, splitB;
    const float L = PolylineLength(curve, true);
    const float c = L / static_cast<float>(k + 1);
    if (nA >= k + 1 && c >= xgeom::EpsilonF) {
        splitA.push_back(0);
        float s = 0.0f;
        int d = 1;
        for (vtkIdType i = 1; i < nA; ++i) {
            const float *p = A + 3 * (i - 1), *q = A + 3 * i;
            s += std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                           (p[2] - q[2]) * (p[2] - q[2]));
            if (s > static_cast<float>(d) * c) {
                splitA.push_back(i);
                ++d;
            }
        }
    }
    std::vector<float> heights(static_cast<size_t>(nB), 0.0f);
    if (!splitA.empty()) {
        splitB.push_back(0);
        for (size_t s = 1; s < splitA.size(); ++s) {
            const vtkIdType a = splitA[s];
            float tangent[3];
            PolylineTangent(A + 3 * (a == 0 ? nA - 1 : a - 1), A + 3 * a, A + 3 * (a + 1 == nA ? 0 : a + 1), tangent);
            tangent[2] = 0.0f;
            const float tl = std::sqrt(tangent[0] * tangent[0] + tangent[1] * tangent[1]);
            if (tl != 0.0f) {
                tangent[0] /= tl;
                tangent[1] /= tl;
            }
            float side[3] = {-tangent[1], tangent[0], 0.0f}; // (0,0,1) x t
            splitB.push_back(FindPointClosestToLine(result, A + 3 * a, side, up));
        }
        splitA.push_back(nA - 1);
        splitB.push_back(nB - 1);
        for (size_t s = 1; s < splitA.size(); ++s) {
            const vtkIdType a0 = splitA[s - 1], a1 = splitA[s], b0 = splitB[s - 1], b1 = splitB[s];
            std::vector<float> ts, zs;
            float total = 0.0f;
            for (vtkIdType j = a0; j <= a1; ++j) {
                if (j > a0)
                    total += Planar(A + 3 * (j - 1), A + 3 * j);
                ts.push_back(total);
                zs.push_back(A[3 * j + 2]);
            }
            for (float &t : ts)
                t = total > 0 ? t / total : 0.0f;
            if (b1 < b0)
                continue;
            if (b1 == b0) {
                heights[static_cast<size_t>(b0)] = 0.0f;
                continue;
            }
            float btotal = 0.0f;
            std::vector<float> bt{0.0f};
            for (vtkIdType i = b0 + 1; i <= b1; ++i) {
                btotal += Planar(B + 3 * (i - 1), B + 3 * i);
                bt.push_back(btotal);
            }
            for (vtkIdType i = b0; i <= b1; ++i) {
                const float t = btotal > 0 ? bt[static_cast<size_t>(i - b0)] / btotal : 0.0f;
                float h = 0.0f;
                if (t <= 0.0f) {
                    h = zs.front();
                } else if (t >= 1.0f) {
                    h = zs.back();
                } else {
                    for (size_t j = 1; j < ts.size(); ++j)
                        if (t <= ts[j]) {
                            const float span = ts[j] - ts[j - 1];
                            const float f = span > 0 ? (t - ts[j - 1]) / span : 0.0f;
                            h = zs[j - 1] + f * (zs[j] - zs[j - 1]);
                            break;
                        }
                }
                heights[static_cast<size_t>(i)] = h;
            }
        }
    }
    if (smoothWindow > 0 && smoothPasses > 0)
        SmoothCyclicValues(heights.data(), nB, smoothWindow, smoothPasses,
                           static_cast<int>(std::ceil(smoothWindow * 0.5)));
    for (vtkIdType i = 0; i < nB; ++i)
        B[3 * i + 2] = heights[static_cast<size_t>(i)];
    result->Modified();
    if (wasClosed) {
        AppendFirstPoint(curve);
        if (!IsPolylineClosed(result))
            AppendFirstPoint(result);
    }
    if (matchSampling) {
        if (!IsPolylineClosed(curve))
            AppendFirstPoint(curve);
        if (!IsPolylineClosed(result))
            AppendFirstPoint(result);
        MatchPolylineSampling(curve, result, false, nullptr, nullptr);
        if (!wasClosed) {
            RemoveLastPoint(curve);
            RemoveLastPoint(result);
        }
    }
    TransformPoints(curve, T, true);
    TransformPoints(result, T, true);
}
