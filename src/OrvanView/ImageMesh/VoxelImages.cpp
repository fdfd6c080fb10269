#include "OrvanView/ImageMesh/VoxelImages.h"

#include <vtkImageData.h>
#include <vtkType.h>

#include <algorithm>
#include <new>
#include <stdexcept>

namespace {

size_t SampleCount(int rows, int cols)
{
    const long long n = static_cast<long long>(rows) * cols;
    if (n < 0)
        throw std::bad_array_new_length();
    return static_cast<size_t>(n);
}

} // namespace

Images2D_S::Images2D_S(int r, int c, short fill) : data(new short[SampleCount(r, c)]), rows(r), cols(c)
{
    std::fill(data.get(), data.get() + SampleCount(r, c), fill);
}

Images2D_S::Images2D_S(int r, int c) : data(new short[SampleCount(r, c)]), rows(r), cols(c) {}

Images3D_S::Images3D_S(int x, int y, int z, short fill) : Images3D_S(x, y, z)
{
    for (auto &slice : slices)
        std::fill(slice->data.get(), slice->data.get() + SampleCount(x, y), fill);
}

Images3D_S::Images3D_S(int x, int y, int z) : dimX(x), dimY(y), dimZ(z)
{
    slices.reserve(static_cast<size_t>(std::max(z, 0)));
    for (int k = 0; k < z; ++k)
        slices.push_back(std::make_shared<Images2D_S>(x, y));
    for (int i = 0; i < x; ++i)
        planesX.push_back(std::make_shared<Images2D_S>(1, 1, short(0)));
    for (int j = 0; j < y; ++j)
        planesY.push_back(std::make_shared<Images2D_S>(1, 1, short(0)));
}

void Images3D_S::FindMaximum(VoxelPosition &position, short &value) const
{
    short best = -32767;
    for (int z = 0; z < dimZ; ++z) {
        const Images2D_S &s = *slices[static_cast<size_t>(z)];
        const size_t n = static_cast<size_t>(s.rows) * static_cast<size_t>(s.cols);
        short sliceBest = -32767;
        size_t at = 0;
        for (size_t i = 0; i < n; ++i)
            if (s.data[i] > sliceBest) {
                sliceBest = s.data[i];
                at = i;
            }
        if (sliceBest > best) {
            best = sliceBest;
            position.x = static_cast<int>(at / static_cast<size_t>(s.cols));
            position.y = static_cast<int>(at % static_cast<size_t>(s.cols));
            position.z = z;
        }
    }
    value = best;
}

std::shared_ptr<Images3D_S> ThresholdVolume(std::shared_ptr<Images3D_S> volume, short threshold)
{
    auto mask = std::make_shared<Images3D_S>(volume->dimX, volume->dimY, volume->dimZ, short(0));
    for (int z = 0; z < volume->dimZ; ++z) {
        const std::shared_ptr<Images2D_S> in = volume->GetSlice(z);
        Images2D_S &out = *mask->slices[static_cast<size_t>(z)];
        const size_t n = static_cast<size_t>(in->rows) * static_cast<size_t>(in->cols);
        for (size_t i = 0; i < n; ++i)
            if (in->data[i] >= threshold)
                out.data[i] = 1;
    }
    return mask;
}

std::shared_ptr<Images3D_S> VolumeFromImageData(vtkImageData *image)
{
    if (!image || image->GetScalarType() != VTK_SHORT || image->GetNumberOfScalarComponents() != 1)
        throw std::invalid_argument("VolumeFromImageData: a one-component signed 16-bit image is required");
    int dims[3];
    image->GetDimensions(dims);
    auto volume = std::make_shared<Images3D_S>(dims[0], dims[1], dims[2], short(0));
    for (int a = 0; a < 3; ++a) {
        volume->origin[a] = static_cast<float>(image->GetOrigin()[a]);
        volume->spacing[a] = static_cast<float>(image->GetSpacing()[a]);
    }
    const auto *in = static_cast<const short *>(image->GetScalarPointer());
    const size_t nx = static_cast<size_t>(dims[0]), ny = static_cast<size_t>(dims[1]);
    for (int z = 0; z < dims[2]; ++z)
        for (int y = 0; y < dims[1]; ++y)
            for (int x = 0; x < dims[0]; ++x)
                volume->At(x, y, z) = in[x + y * nx + z * nx * ny];
    return volume;
}
