#include "OrvanView/TRawData.h"

#include <algorithm>

void TRawData::SetVolume(const int16_t *voxels, const int dimensions[3], const double voxelSpacing[3],
                         const double directions[9], const double *positions, int level, int width, int kind)
{
    std::copy(dimensions, dimensions + 3, dims);
    std::copy(voxelSpacing, voxelSpacing + 3, spacing);
    std::copy(directions, directions + 9, orientation);
    const std::size_t slices = std::size_t(std::max(dims[2], 0));
    slicePositions.assign(3 * slices, 0.0);
    if (positions) {
        std::copy(positions, positions + 3 * slices, slicePositions.begin());
    } else {
        for (std::size_t k = 0; k < slices; ++k)
            slicePositions[2 * slices + k] = double(k) * spacing[2];
    }
    windowLevel = level;
    windowWidth = width;
    volumeKind = kind;
    m_ownVoxels.clear();
    m_voxels = voxels;
    voxelState = kLoaderBuffer;
}

void TRawData::TakeOwnCopy()
{
    if (voxelState != kLoaderBuffer)
        return;
    m_ownVoxels.assign(m_voxels, m_voxels + voxelCount());
    m_voxels = m_ownVoxels.data();
    voxelState = kOwnCopy;
}

void TRawData::ReplaceLoaderBuffer(TViewerCompletionCallback completion)
{
    if (voxelState != kLoaderBuffer)
        return;
    TakeOwnCopy();
    if (completion)
        completion(0);
    voxelState = kReleased;
}
