// Small volume labels for the tests: signed-distance balls and constant grids of any
// scalar type.
#pragma once

#include "OrvanCAD/volumelabel/xVolumeLabel.h"

#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkSmartPointer.h>

#include <cmath>
#include <memory>

namespace volume_label_test {

// A label whose volume holds radius - |x - centre| (positive inside the ball) on an
// n^3 grid of the given spacing with its origin at 0.
inline std::unique_ptr<xVolumeLabel> Ball(int n, double spacing, double radius, int type = VTK_FLOAT)
{
    auto label = std::make_unique<xVolumeLabel>(QStringLiteral("Guide"), 27, 5, 3);
    vtkImageData *volume = label->GetImageData();
    volume->SetDimensions(n, n, n);
    volume->SetSpacing(spacing, spacing, spacing);
    volume->SetOrigin(0, 0, 0);
    volume->AllocateScalars(type, 1);
    const double c = (n - 1) * spacing / 2;
    vtkDataArray *scalars = volume->GetPointData()->GetScalars();
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const double x = i * spacing - c, y = j * spacing - c, z = k * spacing - c;
                scalars->SetTuple1(i + n * (j + n * k), radius - std::sqrt(x * x + y * y + z * z));
            }
    label->UpdateWorkImage();
    return label;
}

// A constant image of the type on an nx x ny x nz grid.
inline void FillConstant(vtkImageData *image, int nx, int ny, int nz, int type, double value)
{
    image->SetDimensions(nx, ny, nz);
    image->SetSpacing(1, 1, 1);
    image->SetOrigin(0, 0, 0);
    image->AllocateScalars(type, 1);
    vtkDataArray *scalars = image->GetPointData()->GetScalars();
    for (vtkIdType i = 0; i < scalars->GetNumberOfTuples(); ++i)
        scalars->SetTuple1(i, value);
}

inline double Voxel(vtkImageData *image, vtkIdType index)
{
    return image->GetPointData()->GetScalars()->GetTuple1(index);
}

} // namespace volume_label_test
