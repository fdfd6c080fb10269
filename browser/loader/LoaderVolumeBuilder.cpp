#include "browser/loader/LoaderVolumeBuilder.h"

#include <algorithm>
#include <cstring>

namespace {
namespace volume_builder_detail {

// Writes outColumns x outRows samples: every f-th of every f-th row of a slice that is
// columns wide. 8-bit samples are unsigned and widened without sign extension.
void CopyRows(int16_t *out, int outColumns, int outRows, const void *pixels, int bitsAllocated, int columns, int f)
{
    for (int r = 0; r < outRows; ++r) {
        const std::size_t sourceRow = std::size_t(r) * std::size_t(f) * std::size_t(columns);
        int16_t *line = out + std::size_t(r) * std::size_t(outColumns);
        if (bitsAllocated == 16) {
            const auto *source = static_cast<const int16_t *>(pixels) + sourceRow;
            if (f == 1) {
                std::memcpy(line, source, std::size_t(outColumns) * sizeof(int16_t));
            } else {
                for (int c = 0; c < outColumns; ++c)
                    line[c] = source[std::size_t(c) * std::size_t(f)];
            }
        } else {
            const auto *source = static_cast<const uint8_t *>(pixels) + sourceRow;
            for (int c = 0; c < outColumns; ++c)
                line[c] = int16_t(source[std::size_t(c) * std::size_t(f)]); // 0..255, never negative
        }
    }
}

} // namespace volume_builder_detail
} // namespace

using volume_builder_detail::CopyRows;

void TLoaderVolumeBuilder::Start(int16_t *block, std::size_t capacityVoxels, int columns, int rows)
{
    m_block = block;
    m_capacity = capacityVoxels;
    m_columns = columns;
    m_rows = rows;
    m_slices = 0;
}

void TLoaderVolumeBuilder::Repack(int columns, int rows)
{
    // The new stride is never larger than the old one, so copying forward is safe.
    const std::size_t oldColumns = std::size_t(m_columns);
    const std::size_t oldSlice = oldColumns * std::size_t(m_rows);
    const std::size_t newSlice = std::size_t(columns) * std::size_t(rows);
    for (int k = 0; k < m_slices; ++k) {
        for (int r = 0; r < rows; ++r) {
            const int16_t *from = m_block + std::size_t(k) * oldSlice + std::size_t(r) * oldColumns;
            int16_t *to = m_block + std::size_t(k) * newSlice + std::size_t(r) * std::size_t(columns);
            std::memmove(to, from, std::size_t(columns) * sizeof(int16_t));
        }
    }
    m_columns = columns;
    m_rows = rows;
}

TLoaderVolumeBuilder::Result TLoaderVolumeBuilder::AddSlice(const void *pixels, std::size_t pixelBytes,
                                                            int bitsAllocated, int columns, int rows, int f)
{
    if ((bitsAllocated != 8 && bitsAllocated != 16) || f < 1 || columns <= 0 || rows <= 0 || !pixels)
        return Result::BadFormat;
    const std::size_t bytesPerSample = std::size_t(bitsAllocated / 8);
    if (pixelBytes < std::size_t(columns) * std::size_t(rows) * bytesPerSample)
        return Result::PixelsShort;
    const int reducedColumns = columns / f;
    const int reducedRows = rows / f;
    if (reducedColumns <= 0 || reducedRows <= 0)
        return Result::BadFormat;

    Result result = Result::Added;
    if (reducedColumns != m_columns || reducedRows != m_rows) {
        result = Result::Resized;
        const int commonColumns = std::min(reducedColumns, m_columns);
        const int commonRows = std::min(reducedRows, m_rows);
        if (commonColumns != m_columns || commonRows != m_rows)
            Repack(commonColumns, commonRows);
    }
    const std::size_t sliceVoxels = std::size_t(m_columns) * std::size_t(m_rows);
    if ((std::size_t(m_slices) + 1) * sliceVoxels > m_capacity)
        return Result::BlockFull;

    int16_t *out = m_block + std::size_t(m_slices) * sliceVoxels;
    CopyRows(out, m_columns, m_rows, pixels, bitsAllocated, columns, f);
    ++m_slices;
    return result;
}

bool TLoaderVolumeBuilder::AddPlacedSlice()
{
    const std::size_t sliceVoxels = std::size_t(m_columns) * std::size_t(m_rows);
    if ((std::size_t(m_slices) + 1) * sliceVoxels > m_capacity)
        return false;
    ++m_slices;
    return true;
}

bool TLoaderVolumeBuilder::CopySlice(int16_t *place, int placeColumns, int placeRows, const void *pixels,
                                     std::size_t pixelBytes, int bitsAllocated, int columns, int rows, int f)
{
    if ((bitsAllocated != 8 && bitsAllocated != 16) || f < 1 || columns <= 0 || rows <= 0 || !pixels || !place)
        return false;
    if (pixelBytes < std::size_t(columns) * std::size_t(rows) * std::size_t(bitsAllocated / 8))
        return false;
    if (columns / f != placeColumns || rows / f != placeRows || placeColumns <= 0 || placeRows <= 0)
        return false;
    CopyRows(place, placeColumns, placeRows, pixels, bitsAllocated, columns, f);
    return true;
}
