#include "poisson/bspline/BSplineElements.h"

#include "poisson/base/PoissonError.h"
#include "poisson/bspline/Binomial.h"
#include "poisson/bspline/SplinePolynomial.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace poisson {

namespace {

void CheckResolution(int resolution)
{
    if (resolution < 1 || (resolution & (resolution - 1)) != 0)
        throw xPoissonError("element resolution " + std::to_string(resolution) + " is not a power of two");
}

// Adds the B-spline at p with the sign; answers whether it touched an element.
bool AddCopy(BSplineElementWeights &w, int64_t p, int sign)
{
    const int degree = w.Degree();
    bool touched = false;
    for (int j = 0; j <= degree; ++j) {
        const int64_t e = p - Shift(degree) + j;
        if (e >= 0 && e < w.Resolution()) {
            w.Add(static_cast<int>(e), j, sign);
            touched = true;
        }
    }
    return touched;
}

void AddImages(BSplineElementWeights &w, int64_t p, bool negate, int direction)
{
    const int64_t step = 2 * static_cast<int64_t>(w.Resolution());
    const int sign = negate ? -1 : 1;
    while (AddCopy(w, p, sign))
        p += direction * step;
}

} // namespace

BSplineElementWeights::BSplineElementWeights(int degree, int resolution) : m_degree(degree), m_resolution(resolution)
{
    if (degree < 0 || degree > 4)
        throw xPoissonError("element weights of degree " + std::to_string(degree));
    CheckResolution(resolution);
}

int BSplineElementWeights::Weight(int element, int j) const
{
    if (element < m_first || element >= m_first + m_count || j < 0 || j > m_degree)
        return 0;
    return m_weights[static_cast<size_t>(element - m_first) * (m_degree + 1) + j];
}

void BSplineElementWeights::Include(int element)
{
    const int width = m_degree + 1;
    if (m_count == 0) {
        m_first = element;
        m_count = 1;
        m_weights.assign(width, 0);
        return;
    }
    if (element < m_first) {
        const int grow = m_first - element;
        m_weights.insert(m_weights.begin(), static_cast<size_t>(grow) * width, 0);
        m_first = element;
        m_count += grow;
    } else if (element >= m_first + m_count) {
        const int grow = element - (m_first + m_count) + 1;
        m_weights.insert(m_weights.end(), static_cast<size_t>(grow) * width, 0);
        m_count += grow;
    }
}

void BSplineElementWeights::Add(int element, int j, int value)
{
    if (element < 0 || element >= m_resolution || j < 0 || j > m_degree)
        throw xPoissonError("element " + std::to_string(element) + " outside the resolution");
    Include(element);
    m_weights[static_cast<size_t>(element - m_first) * (m_degree + 1) + j] += value;
}

void BSplineElementWeights::Support(int &first, int &end) const
{
    first = end = -1;
    for (int e = m_first; e < m_first + m_count; ++e)
        for (int j = 0; j <= m_degree; ++j)
            if (Weight(e, j) != 0) {
                if (first < 0)
                    first = e;
                end = e + 1;
                break;
            }
}

void AddImagesLeft(BSplineElementWeights &weights, int p, bool negate)
{
    AddImages(weights, p, negate, -1);
}

void AddImagesRight(BSplineElementWeights &weights, int p, bool negate)
{
    AddImages(weights, p, negate, +1);
}

BSplineElementWeights MakeElementWeights(int degree, int resolution, int offset, PoissonBoundary boundary)
{
    if (degree < 1 || degree > 4)
        throw xPoissonError("element weights of degree " + std::to_string(degree));
    BSplineElementWeights w(degree, resolution);
    const bool odd = (degree & 1) != 0;
    const int64_t res = resolution;
    const int64_t o = offset;
    const bool onMirror = (o % res) == 0;
    if (odd && boundary == PoissonBoundary::Dirichlet && onMirror)
        return w;
    for (int j = 0; j <= degree; ++j) {
        const int64_t e = o - Shift(degree) + j;
        if (e >= 0 && e < res)
            w.Add(static_cast<int>(e), j, 1);
    }
    if (boundary == PoissonBoundary::Free)
        return w;
    AddImages(w, o - 2 * res, false, -1);
    AddImages(w, o + 2 * res, false, +1);
    const bool negate = boundary == PoissonBoundary::Dirichlet;
    if (odd) {
        if (!onMirror) {
            AddImages(w, -o, negate, -1);
            AddImages(w, 2 * res - o, negate, +1);
        }
    } else {
        AddImages(w, -o - 1, negate, -1);
        AddImages(w, 2 * res - o - 1, negate, +1);
    }
    return w;
}

