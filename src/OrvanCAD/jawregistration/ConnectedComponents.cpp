#include "OrvanCAD/jawregistration/ConnectedComponents.h"

#include <tbb/parallel_for.h>
#include <tbb/parallel_sort.h>

#include <algorithm>

namespace {
namespace connected_components_detail {

constexpr size_t kRegionSortThreshold = 5000;

// Foreground mask in scan order: index (x * dimY + y) * dimZ + z.
std::vector<unsigned char> ForegroundMask(const Images3D_S &volume)
{
    const size_t dy = static_cast<size_t>(volume.dimY), dz = static_cast<size_t>(volume.dimZ);
    std::vector<unsigned char> mask(static_cast<size_t>(volume.dimX) * dy * dz);
    tbb::parallel_for(0, volume.dimX, [&](int x) {
        unsigned char *row = mask.data() + static_cast<size_t>(x) * dy * dz;
        for (int z = 0; z < volume.dimZ; ++z) {
            const short *slice = volume.slices[static_cast<size_t>(z)]->data.get() + static_cast<size_t>(x) * dy;
            for (size_t y = 0; y < dy; ++y)
                row[y * dz + static_cast<size_t>(z)] = slice[y] > 0 ? 1 : 0;
        }
    });
    return mask;
}

} // namespace connected_components_detail
} // namespace

std::vector<VoxelRegion> ConnectedComponents(std::shared_ptr<Images3D_S> volume)
{
    using namespace connected_components_detail;
    std::vector<VoxelRegion> regions;
    if (!volume || volume->dimX <= 0 || volume->dimY <= 0 || volume->dimZ <= 0)
        return regions;
    const int nx = volume->dimX, ny = volume->dimY, nz = volume->dimZ;
    const size_t strideX = static_cast<size_t>(ny) * static_cast<size_t>(nz), strideY = static_cast<size_t>(nz);
    std::vector<unsigned char> mask = ForegroundMask(*volume);
    size_t index = 0;
    for (int x = 0; x < nx; ++x)
        for (int y = 0; y < ny; ++y)
            for (int z = 0; z < nz; ++z, ++index) {
                if (!mask[index])
                    continue;
                mask[index] = 0;
                VoxelRegion region{{x, y, z}};
                for (size_t head = 0; head < region.size(); ++head) {
                    const Point3D<int> v = region[head];
                    const size_t at = static_cast<size_t>(v.x) * strideX + static_cast<size_t>(v.y) * strideY +
                                      static_cast<size_t>(v.z);
                    auto visit = [&](bool inside, size_t n, int ax, int ay, int az) {
                        if (inside && mask[n]) {
                            mask[n] = 0;
                            region.push_back({ax, ay, az});
                        }
                    };
                    visit(v.x > 0, at - strideX, v.x - 1, v.y, v.z);
                    visit(v.y > 0, at - strideY, v.x, v.y - 1, v.z);
                    visit(v.z > 0, at - 1, v.x, v.y, v.z - 1);
                    visit(v.z < nz - 1, at + 1, v.x, v.y, v.z + 1);
                    visit(v.y < ny - 1, at + strideY, v.x, v.y + 1, v.z);
                    visit(v.x < nx - 1, at + strideX, v.x + 1, v.y, v.z);
                }
                regions.push_back(std::move(region));
            }
    auto bySize = [](const VoxelRegion &a, const VoxelRegion &b) { return a.size() < b.size(); };
    if (regions.size() < kRegionSortThreshold)
        std::sort(regions.begin(), regions.end(), bySize);
    else
        tbb::parallel_sort(regions.begin(), regions.end(), bySize);
    return regions;
}
