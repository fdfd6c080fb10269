#include "OrvanCAD/geometry/xRailLoft.h"

#include "OrvanCAD/mesh/xGeometry.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/milling/xSurfaceInterpolation.h"
#include "OrvanCAD/vtk/vtkStaticPointLocator2.h"

#include <clipper.hpp>

#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkIdTypeArray.h>
#include <vtkMath.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkTransform.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace {
namespace rail_loft_detail {

// The coordinates as contiguous floats (a copy only for other point types).
std::vector<float> Coordinates(vtkPoints *points)
{
    const vtkIdType n = points->GetNumberOfPoints();
    std::vector<float> xyz(size_t(3 * n));
    for (vtkIdType i = 0; i < n; ++i) {
        double p[3];
        points->GetPoint(i, p);
        for (int c = 0; c < 3; ++c)
            xyz[size_t(3 * i + c)] = float(p[c]);
    }
    return xyz;
}

float Distance2(const float *a, const float *b)
{
    const float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}

// Writes triangles of their own three points straight into a counted coordinate array.
class TriangleSink
{
public:
    explicit TriangleSink(vtkIdType triangles) : m_coordinates(vtkSmartPointer<vtkFloatArray>::New())
    {
        m_coordinates->SetNumberOfComponents(3);
        m_coordinates->SetNumberOfTuples(3 * triangles);
        m_next = m_coordinates->GetPointer(0);
        m_end = m_next + 9 * triangles;
    }
    void Add(const float *a, const float *b, const float *c)
    {
        if (m_next == m_end)
            return; // never past the count (the counting rules and the emission agree)
        std::copy(a, a + 3, m_next);
        std::copy(b, b + 3, m_next + 3);
        std::copy(c, c + 3, m_next + 6);
        m_next += 9;
    }
    void Store(vtkPolyData *out) const
    {
        const vtkIdType points = vtkIdType(m_next - m_coordinates->GetPointer(0)) / 3;
        m_coordinates->SetNumberOfTuples(points);
        xPolyData::ResetToEmptyMesh(out);
        auto pointSet = vtkSmartPointer<vtkPoints>::New();
        pointSet->SetData(m_coordinates);
        auto offsets = vtkSmartPointer<vtkIdTypeArray>::New();
        auto connectivity = vtkSmartPointer<vtkIdTypeArray>::New();
        offsets->SetNumberOfTuples(points / 3 + 1);
        connectivity->SetNumberOfTuples(points);
        vtkIdType *offset = offsets->GetPointer(0);
        for (vtkIdType q = 0; q <= points / 3; ++q)
            offset[q] = 3 * q;
        std::iota(connectivity->GetPointer(0), connectivity->GetPointer(0) + points, vtkIdType(0));
        auto polys = vtkSmartPointer<vtkCellArray>::New();
        polys->SetData(offsets, connectivity);
        out->SetPoints(pointSet);
        out->SetPolys(polys);
    }

private:
    vtkSmartPointer<vtkFloatArray> m_coordinates;
    float *m_next = nullptr;
    float *m_end = nullptr;
};

// Points of one interpolation curve at t / c for t = 0 ... c.
template <class Interpolation>
void Sample(const float *t, vtkIdType i, vtkIdType nt, const float *s, vtkIdType j, vtkIdType ns, const float *d,
            int c, std::vector<float> &out)
{
    Interpolation curve(t, i, nt, s, j, ns, d);
    out.resize(size_t(3 * (c + 1)));
    for (int k = 0; k <= c; ++k)
        curve.Evaluate(float(k) / float(c), out.data() + 3 * k);
}

// The fans from T_k over S_j ... S_last: per step (T_k, G1, E1), then (G_t-1, G_t, E_t)
// and (E_t, E_t-1, G_t-1), with G the curve to S_j and E the curve to S_j+1; each step's E
// is the next step's G.
template <class Interpolation>
void Fans(const float *t, vtkIdType k, vtkIdType m, const float *s, vtkIdType j, vtkIdType last, vtkIdType n,
          const float *d, int c, TriangleSink &sink, std::vector<float> &e, std::vector<float> &g)
{
    if (j >= last)
        return;
    Sample<Interpolation>(t, k, m, s, j, n, d, c, g);
    for (; j < last; ++j) {
        Sample<Interpolation>(t, k, m, s, j + 1, n, d, c, e);
        sink.Add(t + 3 * k, &g[3], &e[3]);
        for (int q = 2; q <= c; ++q) {
            sink.Add(&g[size_t(3 * (q - 1))], &g[size_t(3 * q)], &e[size_t(3 * q)]);
            sink.Add(&e[size_t(3 * q)], &e[size_t(3 * (q - 1))], &g[size_t(3 * (q - 1))]);
        }
        e.swap(g);
    }
}

void TransformInPlace(vtkPoints *points, vtkTransform *transform, bool inverse)
{
    if (points && points->GetNumberOfPoints() > 0)
        xPolyData::TransformPoints(points, transform, inverse);
}

vtkSmartPointer<vtkPoints> FloatCopy(vtkPoints *points)
{
    auto copy = vtkSmartPointer<vtkPoints>::New();
    copy->SetDataTypeToFloat();
    copy->DeepCopy(points);
    if (copy->GetDataType() != VTK_FLOAT) {
        auto floats = vtkSmartPointer<vtkPoints>::New();
        floats->SetDataTypeToFloat();
        floats->SetNumberOfPoints(points->GetNumberOfPoints());
        for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i)
            floats->SetPoint(i, points->GetPoint(i));
        return floats;
    }
    return copy;
}

} // namespace rail_loft_detail
} // namespace

