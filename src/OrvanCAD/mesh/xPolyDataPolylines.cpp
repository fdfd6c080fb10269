// Polyline point lists: closing, opening, removal, reversal, start rotation, length,
// normal about a centre, circles and frames. Lists are float vtkPoints changed in place.
#include "OrvanCAD/mesh/xGeometry.h"
#include "OrvanCAD/mesh/xPolyData.h"

#include <vtkPoints.h>
#include <vtkSMPTools.h>
#include <vtkTransform.h>

#include <cmath>
#include <cstring>

namespace {
namespace polylines_detail {

float *PlXyz(vtkPoints *p)
{
    return static_cast<float *>(p->GetVoidPointer(0));
}

// Rebuilds the list with the points of 'keep' (indices into the old list).
void PlRebuild(vtkPoints *points, const std::vector<float> &coords)
{
    points->Reset();
    points->GetData()->SetNumberOfComponents(3);
    points->GetData()->SetNumberOfTuples(static_cast<vtkIdType>(coords.size() / 3));
    points->Modified();
    if (!coords.empty())
        std::memcpy(PlXyz(points), coords.data(), coords.size() * sizeof(float));
}

std::vector<float> PlCopy(vtkPoints *points)
{
    const float *p = PlXyz(points);
    return std::vector<float>(p, p + 3 * points->GetNumberOfPoints());
}

float PlDist(const float *a, const float *b)
{
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

} // namespace polylines_detail
} // namespace

using namespace polylines_detail;

void xPolyData::AppendFirstPoint(vtkPoints *points)
{
    if (!points || points->GetNumberOfPoints() == 0)
        return;
    std::vector<float> c = PlCopy(points);
    c.insert(c.end(), {c[0], c[1], c[2]});
    PlRebuild(points, c);
}

bool xPolyData::IsPolylineClosed(vtkPoints *points)
{
    if (!points || points->GetNumberOfPoints() < 2)
        return false;
    const float *p = PlXyz(points);
    return PointsCoincideF(p, p + 3 * (points->GetNumberOfPoints() - 1));
}

bool xPolyData::ClosePolyline(vtkPoints *points)
{
    if (!points)
        return false;
    if (IsPolylineClosed(points))
        return false;
    AppendFirstPoint(points);
    return true;
}

bool xPolyData::OpenPolyline(vtkPoints *points)
{
    if (!IsPolylineClosed(points))
        return false;
    RemoveLastPoint(points);
    return true;
}

bool xPolyData::OpenPolylineAtStart(vtkPoints *points)
{
    if (!IsPolylineClosed(points))
        return false;
    RemoveFirstPoint(points);
    return true;
}

void xPolyData::RemoveFirstPoint(vtkPoints *points)
{
    RemovePointAt(points, 0);
}

void xPolyData::RemoveLastPoint(vtkPoints *points)
{
    if (points && points->GetNumberOfPoints() > 0)
        RemovePointAt(points, points->GetNumberOfPoints() - 1);
}

void xPolyData::RemovePointAt(vtkPoints *points, vtkIdType index)
{
    if (!points || index < 0 || index >= points->GetNumberOfPoints())
        return;
    std::vector<float> c = PlCopy(points);
    c.erase(c.begin() + 3 * index, c.begin() + 3 * index + 3);
    PlRebuild(points, c);
}

void xPolyData::ReversePolyline(vtkPoints *points, bool keepFirst)
{
    if (!points || points->GetNumberOfPoints() < 2)
        return;
    const vtkIdType n = points->GetNumberOfPoints(), k = keepFirst ? 1 : 0;
    float *p = PlXyz(points);
    if (n >= k + 2) {
        const vtkIdType pairs = (n - k) / 2;
        vtkSMPTools::For(0, pairs, [&](vtkIdType b, vtkIdType e) {
            for (vtkIdType j = b; j < e; ++j)
                for (int c = 0; c < 3; ++c)
                    std::swap(p[3 * (k + j) + c], p[3 * (n - 1 - j) + c]);
        });
    }
    points->Modified();
}

void xPolyData::RotatePolylineStart(vtkPoints *points, vtkIdType k)
{
    if (!points)
        return;
    const vtkIdType n = points->GetNumberOfPoints();
    if (n < 2 || k <= 0 || k >= n)
        return;
    std::vector<float> temp = PlCopy(points);
    float *p = PlXyz(points);
    const vtkIdType head = 3 * (n - k);
    vtkSMPTools::For(0, head, [&](vtkIdType b, vtkIdType e) {
        std::memcpy(p + b, temp.data() + 3 * k + b, (e - b) * sizeof(float));
    });
    vtkSMPTools::For(0, 3 * k, [&](vtkIdType b, vtkIdType e) {
        std::memcpy(p + head + b, temp.data() + b, (e - b) * sizeof(float));
    });
    points->Modified();
}

float xPolyData::PolylineLength(vtkPoints *points, bool closed)
{
    if (!points || points->GetNumberOfPoints() <= 1)
        return 0.0f;
    const vtkIdType n = points->GetNumberOfPoints();
    const float *p = PlXyz(points);
    float length = closed ? PlDist(p, p + 3 * (n - 1)) : 0.0f;
    for (vtkIdType i = 1; i < n; ++i)
        length += PlDist(p + 3 * (i - 1), p + 3 * i);
    return length;
}

void xPolyData::PolylineNormal(vtkPoints *points, const float centre[3], float normal[3])
{
    if (!points || points->GetNumberOfPoints() < 2 || !centre || !normal)
        return;
    normal[0] = normal[1] = normal[2] = 0.0f;
    const float *p = PlXyz(points);
    auto unit = [](float v[3]) {
        const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (l != 0.0f)
            for (int k = 0; k < 3; ++k)
                v[k] /= l;
    };
    for (vtkIdType i = 1; i < points->GetNumberOfPoints(); ++i) {
        float a[3], b[3], c[3];
        for (int k = 0; k < 3; ++k) {
            a[k] = p[3 * (i - 1) + k] - centre[k];
            b[k] = p[3 * i + k] - centre[k];
        }
        unit(a);
        unit(b);
        c[0] = a[1] * b[2] - a[2] * b[1];
        c[1] = a[2] * b[0] - a[0] * b[2];
        c[2] = a[0] * b[1] - a[1] * b[0];
        unit(c);
        for (int k = 0; k < 3; ++k)
            normal[k] += c[k];
    }
    unit(normal);
}

float xPolyData::MeanDistanceToCentroid(vtkPoints *points)
{
    if (!points || points->GetNumberOfPoints() <= 2)
        return 0.0f;
    float c[3];
    ComputeCentroid(points, c);
    const float *p = PlXyz(points);
    float sum = 0.0f;
    for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i)
        sum += PlDist(p + 3 * i, c);
    return sum / static_cast<float>(points->GetNumberOfPoints());
}

