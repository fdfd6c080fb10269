// Surface queries on the voxels of a volume label: the normal at a voxel (3D Sobel) and
// the section curve of a plane.
#include "OrvanCAD/volumelabel/xVolumeLabel.h"

#include "OrvanCAD/mesh/xGeometry.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/volume/xVoxelDispatch.h"

#include <vtkContourFilter.h>
#include <vtkImageReslice.h>
#include <vtkMatrix4x4.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkStripper.h>
#include <vtkTransform.h>

#include <climits>
#include <cmath>
#include <type_traits>

namespace {

// The Sobel weights of the 3 x 3 cross-section: 4 in the middle, 2 on the edges, 1 in the
// corners.
constexpr int kWeight[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};

template <class T, class R>
void SobelNormalKernel(const T *values, const int index[3], vtkIdType incY, vtkIdType incZ, R normal[3])
{
    const auto at = [&](int x, int y, int z) { return static_cast<R>(values[x + y * incY + z * incZ]); };
    const int x = index[0], y = index[1], z = index[2];
    R g[3] = {0, 0, 0};
    for (int a = -1; a <= 1; ++a)
        for (int b = -1; b <= 1; ++b) {
            const R w = static_cast<R>(kWeight[a + 1][b + 1]);
            g[0] += w * (at(x + 1, y + a, z + b) - at(x - 1, y + a, z + b));
            g[1] += w * (at(x + a, y + 1, z + b) - at(x + a, y - 1, z + b));
            g[2] += w * (at(x + a, y + b, z + 1) - at(x + a, y + b, z - 1));
        }
    R n[3] = {-g[0], -g[1], -g[2]};
    const R length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (length > 0)
        for (R &value : n)
            value /= length;
    for (int i = 0; i < 3; ++i)
        normal[i] = n[i];
}

template <class R> void NormalAtPoint(vtkImageData *volume, vtkTransform *transform, vtkTransform *inverse,
                                      const R point[3], R normal[3], bool world)
{
    R p[3] = {point[0], point[1], point[2]};
    if (world) {
        inverse->Update();
        inverse->TransformPoint(point, p);
    }
    const int *dims = volume->GetDimensions();
    const double *origin = volume->GetOrigin(), *spacing = volume->GetSpacing();
    int index[3];
    for (int a = 0; a < 3; ++a) {
        // A grid too thin for the 3 x 3 x 3 block has no normal.
        if (dims[a] < 3)
            return;
        const double q = (static_cast<double>(p[a]) - origin[a]) / spacing[a];
        const double rounded = std::trunc(q >= 0 ? q + 0.5 : q - 0.5);
        if (!(rounded >= 0 && rounded <= dims[a] - 1))
            return;
        index[a] = std::max(1, std::min(static_cast<int>(rounded), dims[a] - 2));
    }
    const vtkIdType incY = dims[0], incZ = static_cast<vtkIdType>(dims[0]) * dims[1];
    if (!xVolumeLibrary::HoldsValues(volume, incZ * dims[2]))
        return;
    R result[3];
    const bool ran = xVolumeLibrary::DispatchScalarType(volume, [&](auto *values) {
        SobelNormalKernel(values, index, incY, incZ, result);
    });
    if (!ran)
        return;
    if (world) {
        transform->Update();
        transform->TransformNormal(result, result);
        const R length = std::sqrt(result[0] * result[0] + result[1] * result[1] + result[2] * result[2]);
        if (length > 0)
            for (R &value : result)
                value /= length;
    }
    for (int i = 0; i < 3; ++i)
        normal[i] = result[i];
}

template <class P, class D>
void SectionCurveKernel(vtkImageData *volume, vtkTransform *transform, vtkTransform *inverse, vtkPolyData *output,
                        const P point[3], const D direction[3])
{
    if (!output || !volume || !volume->GetPointData()->GetScalars())
        return;
    inverse->Update();
    D d[3];
    inverse->TransformNormal(direction, d);
    const D length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (!(length > 0))
        return;
    for (D &value : d)
        value /= length;
    P p[3];
    inverse->TransformPoint(point, p);
    auto rotation = vtkSmartPointer<vtkTransform>::New();
    if constexpr (std::is_same_v<D, float>) {
        const float z[3] = {0, 0, 1};
        RotateTransformFromToF(z, d, rotation);
    } else {
        const double z[3] = {0, 0, 1};
        RotateTransformFromTo(z, d, rotation);
    }
    const D unitX[3] = {1, 0, 0}, unitY[3] = {0, 1, 0}, unitZ[3] = {0, 0, 1};
    D X[3], Y[3], Z[3];
    rotation->TransformNormal(unitX, X);
    rotation->TransformNormal(unitY, Y);
    rotation->TransformNormal(unitZ, Z);

    double range[2];
    volume->GetScalarRange(range);
    auto reslice = vtkSmartPointer<vtkImageReslice>::New();
    reslice->SetInputData(volume);
    reslice->SetInterpolationModeToLinear();
    reslice->SetOutputDimensionality(2);
    reslice->AutoCropOutputOn();
    reslice->BorderOff();
    reslice->SetBackgroundColor(range[0], range[0], range[0], range[0]);
    reslice->SetResliceAxesDirectionCosines(X[0], X[1], X[2], Y[0], Y[1], Y[2], Z[0], Z[1], Z[2]);
    reslice->SetResliceAxesOrigin(p[0], p[1], p[2]);
    auto contour = vtkSmartPointer<vtkContourFilter>::New();
    contour->SetInputConnection(reslice->GetOutputPort());
    contour->SetNumberOfContours(1);
    contour->SetValue(0, 0.0);
    auto stripper = vtkSmartPointer<vtkStripper>::New();
    stripper->SetInputConnection(contour->GetOutputPort());
    stripper->SetMaximumLength(INT_MAX);
    stripper->JoinContiguousSegmentsOn();
    stripper->Update();
    output->DeepCopy(stripper->GetOutput());

    if (vtkPoints *points = output->GetPoints()) {
        auto toWorld = vtkSmartPointer<vtkTransform>::New();
        toWorld->PostMultiply();
        toWorld->SetMatrix(reslice->GetResliceAxes());
        transform->Update();
        toWorld->Concatenate(transform->GetMatrix());
        auto moved = vtkSmartPointer<vtkPoints>::New();
        moved->SetDataType(points->GetDataType());
        toWorld->TransformPoints(points, moved);
        output->SetPoints(moved);
    }
    const float world[3] = {static_cast<float>(point[0]), static_cast<float>(point[1]), static_cast<float>(point[2])};
    xPolyData::KeepClosestLine(output, world, false);
}

} // namespace

