#include "OrvanCAD/volume/xVoxelBitMask.h"

#include <algorithm>

namespace xVolumeLibrary {
namespace {

using Word = std::uint64_t;

// Sets bits lo..hi (inclusive) of a row; with atomic set, by atomic ORs of whole words.
void SetBitRange(Word *words, vtkIdType lo, vtkIdType hi, bool atomic = false)
{
    const vtkIdType w0 = lo >> 6, w1 = hi >> 6;
    for (vtkIdType w = w0; w <= w1; ++w) {
        Word bits = ~Word(0);
        if (w == w0)
            bits &= ~Word(0) << (lo & 63);
        if (w == w1)
            bits &= ~Word(0) >> (63 - (hi & 63));
        if (atomic)
            __atomic_fetch_or(words + w, bits, __ATOMIC_RELAXED);
        else
            words[w] |= bits;
    }
}

} // namespace

void VoxelBitMask::SetBoxAtomic(vtkIdType x0, vtkIdType x1, vtkIdType y0, vtkIdType y1, vtkIdType z0, vtkIdType z1)
{
    for (vtkIdType z = z0; z <= z1; ++z)
        for (vtkIdType y = y0; y <= y1; ++y)
            SetBitRange(Row(m_bits, z * m_ny + y), x0, x1, true);
}

VoxelBitMask::VoxelBitMask(const int dims[3])
    : m_nx(std::max(dims[0], 0)), m_ny(std::max(dims[1], 0)), m_nz(std::max(dims[2], 0)), m_rows(m_ny * m_nz),
      m_words((m_nx + 63) / 64), m_bits(static_cast<size_t>(m_rows * m_words), 0)
{}

vtkIdType VoxelBitMask::NextBit(const Word *words, vtkIdType from, bool value) const
{
    vtkIdType w = from >> 6;
    Word bits = (value ? words[w] : ~words[w]) & (~Word(0) << (from & 63));
    while (!bits) {
        if (++w >= m_words)
            return m_nx;
        bits = value ? words[w] : ~words[w];
    }
    return std::min<vtkIdType>(m_nx, (w << 6) + __builtin_ctzll(bits));
}

void VoxelBitMask::Dilate(int radius)
{
    if (radius <= 0 || m_rows == 0 || m_nx == 0)
        return;
    m_work.assign(m_bits.size(), 0);
    DilateRowsAlongX(radius);                    // m_bits -> m_work
    DilateAcrossRows(radius, m_nz, m_ny, false); // m_work -> m_bits, along y
    DilateAcrossRows(radius, m_ny, m_nz, true);  // m_bits -> m_work, along z
    m_bits.swap(m_work);
    m_work.clear();
    m_work.shrink_to_fit();
}

void VoxelBitMask::DilateRowsAlongX(int radius)
{
    const vtkIdType r = radius;
    ParallelFor(m_rows, [&](vtkIdType r0, vtkIdType r1) {
        for (vtkIdType row = r0; row < r1; ++row) {
            const Word *in = Row(m_bits, row);
            Word *out = Row(m_work, row);
            // Seeds come in increasing x; their clipped intervals are merged into runs.
            bool open = false;
            vtkIdType lo = 0, hi = -1;
            for (vtkIdType w = 0; w < m_words; ++w)
                for (Word bits = in[w]; bits; bits &= bits - 1) {
                    const vtkIdType x = (w << 6) + __builtin_ctzll(bits);
                    const vtkIdType a = std::max<vtkIdType>(0, x - r), b = std::min<vtkIdType>(m_nx - 1, x + r);
                    if (open && a <= hi + 1) {
                        hi = std::max(hi, b);
                        continue;
                    }
                    if (open)
                        SetBitRange(out, lo, hi);
                    open = true;
                    lo = a;
                    hi = b;
                }
            if (open)
                SetBitRange(out, lo, hi);
        }
    });
}

// Box maximum (OR) of half-width radius along y (rows of one slice) or z (rows of one y
// across slices). Each line is a sequence of lineLength rows of m_words words; the
// van Herk / Gil-Werman scheme ORs block prefixes and suffixes of the zero-padded line.
void VoxelBitMask::DilateAcrossRows(int radius, vtkIdType lineCount, vtkIdType lineLength, bool alongZ)
{
    const std::vector<Word> &source = alongZ ? m_bits : m_work;
    std::vector<Word> &target = alongZ ? m_work : m_bits;
    const vtkIdType r = std::min<vtkIdType>(radius, lineLength - 1);
    const vtkIdType k = 2 * r + 1, padded = lineLength + 2 * r, W = m_words;
    // Row number of element e of line l.
    auto rowOf = [&](vtkIdType l, vtkIdType e) { return alongZ ? e * m_ny + l : l * m_ny + e; };
    ParallelFor(lineCount, [&](vtkIdType l0, vtkIdType l1) {
        std::vector<Word> prefix(static_cast<size_t>(padded * W)), suffix(static_cast<size_t>(padded * W));
        for (vtkIdType l = l0; l < l1; ++l) {
            auto value = [&](vtkIdType q, vtkIdType w) -> Word {
                const vtkIdType e = q - r;
                return e >= 0 && e < lineLength ? Row(source, rowOf(l, e))[w] : 0;
            };
            for (vtkIdType q = 0; q < padded; ++q)
                for (vtkIdType w = 0; w < W; ++w)
                    prefix[q * W + w] = (q % k == 0 ? 0 : prefix[(q - 1) * W + w]) | value(q, w);
            for (vtkIdType q = padded - 1; q >= 0; --q)
                for (vtkIdType w = 0; w < W; ++w)
                    suffix[q * W + w] = (q % k == k - 1 || q == padded - 1 ? 0 : suffix[(q + 1) * W + w]) | value(q, w);
            // Element e covers padded positions e .. e + 2r.
            for (vtkIdType e = 0; e < lineLength; ++e) {
                Word *out = Row(target, rowOf(l, e));
                for (vtkIdType w = 0; w < W; ++w)
                    out[w] = suffix[e * W + w] | prefix[(e + 2 * r) * W + w];
            }
        }
    });
}

} // namespace xVolumeLibrary
