#include "OrvanCAD/meshops/xMeshMerger.h"

#include "OrvanCAD/image/xGammaInterpolation.h"
#include "OrvanCAD/mesh/xGeometry.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/vtk/vtkStaticPointLocator2.h"
#include "OrvanCAD/vtk/xCellArrayView.h"

#include <vtkCellArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {
namespace merger_detail {

void Get(vtkPoints *points, vtkIdType i, float out[3])
{
    double p[3];
    points->GetPoint(i, p);
    out[0] = static_cast<float>(p[0]);
    out[1] = static_cast<float>(p[1]);
    out[2] = static_cast<float>(p[2]);
}

float Distance2(const float a[3], const float b[3])
{
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

// Appends triangles whose three points are given in order.
struct Soup {
    std::vector<float> Points;
    void Add(const float a[3], const float b[3], const float c[3])
    {
        Points.insert(Points.end(), a, a + 3);
        Points.insert(Points.end(), b, b + 3);
        Points.insert(Points.end(), c, c + 3);
    }
};

} // namespace merger_detail
} // namespace

using namespace merger_detail;

xMeshMerger::xMeshMerger(const float direction[3], float exponent, int rows) : Rows(rows), Exponent(exponent)
{
    std::copy(direction, direction + 3, Direction);
    PerpendicularVector(Direction, Perpendicular);
}

void LoftLoopBand(vtkPoints *first, vtkPoints *second, vtkPolyData *output, int rows, const xMeshMerger &merger,
                  float exponent)
{
    if (!first || !second || !output || first->GetNumberOfPoints() == 0 || second->GetNumberOfPoints() == 0)
        return;
    const vtkIdType m = first->GetNumberOfPoints(), e = second->GetNumberOfPoints();
    const int R = std::max(rows, 1);
    std::vector<vtkIdType> match(static_cast<size_t>(std::max<vtkIdType>(e - 1, 0)));
    vtkIdType g = 0;
    for (vtkIdType k = 0; k + 1 < e; ++k) {
        float s[3];
        Get(second, k + 1, s);
        float best = std::numeric_limits<float>::max();
        vtkIdType found = g;
        for (vtkIdType j = g; j < std::min(g + 50, m); ++j) {
            float f[3];
            Get(first, j, f);
            const float d2 = Distance2(s, f);
            if (d2 < best) {
                best = d2;
                found = j;
            }
        }
        match[static_cast<size_t>(k)] = found;
        g = found;
    }
    const float step = 1.0f / static_cast<float>(R);
    auto t = [&](int i) { return static_cast<float>(i) * step; };
    const float *direction = merger.GetDirection();
    Soup soup;
    soup.Points.reserve(static_cast<size_t>(9 * ((e - 1) + (m - 1)) * (2 * R - 1)));
    // the fan from S over F[a] .. F[a + 1]
    auto firstStep = [&](const float s[3], vtkIdType a) {
        float fa[3], fb[3];
        Get(first, a + 1, fb);
        Get(first, a, fa);
        xGammaInterpolation G(s, fb, direction, exponent), I(s, fa, direction, exponent);
        float g0[3], g1[3], i0[3], i1[3];
        I.Evaluate(t(1), i1);
        G.Evaluate(t(1), g1);
        soup.Add(s, i1, g1);
        for (int i = 2; i <= R; ++i) {
            I.Evaluate(t(i - 1), i0);
            I.Evaluate(t(i), i1);
            G.Evaluate(t(i), g1);
            G.Evaluate(t(i - 1), g0);
            soup.Add(i0, i1, g1);
            soup.Add(g1, g0, i0);
        }
    };
    vtkIdType b = 0;
    for (vtkIdType k = 0; k + 1 < e; ++k) {
        const vtkIdType gk = match[static_cast<size_t>(k)];
        float s0[3], s1[3], f[3];
        Get(second, k, s0);
        Get(second, k + 1, s1);
        Get(first, gk, f);
        xGammaInterpolation C(s1, f, direction, exponent), D(s0, f, direction, exponent);
        for (int i = 1; i <= R; ++i) {
            float c0[3], c1[3], d0[3], d1[3];
            C.Evaluate(t(i), c1);
            C.Evaluate(t(i - 1), c0);
            D.Evaluate(t(i - 1), d0);
            soup.Add(c1, c0, d0);
            if (i < R) {
                D.Evaluate(t(i), d1);
                soup.Add(d1, c1, d0);
            }
        }
        for (vtkIdType a = b; a < gk; ++a)
            firstStep(s0, a);
        b = gk;
    }
    float last[3];
    Get(second, e - 1, last);
    for (vtkIdType a = b; a + 1 < m; ++a)
        firstStep(last, a);

    const vtkIdType count = static_cast<vtkIdType>(soup.Points.size() / 3);
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(count);
    if (count > 0)
        std::memcpy(points->GetVoidPointer(0), soup.Points.data(), soup.Points.size() * sizeof(float));
    vtkSmartPointer<vtkCellArray> cells = xNewTriangleCellArray(count / 3);
    vtkIdType *ids = xTriangleCells(cells).Data();
    for (vtkIdType i = 0; i < count; ++i)
        ids[i] = i;
    xPolyData::ResetToEmptyMesh(output);
    output->SetPoints(points);
    output->SetPolys(cells);
    output->Modified();
}

