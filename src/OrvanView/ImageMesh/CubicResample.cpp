#include "OrvanView/ImageMesh/CubicResample.h"

#include <vtkImageData.h>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

// The clamped indices and overlap weights of one axis of the box [c - h, c + h].
void Span(double c, double f, int dim, std::vector<int> &index, std::vector<double> &weight)
{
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

// The spans of every output index along one axis, as sample offsets and weights.
struct AxisSpans {
    std::vector<size_t> First; // n + 1 entries into Offset and Weight
    std::vector<vtkIdType> Offset;
    std::vector<double> Weight;
};

AxisSpans MakeSpans(int n, double f, int dim, vtkIdType increment)
{
    AxisSpans a;
    std::vector<int> index;
    a.First.push_back(0);
    for (int i = 0; i < n; ++i) {
        index.clear();
        std::vector<double> weight;
        Span((i + 0.5) / f, f, dim, index, weight);
        // A sample of weight 0 adds exactly 0 to the sum: it is left out.
        for (size_t t = 0; t < index.size(); ++t)
            if (weight[t] != 0.0) {
                a.Offset.push_back(index[t] * increment);
                a.Weight.push_back(weight[t]);
            }
        a.First.push_back(a.Offset.size());
    }
    return a;
}

// L when every output index i of the axis sums the L consecutive samples L i .. L i + L - 1
// (unit increment, no clamped index), else 0.
int XStride(const AxisSpans &a, int n, vtkIdType increment)
{
    if (increment != 1 || n < 1)
        return 0;
    const size_t L = a.First[1] - a.First[0];
    for (int i = 0; i < n; ++i) {
        const size_t first = a.First[static_cast<size_t>(i)];
        if (a.First[static_cast<size_t>(i) + 1] - first != L)
            return 0;
        for (size_t t = 0; t < L; ++t)
            if (a.Offset[first + t] != static_cast<vtkIdType>(L * static_cast<size_t>(i) + t))
                return 0;
    }
    return static_cast<int>(L);
}

// total / divisor rounded to the nearest integer, halves away from zero.
int64_t RoundedQuotient(int64_t total, int64_t divisor)
{
    const int64_t magnitude = (2 * (total < 0 ? -total : total) + divisor) / (2 * divisor);
    return total < 0 ? -magnitude : magnitude;
}

// Adds the x sums of one input row to sums[0 .. n).
void AddRowSums(const short *row, const AxisSpans &a, int n, int stride, int64_t *sums)
{
    if (stride == 2) { // the common halving: pairs of neighbours
        for (int i = 0; i < n; ++i)
            sums[i] += row[2 * i] + row[2 * i + 1];
        return;
    }
    if (stride > 0) {
        for (int i = 0; i < n; ++i) {
            int64_t s = 0;
            for (int t = 0; t < stride; ++t)
                s += row[stride * i + t];
            sums[i] += s;
        }
        return;
    }
    for (int i = 0; i < n; ++i) {
        int64_t s = 0;
        for (size_t t = a.First[static_cast<size_t>(i)]; t < a.First[static_cast<size_t>(i) + 1]; ++t)
            s += row[a.Offset[t]];
        sums[i] += s;
    }
}

} // namespace

