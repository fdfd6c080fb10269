// Voxel containers of signed 16-bit samples, independent of VTK and ITK.
//
// Images2D_S is one slice: sample (row r, column c) is element c + r * cols, the row
// running along the volume's x axis and the column along y (x-major, y-minor: the
// transpose of VTK's order). Images3D_S is a stack of dimZ such slices of dimX rows and
// dimY columns: voxel (x, y, z) is element y + x * dimY of slice z.
//
// Thread safety: none. Several threads may read one volume; a writer owns it alone.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class vtkImageData;

class Images2D_S
{
public:
    // rows x cols samples set to fill; a negative count throws std::bad_array_new_length.
    Images2D_S(int rows, int cols, short fill);
    // The samples left unset, for a producer that writes every one of them.
    Images2D_S(int rows, int cols);
    Images2D_S(const Images2D_S &) = delete;
    Images2D_S &operator=(const Images2D_S &) = delete;

    std::unique_ptr<short[]> data;
    int rows = 0;
    int cols = 0;
};

struct VoxelPosition {
    int x = 0, y = 0, z = 0;
};

class Images3D_S
{
public:
    Images3D_S(int dimX, int dimY, int dimZ, short fill);
    // The samples left unset (allocated, not touched), for a producer that writes every
    // one of them, so that the pages are first touched by the producer's threads.
    Images3D_S(int dimX, int dimY, int dimZ);

    // Slice z, shared (it outlives the volume while held).
    std::shared_ptr<Images2D_S> GetSlice(int z) const { return slices[static_cast<size_t>(z)]; }
    short &At(int x, int y, int z) { return slices[static_cast<size_t>(z)]->data[y + static_cast<size_t>(x) * dimY]; }
    short At(int x, int y, int z) const
    {
        return slices[static_cast<size_t>(z)]->data[y + static_cast<size_t>(x) * dimY];
    }
    // The brightest voxel: value >= -32767 found first in slice order, then storage order;
    // position is written only when some voxel exceeds -32767.
    void FindMaximum(VoxelPosition &position, short &value) const;

    std::vector<std::shared_ptr<Images2D_S>> slices;
    std::vector<std::shared_ptr<Images2D_S>> planesX; // 1 x 1 placeholders, value 0
    std::vector<std::shared_ptr<Images2D_S>> planesY;
    int dimX = 0, dimY = 0, dimZ = 0;
    float origin[3] = {0, 0, 0};
    float spacing[3] = {1, 1, 1};
};

// A mask of the volume's dimensions: 1 where the sample is at least threshold, 0 elsewhere
// (origin and spacing stay at their construction values).
std::shared_ptr<Images3D_S> ThresholdVolume(std::shared_ptr<Images3D_S> volume, short threshold);

// A volume copied from a one-component signed 16-bit VTK image (dimensions, origin,
// spacing, samples in this library's layout). Throws std::invalid_argument for other
// images.
std::shared_ptr<Images3D_S> VolumeFromImageData(vtkImageData *image);
