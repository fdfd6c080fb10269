// Small voxel images for the volume library's tests, and a runner that repeats a check
// under the sequential and the TBB back end of vtkSMPTools.
#pragma once

#include <gtest/gtest.h>

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkSMPTools.h>
#include <vtkSmartPointer.h>
#include <vtkTypeTraits.h>

#include <functional>
#include <string>
#include <vector>

namespace voxeltest {

template <class T> vtkSmartPointer<vtkImageData> MakeImage(int nx, int ny, int nz, const std::vector<T> &values = {})
{
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(nx, ny, nz);
    image->AllocateScalars(vtkTypeTraits<T>::VTKTypeID(), 1);
    T *p = static_cast<T *>(image->GetScalarPointer());
    const size_t n = static_cast<size_t>(nx) * ny * nz;
    for (size_t i = 0; i < n; ++i)
        p[i] = i < values.size() ? values[i] : T(0);
    return image;
}

template <class T> T *Voxels(vtkImageData *image)
{
    return static_cast<T *>(image->GetPointData()->GetScalars()->GetVoidPointer(0));
}

template <class T> std::vector<T> Values(vtkImageData *image)
{
    const T *p = Voxels<T>(image);
    return std::vector<T>(p, p + image->GetPointData()->GetScalars()->GetNumberOfValues());
}

template <class T> T &At(vtkImageData *image, int x, int y, int z)
{
    const int *d = image->GetDimensions();
    return Voxels<T>(image)[x + d[0] * (y + static_cast<size_t>(d[1]) * z)];
}

// Runs check once per back end ("Sequential", then "TBB"), naming the back end in
// failures, and leaves the TBB back end selected.
inline void UnderEachBackend(const std::function<void()> &check)
{
    for (const char *backend : {"Sequential", "TBB"}) {
        SCOPED_TRACE(std::string("back end ") + backend);
        vtkSMPTools::SetBackend(backend);
        check();
    }
    vtkSMPTools::SetBackend("TBB");
}

} // namespace voxeltest