vtkIdType LoftTriangleCount(vtkIdType n, vtkIdType m, int subdivisions)
{
    if (n < 1 || m < 1)
        return 0;
    // One strip per segment of T, one fan step per segment of S.
    return (m - 1 + n - 1) * (2 * vtkIdType(subdivisions) - 1);
}

template <class Interpolation>
void LoftBetweenRails(vtkPoints *searched, vtkPoints *traversed, vtkPolyData *out, int subdivisions,
                      const float direction[3])
{
    using namespace rail_loft_detail;
    if (!searched || !traversed || !out || searched->GetNumberOfPoints() == 0 ||
        traversed->GetNumberOfPoints() == 0)
        return;
    const int c = std::max(1, subdivisions);
    const std::vector<float> sv = Coordinates(searched), tv = Coordinates(traversed);
    const float *s = sv.data(), *t = tv.data(), *d = direction;
    const vtkIdType n = searched->GetNumberOfPoints(), m = traversed->GetNumberOfPoints();

    std::vector<vtkIdType> match(size_t(m), 0);
    for (vtkIdType k = 1; k < m; ++k) {
        const vtkIdType from = match[size_t(k - 1)], to = std::min(from + 50, n);
        vtkIdType best = from;
        float bestDistance = Distance2(t + 3 * k, s + 3 * from);
        for (vtkIdType q = from + 1; q < to; ++q) {
            const float distance = Distance2(t + 3 * k, s + 3 * q);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = q;
            }
        }
        match[size_t(k)] = best;
    }

    TriangleSink sink(LoftTriangleCount(n, m, c));
    std::vector<float> a, b;
    vtkIdType j = 0;
    for (vtkIdType k = 0; k + 1 < m; ++k) {
        const vtkIdType target = match[size_t(k + 1)];
        Sample<Interpolation>(t, k + 1, m, s, target, n, d, c, a);
        Sample<Interpolation>(t, k, m, s, target, n, d, c, b);
        for (int q = 1; q <= c; ++q) {
            sink.Add(&a[size_t(3 * q)], &a[size_t(3 * (q - 1))], &b[size_t(3 * (q - 1))]);
            if (q < c)
                sink.Add(&b[size_t(3 * q)], &a[size_t(3 * q)], &b[size_t(3 * (q - 1))]);
        }
        Fans<Interpolation>(t, k, m, s, j, target, n, d, c, sink, a, b);
        j = std::max(j, target);
    }
    Fans<Interpolation>(t, m - 1, m, s, j, n - 1, n, d, c, sink, a, b);
    sink.Store(out);
}

template void LoftBetweenRails<xFlatSurfaceInterpolation>(vtkPoints *, vtkPoints *, vtkPolyData *, int,
                                                          const float[3]);
template void LoftBetweenRails<xMillingToolInterpolation>(vtkPoints *, vtkPoints *, vtkPolyData *, int,
                                                          const float[3]);

