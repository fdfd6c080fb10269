#include "OrvanCAD/geometry/xMillingSubtractionGeometry.h"

#include "OrvanCAD/curves/xParametricSpline.h"
#include "OrvanCAD/geometry/xRailLoft.h"
#include "OrvanCAD/mesh/xGeometry.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshalgo/xPointMasks.h"
#include "OrvanCAD/meshalgo/xSmoothPointsAndNormals.h"
#include "OrvanCAD/milling/xSurfaceInterpolation.h"
#include "OrvanCAD/vtk/xCallbackCommand.h"

#include <tbb/parallel_invoke.h>

#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkIdTypeArray.h>
#include <vtkMath.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>
#include <vtkUnsignedCharArray.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace {
namespace milling_detail {

void NormalizeF(float v[3])
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length > 0.0f)
        for (int c = 0; c < 3; ++c)
            v[c] /= length;
}

void CrossF(const float a[3], const float b[3], float out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// Samples spline at u = k / (count - 1) into every stride-th point from first.
void SampleSpline(xParametricSpline *spline, vtkPoints *out, int count, int first, int stride)
{
    for (int k = 0; k < count; ++k) {
        double u[3] = {count > 1 ? double(k) / (count - 1) : 0.0, 0, 0}, p[3], du[9];
        spline->Evaluate(u, p, du);
        out->SetPoint(first + vtkIdType(k) * stride, p);
    }
}

// Merge, boundary hold and smoothing of a loft unless dragging.
void Relax(vtkPolyData *mesh, std::uint32_t iterations)
{
    MergeCoincidentPoints(mesh);
    if (mesh->GetNumberOfPoints() == 0)
        return;
    xPointMask mask(size_t(mesh->GetNumberOfPoints()), 0);
    MarkBoundaryPoints(mesh, mask);
    SmoothPointsAndNormals(mesh, true, false, false, iterations, 1, mask);
}

} // namespace milling_detail
} // namespace

xMillingSubtractionGeometry::xMillingSubtractionGeometry()
    : m_millingMesh(vtkSmartPointer<xPolyData>::New()), m_curveSpline(vtkSmartPointer<xParametricSpline>::New()),
      m_wallSpline(vtkSmartPointer<xParametricSpline>::New()),
      m_floorSpline(vtkSmartPointer<xParametricSpline>::New()),
      m_rebuildCommand(vtkSmartPointer<xCallbackCommand>::New()), m_controlPoints(vtkSmartPointer<vtkPoints>::New()),
      m_wallPoints(vtkSmartPointer<vtkPoints>::New()), m_floorPoints(vtkSmartPointer<vtkPoints>::New()),
      m_highlight(vtkSmartPointer<xPolyData>::New()), m_wallRail(vtkSmartPointer<vtkPoints>::New()),
      m_floorRail(vtkSmartPointer<vtkPoints>::New()), m_floorEdge(vtkSmartPointer<vtkPoints>::New()),
      m_corner(vtkSmartPointer<vtkPolyData>::New()), m_floor(vtkSmartPointer<vtkPolyData>::New())
{
    for (vtkPoints *points : {m_controlPoints.Get(), m_wallPoints.Get(), m_floorPoints.Get(), m_wallRail.Get(),
                              m_floorRail.Get(), m_floorEdge.Get()})
        points->SetDataTypeToFloat();
    m_curveSpline->SetSplineType(1);
    m_wallSpline->SetSplineType(1);
    m_floorSpline->SetSplineType(1);
    m_curveSpline->SetPoints(m_controlPoints);
    m_wallSpline->SetPoints(m_wallPoints);
    m_floorSpline->SetPoints(m_floorPoints);
    xPolyData::ResetToEmptyMesh(m_millingMesh);
    m_rebuildCommand->SetFunction([this](vtkObject *, unsigned long) { Rebuild(); });
    m_curveSpline->AddObserver(vtkCommand::ModifiedEvent, m_rebuildCommand);
}

xMillingSubtractionGeometry::~xMillingSubtractionGeometry()
{
    m_curveSpline->RemoveObserver(m_rebuildCommand);
}

vtkPolyData *xMillingSubtractionGeometry::GetMillingMesh() const
{
    return m_millingMesh;
}

xParametricSpline *xMillingSubtractionGeometry::GetCurveSpline() const
{
    return m_curveSpline;
}

vtkPolyData *xMillingSubtractionGeometry::GetHighlightPolyline() const
{
    return m_highlight;
}

void xMillingSubtractionGeometry::SetParameters(const xMillingSubtractionParameters &parameters)
{
    m_parameters = parameters;
    Rebuild();
}

void xMillingSubtractionGeometry::SetDragging(bool dragging)
{
    m_dragging = dragging;
    if (!dragging)
        Rebuild();
}