void xVolumeLabel::GetNormalAtPoint(const double point[3], double normal[3], bool world) const
{
    NormalAtPoint<double>(m_volume, GetTransform(), GetInverseTransform(), point, normal, world);
}

void xVolumeLabel::GetNormalAtPoint(const float point[3], float normal[3], bool world) const
{
    NormalAtPoint<float>(m_volume, GetTransform(), GetInverseTransform(), point, normal, world);
}

void xVolumeLabel::GetSectionCurve(vtkPolyData *output, const double point[3], const double direction[3]) const
{
    SectionCurveKernel(m_volume.GetPointer(), GetTransform(), GetInverseTransform(), output, point, direction);
}

void xVolumeLabel::GetSectionCurve(vtkPolyData *output, const double point[3], const float direction[3]) const
{
    SectionCurveKernel(m_volume.GetPointer(), GetTransform(), GetInverseTransform(), output, point, direction);
}

void xVolumeLabel::GetSectionCurve(vtkPolyData *output, const float point[3], const double direction[3]) const
{
    SectionCurveKernel(m_volume.GetPointer(), GetTransform(), GetInverseTransform(), output, point, direction);
}

void xVolumeLabel::GetSectionCurve(vtkPolyData *output, const float point[3], const float direction[3]) const
{
    SectionCurveKernel(m_volume.GetPointer(), GetTransform(), GetInverseTransform(), output, point, direction);
}