void xMeshMerger::MergeLoops(vtkPolyData *loopA, vtkPolyData *loopB, vtkPolyData *output)
{
    if (!loopA || !loopB || !output || loopA->GetNumberOfPoints() == 0 || loopB->GetNumberOfPoints() == 0)
        return;
    vtkPoints *A = loopA->GetPoints(), *B = loopB->GetPoints();
    const vtkIdType nA = A->GetNumberOfPoints(), nB = B->GetNumberOfPoints();
    if (!(nB < nA))
        xPolyData::SwapPoints(A, B);
    float ca[3], cb[3], centre[3];
    xPolyData::ComputeCentroid(A, PointRef(ca));
    xPolyData::ComputeCentroid(B, PointRef(cb));
    for (int k = 0; k < 3; ++k)
        centre[k] = (ca[k] + cb[k]) / 2;
    for (vtkPoints *loop : {A, B}) {
        vtkIdType start = 0;
        const bool positive = xPolyData::HasPositiveWindingAbout(loop, centre, Direction, Perpendicular, &start);
        xPolyData::RotatePolylineStart(loop, start);
        if ((nB < nA && !positive) || (nB >= nA && positive))
            xPolyData::ReversePolyline(loop, true);
    }
    vtkNew<vtkPolyData> onB;
    onB->SetPoints(B);
    vtkNew<vtkStaticPointLocator2> locator;
    locator->SetDataSet(onB);
    locator->BuildLocator();
    const vtkIdType nearest = locator->FindClosestPoint(A->GetPoint(0));
    if (nearest > 0)
        xPolyData::RotatePolylineStart(B, nearest);
    xPolyData::AppendFirstPoint(A);
    xPolyData::AppendFirstPoint(B);
    LoftLoopBand(B, A, output, Rows, *this, Exponent);
    xPolyData::RemoveLastPoint(A);
    xPolyData::RemoveLastPoint(B);
}

void xMeshMerger::Merge(vtkPolyData *a, vtkPolyData *b, vtkPolyData *output, bool append, const float *point)
{
    if (!a || !b || !output)
        return;
    vtkNew<vtkPolyData> loopA, loopB;
    ExtractBoundaryLoops(a, loopA);
    ExtractBoundaryLoops(b, loopB);
    if (loopA->GetNumberOfPoints() == 0 || loopB->GetNumberOfPoints() == 0)
        return;
    if (point) {
        xPolyData::KeepClosestLine(loopA, point, false);
        xPolyData::KeepClosestLine(loopB, point, false);
    } else {
        xPolyData::KeepLongestLine(loopA, false);
        xPolyData::KeepLineClosestToPoints(loopB, loopA->GetPoints(), false, 10);
    }
    MergeLoops(loopA, loopB, output);
    if (append) {
        std::vector<vtkPolyData *> parts{output, a, b};
        AppendMeshes(parts, output, false, false, false, false);
    } else {
        CleanPolyData(output, output, false, false, false, QString());
    }
}

void xMeshMerger::MergePair(vtkPoints *p, vtkPoints *q, vtkPolyData *output, bool oriented)
{
    if (!p || !q || !output || p->GetNumberOfPoints() == 0 || q->GetNumberOfPoints() == 0)
        return;
    const bool pSmaller = p->GetNumberOfPoints() < q->GetNumberOfPoints();
    vtkPoints *small = pSmaller ? p : q, *big = pSmaller ? q : p;
    const bool smallClosed = xPolyData::OpenPolyline(small);
    const bool bigClosed = xPolyData::OpenPolyline(big);
    if (!oriented) {
        float centre[3];
        xPolyData::ComputeCentroid(big, PointRef(centre));
        // both wind negatively (clockwise from the direction) when p is the smaller one
        xPolyData::OrientPolylinesAboutCentre({big, small}, centre, Direction, !pSmaller, true, false);
    }
    xPolyData::AppendFirstPoint(small);
    xPolyData::AppendFirstPoint(big);
    LoftLoopBand(small, big, output, 1, *this, 1.0f);
    if (!smallClosed)
        xPolyData::RemoveLastPoint(small);
    if (!bigClosed)
        xPolyData::RemoveLastPoint(big);
}