void xMillingSubtractionGeometry::Rebuild()
{
    using namespace milling_detail;
    const vtkIdType m = m_controlPoints->GetNumberOfPoints();
    // Without a pose there is no milling direction: nothing to build yet.
    if (m < 2 || !m_pose) {
        xPolyData::ResetToEmptyMesh(m_millingMesh);
        return;
    }
    const double length = xPolyData::PolylineLength(m_controlPoints, false);
    const int n = int(std::max<double>(double(m), std::ceil(length / kSampleSpacing)));
    const float d[3] = {float(m_pose->direction[0]), float(m_pose->direction[1]), float(m_pose->direction[2])};

    const float r = m_parameters.diameter / 2;
    const float e = (1.0f - m_parameters.flatPercentage / 100.0f) * r;
    const float h = m_parameters.depth - e;
    const float lean = std::tan(m_parameters.angle * 0.017453292f) * h;
    m_wallPoints->SetNumberOfPoints(m);
    m_floorPoints->SetNumberOfPoints(m);
    for (vtkIdType i = 0; i < m; ++i) {
        double tangent[3];
        m_curveSpline->GetTangentAtPoint(int(i), tangent, 1000);
        const float t[3] = {float(tangent[0]), float(tangent[1]), float(tangent[2])};
        double c[3];
        m_controlPoints->GetPoint(i, c);
        float s[3];
        CrossF(d, t, s);
        NormalizeF(s);
        float b[3], w[3], across[3];
        const float dt = d[0] * t[0] + d[1] * t[1] + d[2] * t[2];
        for (int k = 0; k < 3; ++k) {
            b[k] = float(c[k]) + h * d[k] + lean * s[k];
            w[k] = d[k] - dt * t[k];
        }
        NormalizeF(w);
        CrossF(w, t, across);
        NormalizeF(across);
        m_wallPoints->SetPoint(i, b[0], b[1], b[2]);
        m_floorPoints->SetPoint(i, b[0] + e * w[0] + r * across[0], b[1] + e * w[1] + r * across[1],
                                b[2] + e * w[2] + r * across[2]);
    }
    m_wallSpline->Modified();
    m_floorSpline->Modified();

    // Curve and wall samples interleaved (curve even, wall odd); the floor rail apart.
    auto interleaved = vtkSmartPointer<vtkPoints>::New();
    interleaved->SetDataTypeToFloat();
    interleaved->SetNumberOfPoints(2 * vtkIdType(n));
    m_floorRail->SetNumberOfPoints(n);
    tbb::parallel_invoke([&] { SampleSpline(m_curveSpline, interleaved, n, 0, 2); },
                         [&] { SampleSpline(m_wallSpline, interleaved, n, 1, 2); },
                         [&] { SampleSpline(m_floorSpline, m_floorRail, n, 0, 1); });
    m_wallRail->SetNumberOfPoints(n);
    for (int k = 0; k < n; ++k)
        m_wallRail->SetPoint(k, interleaved->GetPoint(2 * vtkIdType(k) + 1));

    UpdateHighlight(n, d);

    TrimmedOffsetCurve(m_floorRail, d, m_parameters.floorWidth, 10000.0f, m_floorEdge, float(kSampleSpacing));
    xPolyData::ResetToEmptyMesh(m_corner);
    LoftBetweenRails<xMillingToolInterpolation>(m_floorRail, m_wallRail, m_corner, 20, d);
    if (!m_dragging)
        Relax(m_corner, 2);
    xPolyData::ResetToEmptyMesh(m_floor);
    if (m_floorEdge->GetNumberOfPoints() > 1) {
        LoftBetweenRails<xFlatSurfaceInterpolation>(m_floorEdge, m_floorRail, m_floor, 10, d);
        if (!m_dragging)
            Relax(m_floor, 200);
    }

    // The wall ribbon between the curve and the wall bottoms.
    xPolyData::ResetToEmptyMesh(m_millingMesh);
    m_millingMesh->SetPoints(interleaved);
    auto polys = vtkSmartPointer<vtkCellArray>::New();
    for (vtkIdType k = 0; k + 1 < n; ++k) {
        const vtkIdType first[3] = {2 * k + 3, 2 * k + 2, 2 * k}, second[3] = {2 * k + 1, 2 * k + 3, 2 * k};
        polys->InsertNextCell(3, first);
        polys->InsertNextCell(3, second);
    }
    m_millingMesh->SetPolys(polys);
    std::vector<vtkPolyData *> parts = {m_corner, m_millingMesh};
    if (m_floor->GetNumberOfPoints() > 0)
        parts.push_back(m_floor);
    AppendMeshes(parts, m_millingMesh, false, true, false, false);
}