void OffsetPolylineInPlane(vtkPoints *polyline, float offset, float scale, vtkPoints *out)
{
    using namespace rail_loft_detail;
    if (!polyline || !out)
        return;
    out->Initialize();
    if (polyline->GetNumberOfPoints() == 0)
        return;
    float centre[3];
    xPolyData::ComputeCentroid(polyline, centre);
    auto transform = vtkSmartPointer<vtkTransform>::New();
    transform->PostMultiply();
    transform->Translate(-centre[0], -centre[1], -centre[2]);
    transform->Scale(scale, scale, scale);
    TransformInPlace(polyline, transform, false);

    ClipperLib::Path path;
    for (vtkIdType i = 0; i < polyline->GetNumberOfPoints(); ++i) {
        double p[3];
        polyline->GetPoint(i, p);
        path.emplace_back(static_cast<ClipperLib::cInt>(p[0]), static_cast<ClipperLib::cInt>(p[1]));
    }
    ClipperLib::ClipperOffset clipper(2.0, 0.25);
    clipper.AddPath(path, ClipperLib::jtRound, ClipperLib::etOpenRound);
    ClipperLib::Paths solution;
    clipper.Execute(solution, double(offset) * double(scale));
    if (!solution.empty()) {
        out->SetDataTypeToFloat();
        out->SetNumberOfPoints(vtkIdType(solution[0].size()));
        for (size_t i = 0; i < solution[0].size(); ++i)
            out->SetPoint(vtkIdType(i), float(solution[0][i].X), float(solution[0][i].Y), 0.0f);
    }
    TransformInPlace(polyline, transform, true);
    TransformInPlace(out, transform, true);
}

void ResampleByNearestPoints(vtkPoints *candidates, vtkPoints *target, int window)
{
    if (!candidates || !target || candidates->GetNumberOfPoints() == 0)
        return;
    const vtkIdType n = candidates->GetNumberOfPoints();
    auto picked = vtkSmartPointer<vtkPoints>::New();
    picked->SetDataTypeToFloat();
    picked->SetNumberOfPoints(target->GetNumberOfPoints());
    vtkIdType previous = 0;
    for (vtkIdType i = 0; i < target->GetNumberOfPoints(); ++i) {
        double q[3];
        target->GetPoint(i, q);
        vtkIdType best = previous;
        double bestDistance = vtkMath::Distance2BetweenPoints(q, candidates->GetPoint(previous));
        for (vtkIdType k = previous + 1; k < std::min(previous + window, n); ++k) {
            const double distance = vtkMath::Distance2BetweenPoints(q, candidates->GetPoint(k));
            if (distance < bestDistance) {
                bestDistance = distance;
                best = k;
            }
        }
        previous = best;
        picked->SetPoint(i, candidates->GetPoint(best));
    }
    candidates->DeepCopy(picked);
}