void xPolyData::MakeCirclePoints(vtkPoints *points, const float centre[3], float radius, bool withCentre, int count)
{
    if (!points || !centre)
        return;
    count = std::max(count, 0);
    const vtkIdType total = (withCentre ? 1 : 0) + count;
    points->GetData()->SetNumberOfComponents(3);
    points->GetData()->SetNumberOfTuples(total);
    points->Modified();
    float *p = PlXyz(points);
    vtkIdType i = 0;
    if (withCentre) {
        std::memcpy(p, centre, 3 * sizeof(float));
        i = 1;
    }
    const float step = count > 0 ? static_cast<float>(2.0 * M_PI / count) : 0.0f;
    for (int j = 0; j < count; ++j, ++i) {
        p[3 * i] = centre[0] + radius * std::cos(float(j) * step);
        p[3 * i + 1] = centre[1] + radius * std::sin(float(j) * step);
        p[3 * i + 2] = centre[2];
    }
}

void xPolyData::AppendCentroidFrame(vtkPoints *points, const float direction[3], vtkTransform *transform)
{
    if (!points || points->GetNumberOfPoints() == 0 || !transform || !direction)
        return;
    float c[3];
    ComputeCentroid(points, c);
    AlignPlaneToXYF(c, direction, transform);
}

void xPolyData::TransformPointsAsNormals(vtkPoints *points, vtkTransform *transform, bool inverse)
{
    if (!points || points->GetNumberOfPoints() == 0 || !transform)
        return;
    TransformNormalsParallel(PlXyz(points), points->GetNumberOfPoints(), transform, inverse);
    points->Modified();
}
