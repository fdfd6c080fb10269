// Point queries on a volume label: the voxel value under a world point (picking) and the
// painting of region marks on the surface around a world point.
#include "OrvanCAD/volumelabel/xVolumeLabel.h"

#include "OrvanCAD/volume/xVolumeLibrary.h"
#include "OrvanCAD/volume/xVoxelDispatch.h"

#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>
#include <vtkUnsignedCharArray.h>

#include <vtkFloatArray.h>

#include <tbb/parallel_for.h>

#include <algorithm>

#include <type_traits>

bool xVolumeLabel::PickValue(double point[3], double &value, bool solidOnly) const
{
    if (!IsVisible() || !m_volume)
        return false;
    vtkTransform *transform = GetTransform();
    vtkTransform *inverse = GetInverseTransform();
    transform->Update();
    inverse->Update();
    inverse->TransformPoint(point, point);
    int index[3];
    const bool inside = xVolumeLibrary::WorldToIndex(m_volume, point, index);
    transform->TransformPoint(point, point);
    if (!inside)
        return false;
    const int *dims = m_volume->GetDimensions();
    const vtkIdType flat = index[0] + static_cast<vtkIdType>(dims[0]) * (index[1] + static_cast<vtkIdType>(dims[1]) * index[2]);
    if (!xVolumeLibrary::HoldsValues(m_volume, flat + 1))
        return false;
    bool hit = false;
    xVolumeLibrary::DispatchScalarType(m_volume, [&](auto *values) {
        using T = std::remove_pointer_t<decltype(values)>;
        value = static_cast<double>(values[flat]);
        double threshold = 0.0;
        if constexpr (std::is_same_v<T, float>)
            threshold = -1.1920928955078125e-07;
        else if constexpr (std::is_same_v<T, double>)
            threshold = -2.220446049250313e-16;
        hit = !solidOnly || value > threshold;
    });
    return hit;
}

void xVolumeLabel::PaintOffsetRegion(const double point[3], double radius, int mark)
{
    vtkPolyData *mesh = GetMesh();
    if (!mesh)
        return;
    const float r2 = static_cast<float>(radius * radius);
    auto *marks = vtkUnsignedCharArray::SafeDownCast(mesh->GetPointData()->GetArray("OffsetRegions"));
    if (!marks)
        return;
    vtkTransform *inverse = GetInverseTransform();
    inverse->Update();
    double local[3];
    inverse->TransformPoint(point, local);
    const float c[3] = {static_cast<float>(local[0]), static_cast<float>(local[1]), static_cast<float>(local[2])};
    marks->Modified();
    vtkPoints *points = mesh->GetPoints();
    // Only as many points as both the surface and the array hold are painted.
    const vtkIdType n = points ? std::min(points->GetNumberOfPoints(), marks->GetNumberOfTuples()) : 0;
    if (n == 0)
        return;
    const unsigned char value = static_cast<unsigned char>(mark);
    unsigned char *bytes = marks->GetPointer(0);
    vtkDataArray *coordinates = points->GetData();
    auto *floats = vtkArrayDownCast<vtkFloatArray>(coordinates);
    tbb::parallel_for(tbb::blocked_range<vtkIdType>(0, n, 1), [&](const tbb::blocked_range<vtkIdType> &range) {
        for (vtkIdType i = range.begin(); i != range.end(); ++i) {
            float p[3];
            if (floats) {
                const float *q = floats->GetPointer(3 * i);
                p[0] = q[0], p[1] = q[1], p[2] = q[2];
            } else {
                double q[3];
                coordinates->GetTuple(i, q);
                p[0] = static_cast<float>(q[0]), p[1] = static_cast<float>(q[1]), p[2] = static_cast<float>(q[2]);
            }
            const float dx = p[0] - c[0], dy = p[1] - c[1], dz = p[2] - c[2];
            if (dx * dx + dy * dy + dz * dz <= r2)
                bytes[i] = value;
        }
    });
}
