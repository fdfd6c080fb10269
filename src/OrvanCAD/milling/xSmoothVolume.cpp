#include "OrvanCAD/milling/xSmoothVolume.h"

#include "OrvanCAD/core/CUDAStatus.h"
#include "OrvanCAD/milling/xMillingTool.h"

#include <vtkImageData.h>
#include <vtkSMPTools.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

struct Offset {
    int dx, dy, dz;
    double weight;
};

// The offsets of the ball of the squared radius, with the smoothing weight 2 - |o| / 3.
std::vector<Offset> Ball(int radius2)
{
    std::vector<Offset> ball;
    const int r = static_cast<int>(std::sqrt(static_cast<double>(radius2)));
    for (int dz = -r; dz <= r; ++dz)
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const int d2 = dx * dx + dy * dy + dz * dz;
                if (d2 <= radius2)
                    ball.push_back({dx, dy, dz, 2.0 - std::sqrt(static_cast<double>(d2)) / 3.0});
            }
    return ball;
}

inline void Coordinates(int v, const int dims[3], int &x, int &y, int &z)
{
    const int slice = dims[0] * dims[1];
    z = v / slice;
    const int rest = v - z * slice;
    y = rest / dims[0];
    x = rest - y * dims[0];
}

} // namespace

bool SmoothVolume(vtkImageData *image, unsigned char *mask, int iterations, int fillSteps)
{
    if (!image || image->GetNumberOfPoints() == 0 || !mask)
        return false;
    int dims[3];
    image->GetDimensions(dims);
    const long long total = static_cast<long long>(dims[0]) * dims[1] * dims[2];
    if (total <= 0 || total > std::numeric_limits<int>::max())
        return false;
    const int N = static_cast<int>(total);
    const int strides[3] = {1, dims[0], dims[0] * dims[1]};
    CUDA::Log(QStringLiteral("SmoothVolume::Size::%1").arg(N));
    std::vector<float> V(static_cast<std::size_t>(N)), C(static_cast<std::size_t>(N));
    std::vector<unsigned char> M(static_cast<std::size_t>(N));
    CopyImageToFloat(image, V.data(), N);
    static const std::vector<Offset> smoothing = Ball(9);
    static const std::vector<Offset> fill = Ball(4);
    for (int i = 0; i < iterations; ++i) {
        C = V;
        vtkSMPTools::For(0, N, [&](int begin, int end) {
            for (int v = begin; v < end; ++v) {
                if (!mask[v])
                    continue;
                int x, y, z;
                Coordinates(v, dims, x, y, z);
                if (x < 1 || y < 1 || z < 1 || x > dims[0] - 2 || y > dims[1] - 2 || z > dims[2] - 2)
                    continue;
                double S = 0, W = 0;
                for (const Offset &o : smoothing) {
                    const int X = x + o.dx, Y = y + o.dy, Z = z + o.dz;
                    if (X < 0 || Y < 0 || Z < 0 || X >= dims[0] || Y >= dims[1] || Z >= dims[2])
                        continue;
                    S += o.weight * static_cast<double>(C[X + strides[1] * Y + strides[2] * Z]);
                    W += o.weight;
                }
                if (W != 0)
                    V[v] = static_cast<float>(std::min(S / W, static_cast<double>(V[v])));
            }
        });
        if (i >= fillSteps)
            continue;
        std::copy(mask, mask + N, M.begin());
        vtkSMPTools::For(0, N, [&](int begin, int end) {
            for (int v = begin; v < end; ++v) {
                if (!M[v])
                    continue;
                int x, y, z;
                Coordinates(v, dims, x, y, z);
                for (const Offset &o : fill) {
                    const int X = x + o.dx, Y = y + o.dy, Z = z + o.dz;
                    if (X < 0 || Y < 0 || Z < 0 || X >= dims[0] || Y >= dims[1] || Z >= dims[2])
                        continue;
                    // Every writer stores 1: concurrent stores of the same byte agree.
                    __atomic_store_n(mask + X + strides[1] * Y + strides[2] * Z, static_cast<unsigned char>(1),
                                     __ATOMIC_RELAXED);
                }
            }
        });
    }
    CopyFloatToImage(image, V.data(), N);
    CUDA::Log(QStringLiteral("SmoothVolume::OnCPU::End"));
    return true;
}