double BoxAverage(double cx, double cy, double cz, double fx, double fy, double fz, const short *samples,
                  const int dims[3], const vtkIdType increments[3])
{
    std::vector<int> ix, iy, iz;
    std::vector<double> wx, wy, wz;
    Span(cx, fx, dims[0], ix, wx);
    Span(cy, fy, dims[1], iy, wy);
    Span(cz, fz, dims[2], iz, wz);
    double sum = 0.0;
    for (size_t a = 0; a < ix.size(); ++a)
        for (size_t b = 0; b < iy.size(); ++b)
            for (size_t c = 0; c < iz.size(); ++c)
                sum += samples[ix[a] * increments[0] + iy[b] * increments[1] + iz[c] * increments[2]] * wx[a] * wy[b] *
                       wz[c];
    return std::round(sum / (1.0 / fx / fy / fz));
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
    auto out = std::make_shared<Images3D_S>(n[0], n[1], n[2]); // every sample is written below
    const AxisSpans sx = MakeSpans(n[0], f[0], dims[0], increments[0]);
    const AxisSpans sy = MakeSpans(n[1], f[1], dims[1], increments[1]);
    const AxisSpans sz = MakeSpans(n[2], f[2], dims[2], increments[2]);
    const double volume = 1.0 / f[0] / f[1] / f[2];
    // With every weight 1 (output voxels made of whole input voxels) the weighted double
    // sum is an exact integer sum.
    auto ones = [](const AxisSpans &a) {
        return std::all_of(a.Weight.begin(), a.Weight.end(), [](double w) { return w == 1.0; });
    };
    const bool unitWeights = ones(sx) && ones(sy) && ones(sz);
    // Every output voxel depends on the input alone: output slices are spread over the
    // processors.
    if (unitWeights) {
        // Whole-voxel boxes: the sums are exact in integers, so they are formed row by row
        // (x along each input row, then over the y and z samples) for one output row.
        const int strideX = XStride(sx, n[0], increments[0]);
        // A whole box volume (the usual case) divides in integers: the quotient of a sum of
        // shorts by a small whole number is never within a double's rounding of a half, so
        // this is the rounding of the double quotient.
        const int64_t wholeVolume =
            volume == std::floor(volume) && volume >= 1.0 && volume < 65536.0 ? static_cast<int64_t>(volume) : 0;
        tbb::parallel_for(tbb::blocked_range<int>(0, n[2], 1), [&](const tbb::blocked_range<int> &r) {
            std::vector<int64_t> sums(static_cast<size_t>(n[0])); // one output row along x
            for (int k = r.begin(); k < r.end(); ++k) {
                short *slice = out->slices[static_cast<size_t>(k)]->data.get();
                const size_t z0 = sz.First[static_cast<size_t>(k)], z1 = sz.First[static_cast<size_t>(k) + 1];
                for (int j = 0; j < n[1]; ++j) {
                    std::fill(sums.begin(), sums.end(), 0);
                    for (size_t c = z0; c < z1; ++c)
                        for (size_t b = sy.First[static_cast<size_t>(j)]; b < sy.First[static_cast<size_t>(j) + 1]; ++b)
                            AddRowSums(samples + sz.Offset[c] + sy.Offset[b], sx, n[0], strideX, sums.data());
                    for (int i = 0; i < n[0]; ++i)
                        slice[j + static_cast<size_t>(i) * n[1]] = static_cast<short>(
                            wholeVolume ? RoundedQuotient(sums[static_cast<size_t>(i)], wholeVolume)
                                        : std::round(static_cast<double>(sums[static_cast<size_t>(i)]) / volume));
                }
            }
        });
        return out;
    }
    // The weighted sum in the fixed order x, then y, then z, x fastest inside a slice so
    // that the input is read along its rows.
    tbb::parallel_for(tbb::blocked_range<int>(0, n[2], 1), [&](const tbb::blocked_range<int> &r) {
        for (int k = r.begin(); k < r.end(); ++k) {
            short *slice = out->slices[static_cast<size_t>(k)]->data.get();
            const size_t z0 = sz.First[static_cast<size_t>(k)], z1 = sz.First[static_cast<size_t>(k) + 1];
            for (int j = 0; j < n[1]; ++j) {
                const size_t y0 = sy.First[static_cast<size_t>(j)], y1 = sy.First[static_cast<size_t>(j) + 1];
                for (int i = 0; i < n[0]; ++i) {
                    double sum = 0.0;
                    for (size_t a = sx.First[static_cast<size_t>(i)]; a < sx.First[static_cast<size_t>(i) + 1]; ++a) {
                        const short *row = samples + sx.Offset[a];
                        const double wx = sx.Weight[a];
                        for (size_t b = y0; b < y1; ++b) {
                            const short *column = row + sy.Offset[b];
                            const double wy = sy.Weight[b];
                            for (size_t c = z0; c < z1; ++c)
                                sum += column[sz.Offset[c]] * wx * wy * sz.Weight[c];
                        }
                    }
                    slice[j + static_cast<size_t>(i) * n[1]] = static_cast<short>(std::round(sum / volume));
                }
            }
        }
    });
    return out;
}
