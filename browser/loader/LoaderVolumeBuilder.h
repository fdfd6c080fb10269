// TLoaderVolumeBuilder: assembles the slices of a series into the loader's preallocated
// voxel block (signed 16-bit, x fastest, then y, then z).
//
// The in-plane size is set by the first slice. A later slice of another size never
// garbles the volume: a larger one is cropped to the volume's size, a smaller one shrinks
// the volume to the common size and the slices already taken are re-packed in place (the
// caller warns the user; the load goes on). Reads never go past a slice's pixel bytes and
// writes never past the block. 8-bit samples are unsigned and widened without sign
// extension. With an in-plane factor f > 1 every f-th column of every f-th row is taken.
// Not thread-safe (but CopySlice is); one load at a time.
#pragma once

#include <cstddef>
#include <cstdint>

class TLoaderVolumeBuilder
{
public:
    enum class Result {
        Added,       // the slice was copied at the volume's size
        Resized,     // the slice's size differed; copied at the common (smaller) size
        PixelsShort, // the slice holds fewer pixel bytes than its size needs: nothing copied
        BlockFull,   // no room left in the block: nothing copied
        BadFormat    // bits allocated not 8 or 16, or a size of 0
    };

    // block holds capacityVoxels samples; columns and rows are the first slice's size after
    // reduction.
    void Start(int16_t *block, std::size_t capacityVoxels, int columns, int rows);

    // Copies one slice of columns x rows samples (before reduction by f).
    Result AddSlice(const void *pixels, std::size_t pixelBytes, int bitsAllocated, int columns, int rows, int f);
    // Counts the next slice as taken: its samples were written to its place already
    // (CopySlice at the volume's size). False when the block has no room for it.
    bool AddPlacedSlice();

    // Copies a slice of columns x rows samples, reduced by f, to a place of exactly
    // placeColumns x placeRows samples (the reduced size must match). False for a format,
    // size or pixel count that does not fit. Thread-safe: it touches only its arguments.
    static bool CopySlice(int16_t *place, int placeColumns, int placeRows, const void *pixels, std::size_t pixelBytes,
                          int bitsAllocated, int columns, int rows, int f);

    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    int slices() const { return m_slices; }

private:
    void Repack(int columns, int rows);

    int16_t *m_block = nullptr;
    std::size_t m_capacity = 0;
    int m_columns = 0;
    int m_rows = 0;
    int m_slices = 0;
};
