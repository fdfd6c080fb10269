// SparseRowMatrix: the system of one depth (or one slice of it), row by row. Row r is a
// short array of (column, value) entries; the diagonal is stored first by the assembly.
// Columns are signed and count from the node of row 0, so a slice's rows can reach values
// stored before or after the slice.
//
// Rows are carved from large blocks owned by the matrix, one run of blocks per assembling
// thread (a malloc per row cost more than the assembly itself). Resize hands the blocks
// out again from the start, so a matrix reused for slice after slice touches no new
// memory; the destructor frees them, also when an exception unwinds. A block that cannot
// be had raises std::bad_alloc.
//
// Different rows may be sized and filled by different threads at once, each passing its
// own thread number; Resize must not run while the matrix is in use.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace poisson {

struct RowEntry {
    int column;
    float value;
};

class SparseRowMatrix
{
public:
    SparseRowMatrix() = default;
    ~SparseRowMatrix();
    SparseRowMatrix(const SparseRowMatrix &) = delete;
    SparseRowMatrix &operator=(const SparseRowMatrix &) = delete;

    // Drops every row and makes n empty rows (per-row storage) for up to `threads`
    // assembling threads.
    void Resize(int rows, int threads = 1);
    // Room for count entries in one row (contents undefined), taken from the blocks of
    // `thread`; a row outside the matrix is ignored; in contiguous storage a count above the
    // common capacity throws xPoissonError. Sizing a row again leaves its old room unused
    // until the next Resize.
    void SetRowSize(int row, int count, int thread = 0);
    // Switches to one shared block with room for maxRowSize entries per row.
    void MakeContiguous(int maxRowSize);

    int RowCount() const { return m_rowCount; }
    int RowSize(int row) const { return m_rowSizes[row]; }
    // The number of entries actually written (at most the size set).
    void SetRowLength(int row, int count) { m_rowSizes[row] = count; }
    RowEntry *Row(int row) { return m_rows[row]; }
    const RowEntry *Row(int row) const { return m_rows[row]; }
    bool Contiguous() const { return m_contiguous; }
    int MaxRowSize() const { return m_maxRowSize; }
    int64_t EntryCount() const;

    // y = M x (float sums in entry order); an empty row gives 0.
    void MultiplyVector(const float *x, float *y, int threads) const;
    // y = M x + the mean of x over the non-empty rows, on every non-empty row.
    void MultiplyVectorAddMean(const float *x, float *y, int threads) const;
    // Conjugate gradients on M x = b from the values x holds, at most maxIterations, until
    // the residual norm falls to eps times the initial one; answers the iterations run.
    int SolveConjugateGradient(const float *b, int maxIterations, float *x, float eps, bool addMean,
                               int threads) const;

private:
    // A thread's run of blocks: entries are handed out from blocks[current] onwards.
    struct Arena {
        std::vector<std::unique_ptr<RowEntry[]>> blocks;
        std::vector<size_t> capacities;
        size_t current = 0;
        size_t used = 0;
    };
    RowEntry *Take(Arena &arena, size_t count);
    void Free();

    std::vector<Arena> m_arenas;

    bool m_contiguous = false;
    int m_maxRowSize = 0;
    int m_rowCount = 0;
    std::vector<int> m_rowSizes;
    std::vector<RowEntry *> m_rows;
    RowEntry *m_shared = nullptr;
};

// Colour classes of a slice's rows: rows of one class share no entry, so a class is relaxed
// in parallel.
using RowColourClasses = std::vector<std::vector<int>>;

// One Gauss-Seidel sweep over the classes (in order when forward, else in reverse):
// x[i] = (b[i] - sum of the other entries times x) / diagonal, rows with a zero diagonal
// left alone. Answers the number of listed rows.
unsigned ColouredGaussSeidelSweep(const RowColourClasses &classes, const SparseRowMatrix &matrix, const float *b,
                                  float *x, bool forward, int threads);

// Squared norms over every row: b^2 (rhs) and (M x - b)^2 (residual), float terms summed
// in double.
void ResidualNorms(const SparseRowMatrix &matrix, const float *b, const float *x, int threads, double *rhsSquared,
                   double *residualSquared);

} // namespace poisson