void xMillingSubtractionGeometry::UpdateHighlight(int samples, const float d[3])
{
    using namespace milling_detail;
    const vtkIdType m = m_controlPoints->GetNumberOfPoints();
    // The check polyline: the control points spline-resampled three times.
    const int count = std::max(samples, 5);
    auto a = vtkSmartPointer<vtkPoints>::New(), b = vtkSmartPointer<vtkPoints>::New();
    a->SetDataTypeToFloat();
    b->SetDataTypeToFloat();
    a->DeepCopy(m_controlPoints);
    const int kind = m_curveSpline->GetSplineType();
    xPolyData::SplineResamplePolyline(a, count, b, false, kind, true);
    xPolyData::SplineResamplePolyline(b, count, a, false, kind, true);
    xPolyData::SplineResamplePolyline(a, count, b, false, kind, true);
    vtkPoints *u = b;
    const vtkIdType nu = u->GetNumberOfPoints();

    float dn[3] = {d[0], d[1], d[2]};
    NormalizeF(dn);
    auto radius = vtkSmartPointer<vtkFloatArray>::New();
    radius->SetName("Curvature");
    radius->SetNumberOfTuples(nu);
    float *rho = radius->GetPointer(0);
    vtkSMPTools::For(0, nu, [&](vtkIdType begin, vtkIdType end) {
        for (vtkIdType j = begin; j < end; ++j) {
            if (j == 0 || j == nu - 1) {
                rho[j] = 1000.0f;
                continue;
            }
            float origin[3], corner[3][3];
            double x[3];
            u->GetPoint(j, x);
            for (int c = 0; c < 3; ++c)
                origin[c] = float(x[c]);
            for (int q = 0; q < 3; ++q) {
                u->GetPoint(j - 1 + q, x);
                const float p[3] = {float(x[0]), float(x[1]), float(x[2])};
                float projected[3];
                ProjectPointOnPlaneF(p, origin, dn, projected);
                PlaneCoordinatesF(origin, dn, projected, corner[q]);
            }
            const float *pa = corner[0], *pb = corner[1], *pc = corner[2];
            const float sa = std::hypot(pb[0] - pc[0], pb[1] - pc[1]);
            const float sb = std::hypot(pa[0] - pc[0], pa[1] - pc[1]);
            const float sc = std::hypot(pa[0] - pb[0], pa[1] - pb[1]);
            const float k = std::abs((pc[0] - pa[0]) * (pb[1] - pa[1]) - (pc[1] - pa[1]) * (pb[0] - pa[0]));
            const float turn = (pa[0] - pb[0]) * (pc[1] - pb[1]) - (pa[1] - pb[1]) * (pc[0] - pb[0]);
            const float magnitude = k > 0.0f ? sa * sb * sc / (2 * k) : std::numeric_limits<float>::infinity();
            rho[j] = turn > 0.0f ? magnitude : -magnitude;
        }
    });

    if (m_highlight->GetPoints()) {
        m_highlight->GetPoints()->Initialize();
        if (m_highlight->GetLines())
            m_highlight->GetLines()->Initialize();
        m_highlight->GetPointData()->RemoveArray("Colors");
        m_highlight->Modified();
    }
    if (m < 3 || nu < 3)
        return;
    // Each control point's place on the check polyline, then a segment label per point.
    std::vector<vtkIdType> mapped(size_t(m), 0);
    mapped[size_t(m - 1)] = nu - 1;
    for (vtkIdType k = 1; k + 1 < m; ++k) {
        double c[3];
        m_controlPoints->GetPoint(k, c);
        double best = std::numeric_limits<double>::max();
        for (vtkIdType j = 1; j + 1 < nu; ++j) {
            const double distance = vtkMath::Distance2BetweenPoints(c, u->GetPoint(j));
            if (distance < best) {
                best = distance;
                mapped[size_t(k)] = j;
            }
        }
    }
    std::vector<int> label(size_t(nu), 0);
    int current = 0;
    vtkIdType next = 1;
    std::set<int> tight;
    const float limit = m_parameters.diameter * 0.5f * 1.05f;
    for (vtkIdType j = 0; j < nu; ++j) {
        label[size_t(j)] = current;
        if (next < m && j == mapped[size_t(next)]) {
            ++current;
            ++next;
        }
        if (rho[j] >= 0.0f && rho[j] < limit)
            tight.insert(label[size_t(j)]);
    }
    if (tight.empty())
        return;
    auto colors = vtkSmartPointer<vtkUnsignedCharArray>::New();
    colors->SetName("Colors");
    colors->SetNumberOfComponents(4);
    colors->SetNumberOfTuples(nu);
    unsigned char *rgba = colors->GetPointer(0);
    vtkSMPTools::For(0, nu, [&](vtkIdType begin, vtkIdType end) {
        std::fill(rgba + 4 * begin, rgba + 4 * end, 0);
    });
    vtkSMPTools::For(0, nu, [&](vtkIdType begin, vtkIdType end) {
        for (vtkIdType j = begin; j < end; ++j)
            if (tight.count(label[size_t(j)])) {
                rgba[4 * j] = 255;
                rgba[4 * j + 3] = 255;
            }
    });
    auto line = vtkSmartPointer<vtkCellArray>::New();
    line->InsertNextCell(nu);
    for (vtkIdType j = 0; j < nu; ++j)
        line->InsertCellPoint(j);
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->DeepCopy(u);
    m_highlight->SetPoints(points);
    m_highlight->SetLines(line);
    m_highlight->GetPointData()->AddArray(colors);
}
