// Point copy, centroid and transforms of float coordinate buffers.
#include "OrvanCAD/meshalgo/ParallelReduce.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/vtk/xTransform.h"

#include <vtkFloatArray.h>
#include <vtkMatrix4x4.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkSMPTools.h>
#include <vtkTransform.h>

#include <array>
#include <cmath>
#include <cstring>

namespace {
namespace points_detail {

float *Coords(vtkPoints *points)
{
    return static_cast<float *>(points->GetVoidPointer(0));
}

template <typename T> void CentroidOf(const float *xyz, vtkIdType n, T out[3])
{
    using Sum = std::array<T, 3>;
    const Sum total = parallel_reduce::BlockedSum(
        n, Sum{0, 0, 0},
        [&](vtkIdType b, vtkIdType e) {
            Sum s{0, 0, 0};
            for (vtkIdType i = b; i < e; ++i)
                for (int k = 0; k < 3; ++k)
                    s[k] += static_cast<T>(xyz[3 * i + k]);
            return s;
        },
        [](Sum &a, const Sum &b) {
            for (int k = 0; k < 3; ++k)
                a[k] += b[k];
        });
    const T inv = T(1) / static_cast<T>(n);
    for (int k = 0; k < 3; ++k)
        out[k] = total[k] * inv;
}

} // namespace points_detail
} // namespace

using namespace points_detail;

void xPolyData::CopyPoints(vtkPoints *source, vtkPoints *target)
{
    if (!source || !target || source == target)
        return;
    const vtkIdType n = source->GetNumberOfPoints();
    if (target->GetNumberOfPoints() != n) {
        target->Reset();
        if (n == 0) {
            target->Modified();
            return;
        }
        target->SetNumberOfPoints(n);
    } else if (n == 0) {
        target->Modified();
        return;
    }
    const float *from = Coords(source);
    float *to = Coords(target);
    vtkSMPTools::For(0, 3 * n,
                     [&](vtkIdType b, vtkIdType e) { std::memcpy(to + b, from + b, (e - b) * sizeof(float)); });
    target->Modified();
}

void xPolyData::SwapPoints(vtkPoints *a, vtkPoints *b)
{
    if (!a || !b || a == b)
        return;
    vtkNew<vtkPoints> temp;
    temp->SetDataTypeToFloat();
    CopyPoints(b, temp);
    CopyPoints(a, b);
    CopyPoints(temp, a);
}

namespace {
namespace points_detail {
void InsertAt(vtkPoints *points, vtkIdType index, const float p[3])
{
    if (!points)
        return;
    const vtkIdType n = points->GetNumberOfPoints();
    if (index < 0 || index > n) // outside 0 .. n nothing sensible can be inserted
        return;
    std::vector<float> temp(Coords(points), Coords(points) + 3 * n);
    points->GetData()->SetNumberOfComponents(3);
    points->GetData()->SetNumberOfTuples(n + 1);
    points->Modified();
    float *xyz = Coords(points);
    vtkIdType src = 0;
    for (vtkIdType i = 0; i <= n; ++i) {
        if (i == index) {
            std::memcpy(xyz + 3 * i, p, 3 * sizeof(float));
        } else {
            std::memcpy(xyz + 3 * i, temp.data() + 3 * src, 3 * sizeof(float));
            ++src;
        }
    }
    points->Modified();
}
} // namespace points_detail
} // namespace

void xPolyData::InsertPointAt(vtkPoints *points, vtkIdType index, const float point[3])
{
    points_detail::InsertAt(points, index, point);
}

void xPolyData::InsertPointAt(vtkPoints *points, vtkIdType index, const double point[3])
{
    const float p[3] = {static_cast<float>(point[0]), static_cast<float>(point[1]), static_cast<float>(point[2])};
    points_detail::InsertAt(points, index, p);
}

void xPolyData::ComputeCentroid(vtkPoints *points, const PointRef &centroid)
{
    if (centroid.valueless_by_exception())
        return;
    std::visit(
        [&](auto *out) {
            if (!out)
                return;
            using T = std::remove_pointer_t<decltype(out)>;
            out[0] = out[1] = out[2] = T(0);
            if (!points || points->GetNumberOfPoints() == 0)
                return;
            CentroidOf<T>(Coords(points), points->GetNumberOfPoints(), out);
        },
        centroid);
}

double *xPolyData::GetCentroid()
{
    float c[3] = {0, 0, 0};
    ComputeCentroid(this->GetPoints(), c);
    for (int k = 0; k < 3; ++k)
        Centroid[k] = c[k];
    return Centroid;
}

void xPolyData::TransformPointsParallel(float *xyz, vtkIdType n, vtkTransform *transform, bool inverse)
{
    if (!xyz || !transform || n <= 0)
        return;
    if (inverse)
        transform->Inverse();
    transform->Update();
    double m[16];
    vtkMatrix4x4::DeepCopy(m, transform->GetMatrix());
    xTransform::MapPointsInPlace(xyz, n, m);
    if (inverse)
        transform->Inverse();
}

void xPolyData::TransformPoints(vtkPoints *points, vtkTransform *transform, bool inverse)
{
    if (!points || !transform || points->GetNumberOfPoints() == 0)
        return;
    TransformPointsParallel(Coords(points), points->GetNumberOfPoints(), transform, inverse);
    points->Modified();
}

void xPolyData::TransformPolyData(vtkPointSet *data, vtkTransform *transform, bool inverse)
{
    if (data)
        TransformPoints(data->GetPoints(), transform, inverse);
}

void xPolyData::TransformNormalsParallel(float *xyz, vtkIdType n, vtkTransform *transform, bool inverse)
{
    if (!xyz || !transform || n <= 0)
        return;
    if (inverse)
        transform->Inverse();
    transform->Update();
    vtkNew<vtkMatrix4x4> m;
    m->DeepCopy(transform->GetMatrix());
    if (inverse)
        transform->Inverse();
    vtkNew<vtkMatrix4x4> inv;
    inv->DeepCopy(m);
    if (m->Determinant() != 0.0)
        vtkMatrix4x4::Invert(m, inv);
    double nm[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            nm[r][c] = inv->GetElement(c, r); // transpose of the inverse
    vtkSMPTools::For(0, n, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType i = b; i < e; ++i) {
            float *p = xyz + 3 * i;
            const double x = p[0], y = p[1], z = p[2];
            float q[3];
            for (int r = 0; r < 3; ++r)
                q[r] = static_cast<float>(nm[r][0] * x + nm[r][1] * y + nm[r][2] * z);
            const float len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
            for (int r = 0; r < 3; ++r)
                p[r] = len != 0.0f ? q[r] / len : q[r];
        }
    });
}

void xPolyData::TransformNormalsArray(vtkFloatArray *normals, vtkTransform *transform, bool inverse)
{
    if (!normals || normals->GetNumberOfTuples() == 0)
        return;
    TransformNormalsParallel(normals->GetPointer(0), normals->GetNumberOfTuples(), transform, inverse);
    normals->Modified();
}

void xPolyData::TransformNormals(vtkDataSet *data, vtkTransform *transform, bool inverse)
{
    if (!data)
        return;
    if (auto *n = vtkFloatArray::SafeDownCast(data->GetPointData()->GetNormals()))
        TransformNormalsArray(n, transform, inverse);
}
