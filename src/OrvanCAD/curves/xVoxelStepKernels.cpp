#include "OrvanCAD/curves/xVoxelStepKernels.h"

#include "OrvanCAD/volume/xVoxelDispatch.h"

#include <algorithm>
#include <cmath>

void ApplySmoothStep(vtkIdType i, float *output, const float *input, const unsigned char *mask, const int strides[3],
                     const int dims[3])
{
    if (mask[i] == 0)
        return;
    const vtkIdType sx = strides[0], sy = strides[1], sz = strides[2];
    const vtkIdType z = i / sz, rest = i % sz, y = rest / sy, x = rest % sy;
    if (x < 1 || x > dims[0] - 2 || y < 1 || y > dims[1] - 2 || z < 1 || z > dims[2] - 2)
        return;
    double sum = 0.0, total = 0.0;
    // The window reaches three voxels down and two up on every axis.
    for (int dz = -3; dz <= 2; ++dz) {
        if (z + dz < 0 || z + dz > dims[2] - 1)
            continue;
        for (int dy = -3; dy <= 2; ++dy) {
            if (y + dy < 0 || y + dy > dims[1] - 1)
                continue;
            for (int dx = -3; dx <= 2; ++dx) {
                if (x + dx < 0 || x + dx > dims[0] - 1)
                    continue;
                const int d2 = dx * dx + dy * dy + dz * dz;
                if (d2 > 9)
                    continue;
                const double w = 2.0 - std::sqrt(static_cast<double>(d2)) / 3.0;
                sum += w * input[(z + dz) * sz + (y + dy) * sy + (x + dx) * sx];
                total += w;
            }
        }
    }
    if (total != 0.0)
        output[i] = static_cast<float>(std::min(sum / total, static_cast<double>(output[i])));
}

template <class T>
void SignByCrossingParity(vtkIdType first, vtkIdType last, int lineCount, int sampleCount, int s0, int s1, int s2,
                          const int *crossings, const float *distances, T *output, bool sign)
{
    if (lineCount <= 0 || sampleCount <= 0)
        return;
    for (vtkIdType k = first; k < last; ++k) {
        const vtkIdType a = k % lineCount, b = k / lineCount;
        const vtkIdType base = a * s1 + b * s2;
        T *out = output + (b * lineCount + a) * sampleCount;
        long long running = 0;
        for (vtkIdType j = 0; j < sampleCount; ++j) {
            const vtkIdType at = base + j * s0;
            running += crossings[at];
            double value = distances[at];
            if (sign && running % 2 == 1) // a negative running sum never negates
                value = -value;
            out[j] = xVolumeLibrary::ConvertToVoxel<T>(value);
        }
    }
}

#define SIGN_BY_PARITY_INSTANCE(T)                                                                                     \
    template void SignByCrossingParity<T>(vtkIdType, vtkIdType, int, int, int, int, int, const int *, const float *,   \
                                          T *, bool);
SIGN_BY_PARITY_INSTANCE(char)
SIGN_BY_PARITY_INSTANCE(signed char)
SIGN_BY_PARITY_INSTANCE(unsigned char)
SIGN_BY_PARITY_INSTANCE(short)
SIGN_BY_PARITY_INSTANCE(unsigned short)
SIGN_BY_PARITY_INSTANCE(int)
SIGN_BY_PARITY_INSTANCE(unsigned int)
SIGN_BY_PARITY_INSTANCE(long)
SIGN_BY_PARITY_INSTANCE(unsigned long)
SIGN_BY_PARITY_INSTANCE(float)
SIGN_BY_PARITY_INSTANCE(double)
#undef SIGN_BY_PARITY_INSTANCE
