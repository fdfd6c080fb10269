// VoxelBitMask: one bit per voxel of an nx * ny * nz grid, rows of x padded to whole
// 64-bit words, with a box dilation.
//
// Dilate(r) turns the set into every voxel within the clipped cube of half-width r of a
// set voxel: runs merged along x, then a van Herk / Gil-Werman maximum filter along y and
// z (constant work per word, whatever r). Rows are filled and read by one thread each.
//
// Included only by the voxel code of the CAD module, never by public headers.
#pragma once

#include "OrvanCAD/volume/xVoxelDispatch.h"

#include <cstdint>
#include <vector>

namespace xVolumeLibrary {

class VoxelBitMask
{
public:
    explicit VoxelBitMask(const int dims[3]);

    // Sets the bit of every voxel i (x fastest) for which test(i) holds; rows in parallel.
    template <class Test> void SetWhere(Test &&test)
    {
        ParallelFor(m_rows, [&](vtkIdType r0, vtkIdType r1) {
            for (vtkIdType row = r0; row < r1; ++row) {
                std::uint64_t *words = Row(m_bits, row);
                const vtkIdType base = row * m_nx;
                for (vtkIdType x = 0; x < m_nx; ++x)
                    if (test(base + x))
                        words[x >> 6] |= std::uint64_t(1) << (x & 63);
            }
        });
    }

    // Sets the box [x0, x1] x [y0, y1] x [z0, z1] (inclusive, inside the grid) with atomic
    // word updates, so boxes may be set from several threads at once.
    void SetBoxAtomic(vtkIdType x0, vtkIdType x1, vtkIdType y0, vtkIdType y1, vtkIdType z0, vtkIdType z1);

    void Dilate(int radius);

    // f(first voxel number, count) for every run of set bits along the rows; rows in
    // parallel.
    template <class F> void ForEachRun(F &&f) const
    {
        ParallelFor(m_rows, [&](vtkIdType r0, vtkIdType r1) {
            for (vtkIdType row = r0; row < r1; ++row) {
                const std::uint64_t *words = Row(m_bits, row);
                vtkIdType x = NextBit(words, 0, true);
                while (x < m_nx) {
                    const vtkIdType stop = NextBit(words, x, false);
                    f(row * m_nx + x, stop - x);
                    x = stop < m_nx ? NextBit(words, stop, true) : m_nx;
                }
            }
        });
    }

private:
    std::uint64_t *Row(std::vector<std::uint64_t> &bits, vtkIdType row) const { return bits.data() + row * m_words; }
    const std::uint64_t *Row(const std::vector<std::uint64_t> &bits, vtkIdType row) const
    {
        return bits.data() + row * m_words;
    }
    // First x >= from whose bit equals value; m_nx when none.
    vtkIdType NextBit(const std::uint64_t *words, vtkIdType from, bool value) const;
    void DilateRowsAlongX(int radius);
    void DilateAcrossRows(int radius, vtkIdType lineCount, vtkIdType lineLength, bool alongZ);

    vtkIdType m_nx, m_ny, m_nz, m_rows, m_words;
    std::vector<std::uint64_t> m_bits, m_work;
};

} // namespace xVolumeLibrary
