#include "poisson/solver/SparseRowMatrix.h"

#include "poisson/base/PoissonError.h"
#include "poisson/base/PoissonParallel.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>

namespace poisson {

namespace {

// Rows below this many in a sweep run on the calling thread: a colour class has no
// coupled rows, so the order inside a class does not change the result.
constexpr int64_t kSerialSweepRows = 512;
constexpr int64_t kSweepRowsPerThread = 1024;

// Sums per thread combined in thread order: the same thread count gives the same bits.
template <class Body> double ParallelSum(int threads, int64_t n, const Body &body)
{
    std::vector<double> partial(static_cast<size_t>(TeamSize(threads)), 0.0);
    ParallelBlocks(threads, n, [&](int thread, int64_t begin, int64_t end) {
        double sum = 0.0;
        for (int64_t i = begin; i < end; ++i)
            sum += body(i);
        partial[thread] = sum;
    });
    double total = 0.0;
    for (double p : partial)
        total += p;
    return total;
}

} // namespace

// Entries per block of a thread's run: 512 KB, above the size where malloc maps pages of
// its own, so blocks return to the system when the matrix goes.
constexpr size_t kBlockEntries = size_t(1) << 16;

SparseRowMatrix::~SparseRowMatrix()
{
    Free();
}

void SparseRowMatrix::Free()
{
    std::free(m_shared);
    m_shared = nullptr;
    for (Arena &arena : m_arenas)
        arena.current = arena.used = 0;
    m_rows.clear();
    m_rowSizes.clear();
    m_rowCount = 0;
}

void SparseRowMatrix::Resize(int rows, int threads)
{
    Free();
    if (rows < 0)
        throw xPoissonError("matrix of " + std::to_string(rows) + " rows");
    m_arenas.resize(static_cast<size_t>(TeamSize(threads)));
    m_rowCount = rows;
    m_rowSizes.assign(static_cast<size_t>(rows), 0);
    m_rows.assign(static_cast<size_t>(rows), nullptr);
    m_maxRowSize = 0;
    m_contiguous = false;
}

void SparseRowMatrix::MakeContiguous(int maxRowSize)
{
    const int rows = m_rowCount;
    Free();
    m_rowCount = rows;
    m_rowSizes.assign(static_cast<size_t>(rows), 0);
    m_rows.assign(static_cast<size_t>(rows), nullptr);
    m_contiguous = true;
    m_maxRowSize = maxRowSize;
    if (rows > 0 && maxRowSize > 0) {
        m_shared = static_cast<RowEntry *>(std::malloc(sizeof(RowEntry) * static_cast<size_t>(rows) * maxRowSize));
        if (!m_shared)
            throw std::bad_alloc();
        for (int r = 0; r < rows; ++r)
            m_rows[r] = m_shared + static_cast<size_t>(r) * maxRowSize;
    }
}

RowEntry *SparseRowMatrix::Take(Arena &arena, size_t count)
{
    while (arena.current < arena.blocks.size()) {
        if (arena.capacities[arena.current] - arena.used >= count) {
            RowEntry *entries = arena.blocks[arena.current].get() + arena.used;
            arena.used += count;
            return entries;
        }
        ++arena.current;
        arena.used = 0;
    }
    const size_t capacity = std::max(count, kBlockEntries);
    arena.capacities.reserve(arena.capacities.size() + 1);
    arena.blocks.emplace_back(new RowEntry[capacity]);
    arena.capacities.push_back(capacity);
    arena.current = arena.blocks.size() - 1;
    arena.used = count;
    return arena.blocks.back().get();
}

void SparseRowMatrix::SetRowSize(int row, int count, int thread)
{
    if (m_contiguous) {
        if (count > m_maxRowSize)
            throw xPoissonError("Cannot set row size on contiguous matrix: " + std::to_string(count) +
                                "<=" + std::to_string(m_maxRowSize));
        m_rowSizes[row] = count;
        return;
    }
    if (row < 0 || row >= m_rowCount)
        return;
    if (thread < 0 || static_cast<size_t>(thread) >= m_arenas.size())
        throw xPoissonError("matrix rows sized by thread " + std::to_string(thread) + " of " +
                            std::to_string(m_arenas.size()));
    m_rows[row] = nullptr;
    m_rowSizes[row] = 0;
    if (count > 0)
        m_rows[row] = Take(m_arenas[thread], static_cast<size_t>(count));
    m_rowSizes[row] = count;
}

int64_t SparseRowMatrix::EntryCount() const
{
    int64_t count = 0;
    for (int size : m_rowSizes)
        count += size;
    return count;
}

void SparseRowMatrix::MultiplyVector(const float *x, float *y, int threads) const
{
    ParallelFor(
        threads, 0, m_rowCount,
        [&](int64_t i, int) {
            float sum = 0.0f;
            const RowEntry *row = m_rows[i];
            for (int e = 0; e < m_rowSizes[i]; ++e)
                sum += x[row[e].column] * row[e].value;
            y[i] = sum;
        },
        kSerialSweepRows);
}

void SparseRowMatrix::MultiplyVectorAddMean(const float *x, float *y, int threads) const
{
    std::vector<float> sums(static_cast<size_t>(TeamSize(threads)), 0.0f);
    std::vector<int> counts(static_cast<size_t>(TeamSize(threads)), 0);
    ParallelBlocks(threads, m_rowCount, [&](int thread, int64_t begin, int64_t end) {
        for (int64_t i = begin; i < end; ++i)
            if (m_rowSizes[i] != 0) {
                sums[thread] += x[i];
                ++counts[thread];
            }
    });
    float sum = 0.0f;
    int count = 0;
    for (size_t t = 0; t < sums.size(); ++t)
        sum += sums[t], count += counts[t];
    const float mean = count ? sum / static_cast<float>(count) : 0.0f;
    MultiplyVector(x, y, threads);
    ParallelFor(
        threads, 0, m_rowCount,
        [&](int64_t i, int) {
            if (m_rowSizes[i] != 0)
                y[i] = mean + y[i];
        },
        kSerialSweepRows);
}

int SparseRowMatrix::SolveConjugateGradient(const float *b, int maxIterations, float *x, float eps, bool addMean,
                                            int threads) const
{
    const int n = m_rowCount;
    std::vector<float> r(static_cast<size_t>(n)), d(static_cast<size_t>(n)), q(static_cast<size_t>(n));
    auto multiply = [&](const float *in, float *out) {
        if (addMean)
            MultiplyVectorAddMean(in, out, threads);
        else
            MultiplyVector(in, out, threads);
    };
    multiply(x, r.data());
    double delta = ParallelSum(threads, n, [&](int64_t i) {
        r[i] = b[i] - r[i];
        d[i] = r[i];
        return static_cast<double>(r[i] * r[i]);
    });
    const double delta0 = delta;
    const double eps2 = static_cast<double>(eps * eps);
    if (eps2 > delta0 || maxIterations <= 0)
        return 0;
    const double threshold = eps2 * delta0;
    int k = 0;
    while (delta > threshold) {
        multiply(d.data(), q.data());
        const double curvature =
            ParallelSum(threads, n, [&](int64_t i) { return static_cast<double>(q[i] * d[i]); });
        const float alpha = static_cast<float>(delta / curvature);
        const double previous = delta;
        if (k % 50 == 49) {
            ParallelFor(threads, 0, n, [&](int64_t i, int) { x[i] = d[i] * alpha + x[i]; }, kSerialSweepRows);
            multiply(x, r.data());
            delta = ParallelSum(threads, n, [&](int64_t i) {
                r[i] = b[i] - r[i];
                return static_cast<double>(r[i] * r[i]);
            });
        } else {
            delta = ParallelSum(threads, n, [&](int64_t i) {
                r[i] = r[i] - q[i] * alpha;
                x[i] = d[i] * alpha + x[i];
                return static_cast<double>(r[i] * r[i]);
            });
        }
        const float beta = static_cast<float>(delta / previous);
        ParallelFor(threads, 0, n, [&](int64_t i, int) { d[i] = beta * d[i] + r[i]; }, kSerialSweepRows);
        if (++k >= maxIterations)
            break;
    }
    return k;
}

namespace {

inline void RelaxRow(const SparseRowMatrix &matrix, int i, const float *b, float *x)
{
    const RowEntry *row = matrix.Row(i);
    const float diagonal = row[0].value;
    if (diagonal == 0.0f)
        return;
    float v = b[i];
    for (int e = 1; e < matrix.RowSize(i); ++e)
        v = v - x[row[e].column] * row[e].value;
    x[i] = v / diagonal;
}

} // namespace

unsigned ColouredGaussSeidelSweep(const RowColourClasses &classes, const SparseRowMatrix &matrix, const float *b,
                                  float *x, bool forward, int threads)
{
    unsigned total = 0;
    for (const std::vector<int> &rows : classes)
        total += static_cast<unsigned>(rows.size());
    const int count = static_cast<int>(classes.size());
    auto classAt = [&](int k) -> const std::vector<int> & { return classes[forward ? k : count - 1 - k]; };
    // Every colour ends in a barrier: a thread needs a few hundred rows of each colour to
    // outweigh it (degree 2 has up to 125 colours, so small systems run on one thread).
    const int teamSize = count > 0 ? TeamFor(threads, total / count, kSweepRowsPerThread) : 1;
    if (teamSize == 1 || total < kSerialSweepRows) {
        for (int k = 0; k < count; ++k)
            for (int i : classAt(k))
                RelaxRow(matrix, i, b, x);
        return total;
    }
    ParallelTeam(teamSize, [&](int thread, int team) {
        for (int k = 0; k < count; ++k) {
            const std::vector<int> &rows = classAt(k);
            int64_t begin, end;
            BlockOf(static_cast<int64_t>(rows.size()), team, thread, begin, end);
            for (int64_t r = begin; r < end; ++r)
                RelaxRow(matrix, rows[r], b, x);
            TeamBarrier();
        }
    });
    return total;
}

void ResidualNorms(const SparseRowMatrix &matrix, const float *b, const float *x, int threads, double *rhsSquared,
                   double *residualSquared)
{
    const int n = matrix.RowCount();
    std::vector<double> rhs(static_cast<size_t>(TeamSize(threads)), 0.0);
    std::vector<double> residual(static_cast<size_t>(TeamSize(threads)), 0.0);
    ParallelBlocks(threads, n, [&](int thread, int64_t begin, int64_t end) {
        for (int64_t i = begin; i < end; ++i) {
            float r = 0.0f;
            const RowEntry *row = matrix.Row(static_cast<int>(i));
            for (int e = 0; e < matrix.RowSize(static_cast<int>(i)); ++e)
                r += row[e].value * x[row[e].column];
            rhs[thread] += static_cast<double>(b[i] * b[i]);
            residual[thread] += static_cast<double>((r - b[i]) * (r - b[i]));
        }
    });
    double a = 0.0, c = 0.0;
    for (size_t t = 0; t < rhs.size(); ++t)
        a += rhs[t], c += residual[t];
    if (rhsSquared)
        *rhsSquared = a;
    if (residualSquared)
        *residualSquared = c;
}

} // namespace poisson