void TrimmedOffsetCurve(vtkPoints *polyline, const float direction[3], float offset, float scale, vtkPoints *out,
                        float spacing)
{
    using namespace rail_loft_detail;
    if (!out)
        return;
    out->Initialize();
    if (!polyline || polyline->GetNumberOfPoints() < 2)
        return;
    const vtkIdType n = polyline->GetNumberOfPoints();
    float centre[3];
    xPolyData::ComputeCentroid(polyline, centre);
    const float z[3] = {0, 0, 1};
    auto rotation = vtkSmartPointer<vtkTransform>::New();
    RotateTransformFromToF(direction, z, rotation);
    auto frame = vtkSmartPointer<vtkTransform>::New(); // T(p) = R (p - c)
    frame->PostMultiply();
    frame->Translate(-centre[0], -centre[1], -centre[2]);
    frame->Concatenate(rotation->GetMatrix());

    // The polyline flattened along the direction, and the outline around it.
    vtkSmartPointer<vtkPoints> flat = FloatCopy(polyline);
    TransformInPlace(flat, frame, false);
    for (vtkIdType i = 0; i < n; ++i) {
        double p[3];
        flat->GetPoint(i, p);
        flat->SetPoint(i, p[0], p[1], 0.0);
    }
    auto outline = vtkSmartPointer<vtkPoints>::New();
    outline->SetDataTypeToFloat();
    OffsetPolylineInPlane(flat, offset, scale, outline);
    TransformInPlace(flat, frame, true);
    if (outline->GetNumberOfPoints() < 2)
        return;
    xPolyData::OrientPolylines({outline.Get()}, nullptr, z, nullptr, false, true, false);
    TransformInPlace(outline, frame, true);

    // The end offset points and their nearest outline points.
    double q0[3], q1[3], qa[3], qb[3], d[3] = {direction[0], direction[1], direction[2]};
    polyline->GetPoint(0, q0);
    polyline->GetPoint(1, q1);
    polyline->GetPoint(n - 2, qa);
    polyline->GetPoint(n - 1, qb);
    double d0[3], dn[3], side0[3], siden[3], p0[3], pn[3];
    vtkMath::Subtract(q1, q0, d0);
    vtkMath::Subtract(qb, qa, dn);
    vtkMath::Normalize(d0);
    vtkMath::Normalize(dn);
    vtkMath::Cross(d0, d, side0);
    vtkMath::Cross(dn, d, siden);
    for (int c = 0; c < 3; ++c) {
        p0[c] = q0[c] + offset * side0[c];
        pn[c] = qb[c] + offset * siden[c];
    }
    auto outlineSet = vtkSmartPointer<vtkPolyData>::New();
    outlineSet->SetPoints(outline);
    auto locator = vtkSmartPointer<vtkStaticPointLocator2>::New();
    locator->SetDataSet(outlineSet);
    locator->BuildLocator();
    const vtkIdType i0 = locator->FindClosestPoint(p0), in = locator->FindClosestPoint(pn);
    auto closeInPlane = [&](vtkIdType id, const double *target) {
        double a[3], b[3], o[3];
        outline->GetPoint(id, o);
        frame->TransformPoint(o, a);
        frame->TransformPoint(target, b);
        return std::hypot(a[0] - b[0], a[1] - b[1]) <= offset / 2;
    };
    if (i0 < 0 || in < 0 || i0 == in)
        return;
    const bool accepted = closeInPlane(i0, p0) && closeInPlane(in, pn);
    const vtkIdType nK = outline->GetNumberOfPoints();
    xPolyData::RotatePolylineStart(outline, i0);
    xPolyData::ReversePolyline(outline, true);
    const vtkIdType k = std::abs(in - i0) + 1;
    const vtkIdType kept = accepted ? (k <= nK - k ? k : nK - k + 2) : 0;
    if (kept <= 0)
        return;
    auto side = vtkSmartPointer<vtkPoints>::New();
    side->SetDataTypeToFloat();
    side->SetNumberOfPoints(std::min(kept, nK));
    for (vtkIdType i = 0; i < side->GetNumberOfPoints(); ++i)
        side->SetPoint(i, outline->GetPoint(i));

    // One side point per polyline point, at the polyline point's height along d.
    ResampleByNearestPoints(side, flat, 25);
    auto lifted = vtkSmartPointer<vtkPoints>::New();
    lifted->SetDataTypeToFloat();
    double previous[3] = {0, 0, 0};
    for (vtkIdType i = 0; i < n; ++i) {
        double r[3], q[3], a[3];
        frame->TransformPoint(side->GetPoint(i), r);
        frame->TransformPoint(polyline->GetPoint(i), q);
        a[0] = r[0];
        a[1] = r[1];
        a[2] = q[2];
        if (i == 0 || a[0] != previous[0] || a[1] != previous[1]) {
            double back[3];
            frame->GetLinearInverse()->TransformPoint(a, back);
            lifted->InsertNextPoint(back);
        }
        std::copy(a, a + 3, previous);
    }
    const vtkIdType b = lifted->GetNumberOfPoints();
    if (b <= 2)
        return;
    auto smooth = vtkSmartPointer<vtkPoints>::New();
    smooth->SetDataTypeToFloat();
    smooth->SetNumberOfPoints(b - 1);
    for (vtkIdType i = 0; i + 1 < b; ++i)
        smooth->SetPoint(i, lifted->GetPoint(i));
    xPolyData::SmoothPolyline(smooth, 1, 20, true);
    xPolyData::SmoothPolyline(smooth, 3, 6, true);
    const double length = xPolyData::PolylineLength(smooth, false);
    const int count = std::max(2, int(std::ceil(length / spacing)));
    out->SetDataTypeToFloat();
    xPolyData::SplineResamplePolyline(smooth, count, out, false, 2, true);
}
