#include "OrvanView/ImageMesh/CubicResample.h"

#include <vtkImageData.h>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

// The clamped indices and overlap weights of one axis of the box [c - h, c + h].
void Span(double c, double f, int dim, std::vector<int> &index, std::vector<double> &weight)
{
    index.clear();
    weight.clear();
    const double h = 0.5 / f, lo = c - h, hi = c + h;
    const double s = std::floor(lo);
    const double e = hi == std::floor(hi) ? hi + 1.0 : std::ceil(hi);
    for (double t = s; t < e; t += 1.0) {
        double w = 1.0;
        if (t == s)
            w = t + 1.0 - lo;
        if (t == e - 1.0)
            w -= t + 1.0 - hi;
        index.push_back(static_cast<int>(std::clamp(t, 0.0, static_cast<double>(dim - 1))));
        weight.push_back(w);
    }
}

double Rounded(double v)
{
    return std::round(v); // halves away from zero
}

} // namespace

double BoxAverage(double cx, double cy, double cz, double fx, double fy, double fz, const short *samples,
                  const int dims[3], const vtkIdType increments[3])
{
    thread_local std::vector<int> ix, iy, iz;
    thread_local std::vector<double> wx, wy, wz;
    Span(cx, fx, dims[0], ix, wx);
    Span(cy, fy, dims[1], iy, wy);
    Span(cz, fz, dims[2], iz, wz);
    double sum = 0.0;
    for (size_t a = 0; a < ix.size(); ++a)
        for (size_t b = 0; b < iy.size(); ++b)
            for (size_t c = 0; c < iz.size(); ++c)
                sum += samples[ix[a] * increments[0] + iy[b] * increments[1] + iz[c] * increments[2]] * wx[a] * wy[b] *
                       wz[c];
    return Rounded(sum / (1.0 / fx / fy / fz));
}

std::shared_ptr<Images3D_S> ResampleToCubicVoxels(vtkImageData *image, float voxelSize)
{
    if (!image || image->GetScalarType() != VTK_SHORT || image->GetNumberOfScalarComponents() != 1)
        throw std::invalid_argument("ResampleToCubicVoxels: a one-component signed 16-bit image is required");
    if (!(voxelSize > 0.0f))
        throw std::invalid_argument("ResampleToCubicVoxels: the voxel size must be positive");
    double spacing[3];
    int dims[3];
    image->GetSpacing(spacing);
    image->GetDimensions(dims);
    const vtkIdType *inc = image->GetIncrements();
    const vtkIdType increments[3] = {inc[0], inc[1], inc[2]};
    const auto *samples = static_cast<const short *>(image->GetScalarPointer());
    double f[3];
    int n[3];
    for (int a = 0; a < 3; ++a) {
        f[a] = spacing[a] / voxelSize;
        n[a] = static_cast<int>(std::round(dims[a] * spacing[a] / voxelSize));
    }
    auto out = std::make_shared<Images3D_S>(n[0], n[1], n[2], short(0));
    tbb::parallel_for(tbb::blocked_range<int>(0, n[0], 1), [&](const tbb::blocked_range<int> &r) {
        for (int i = r.begin(); i < r.end(); ++i)
            for (int j = 0; j < n[1]; ++j)
                for (int k = 0; k < n[2]; ++k)
                    out->At(i, j, k) =
                        static_cast<short>(BoxAverage((i + 0.5) / f[0], (j + 0.5) / f[1], (k + 0.5) / f[2], f[0], f[1],
                                                      f[2], samples, dims, increments));
    });
    return out;
}