void RefineElementWeights(const BSplineElementWeights &source, BSplineElementWeights &destination)
{
    const int D = source.Degree();
    if (source.Resolution() > (1 << 29))
        throw xPoissonError("element weights refined past depth 30");
    BSplineElementWeights fine(D, 2 * source.Resolution());
    for (int e = source.FirstStored(); e < source.FirstStored() + source.StoredCount(); ++e)
        for (int j = 0; j <= D; ++j) {
            const int c = source.Weight(e, j);
            if (c == 0)
                continue;
            for (int m = 0; m <= D + 1; ++m) {
                const int b = kBinomial[D + 1][m];
                if (2 * j - m >= 0 && 2 * j - m <= D)
                    fine.Add(2 * e, 2 * j - m, b * c);
                if (2 * j + 1 - m >= 0 && 2 * j + 1 - m <= D)
                    fine.Add(2 * e + 1, 2 * j + 1 - m, b * c);
            }
        }
    fine.denominator = source.denominator << D;
    destination = std::move(fine);
}

void DifferentiateElementWeights(const BSplineElementWeights &source, BSplineElementWeights &destination, int times)
{
    if (times < 1 || times > source.Degree())
        throw xPoissonError("derivative " + std::to_string(times) + " of degree " + std::to_string(source.Degree()));
    BSplineElementWeights current = source;
    for (int step = 0; step < times; ++step) {
        const int D = current.Degree();
        BSplineElementWeights lower(D - 1, current.Resolution());
        for (int e = current.FirstStored(); e < current.FirstStored() + current.StoredCount(); ++e)
            for (int k = 0; k <= D - 1; ++k) {
                const int v = current.Weight(e, k) - current.Weight(e, k + 1);
                if (v != 0)
                    lower.Add(e, k, v);
            }
        lower.denominator = current.denominator;
        current = std::move(lower);
    }
    destination = std::move(current);
}

double BSplineProductIntegral(int P, int Q, PoissonBoundary boundary, int i, int j, int t1, int o1, int t2, int o2)
{
    if (P < 1 || P > 4 || Q < 1 || Q > 4)
        throw xPoissonError("product integral of degrees " + std::to_string(P) + ", " + std::to_string(Q));
    if (i < 0 || i > std::min(P, 2) || j < 0 || j > std::min(Q, 2))
        throw xPoissonError("product integral of derivative orders " + std::to_string(i) + ", " + std::to_string(j));
    if (t1 < 0 || t2 < 0 || std::abs(t1 - t2) > 1 || std::max(t1, t2) > 29)
        throw xPoissonError("product integral of depths " + std::to_string(t1) + " and " + std::to_string(t2));
    const int e = std::max(t1, t2);
    BSplineElementWeights f1 = MakeElementWeights(P, 1 << t1, o1, boundary);
    BSplineElementWeights f2 = MakeElementWeights(Q, 1 << t2, o2, boundary);
    if (t1 < e)
        RefineElementWeights(BSplineElementWeights(f1), f1);
    if (t2 < e)
        RefineElementWeights(BSplineElementWeights(f2), f2);
    int first1, end1, first2, end2;
    f1.Support(first1, end1);
    f2.Support(first2, end2);
    if (first1 == end1 || first2 == end2 || first1 >= end2 || first2 >= end1)
        return 0.0;
    BSplineElementWeights g1 = f1;
    BSplineElementWeights g2 = f2;
    if (i > 0)
        DifferentiateElementWeights(f1, g1, i);
    if (j > 0)
        DifferentiateElementWeights(f2, g2, j);
    const int a = P - i;
    const int b = Q - j;
    int32_t sums[5][5] = {};
    for (int r = std::max(first1, first2); r < std::min(end1, end2); ++r)
        for (int x = 0; x <= a; ++x)
            for (int y = 0; y <= b; ++y)
                sums[x][y] += g1.Weight(r, x) * g2.Weight(r, y);
    double table[25];
    if (a == 0 && b == 0)
        table[0] = 1.0;
    else
        SegmentProductIntegrals(a, b, table);
    double sum = 0.0;
    for (int x = 0; x <= a; ++x)
        for (int y = 0; y <= b; ++y)
            sum += static_cast<double>(sums[x][y]) * table[x * (b + 1) + y];
    const double v = (sum / static_cast<double>(f1.denominator)) / static_cast<double>(f2.denominator);
    return std::ldexp(v, (i + j - 1) * e);
}

} // namespace poisson
