#include "OrvanCAD/jawregistration/ArchTeethExtraction.h"

#include "OrvanCAD/jawregistration/EllipseFit.h"
#include "OrvanCAD/jawregistration/ProfileFilters.h"
#include "OrvanCAD/jawsegmentation/Histogram.h"

#include "OrvanCAD/registration/xRegistrationGeometry.h"

#include <vtkDataSetSurfaceFilter.h>
#include <vtkExtractSelection.h>
#include <vtkFloatArray.h>
#include <vtkIdTypeArray.h>
#include <vtkInformation.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPoints2D.h>
#include <vtkPolyData.h>
#include <vtkSelection.h>
#include <vtkSelectionNode.h>
#include <vtkUnstructuredGrid.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {
namespace arch_teeth_detail {

constexpr int kSectors = 125;
constexpr float kSectorWidth = 0.050265484f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kDotLimit = 0.9999999f;
constexpr size_t kMinimumLabels = 50;

float Dot(const float a[3], const float b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void Cross(const float a[3], const float b[3], float out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

template <typename T> std::vector<T> Rotated(const std::vector<T> &v, size_t shift)
{
    std::vector<T> out(v.size());
    for (size_t i = 0; i < v.size(); ++i)
        out[i] = v[(i + shift) % v.size()];
    return out;
}

} // namespace arch_teeth_detail
} // namespace

using namespace arch_teeth_detail;

ArchTeethExtraction::ArchTeethExtraction()
    : Input(vtkSmartPointer<vtkPolyData>::New()), Output(vtkSmartPointer<vtkPolyData>::New())
{}

void ArchTeethExtraction::SetInput(vtkPolyData *mesh)
{
    Input = xCopyWithRegistrationNormals(mesh);
    Labels.assign(static_cast<size_t>(Input->GetNumberOfPoints()), 0);
}

void ArchTeethExtraction::GetCentroid(float out[3]) const
{
    std::copy(Centroid, Centroid + 3, out);
}

void ArchTeethExtraction::GetUpAxis(float out[3]) const
{
    std::copy(UpAxis, UpAxis + 3, out);
}

void ArchTeethExtraction::GetFrontAxis(float out[3]) const
{
    std::copy(FrontAxis, FrontAxis + 3, out);
}

size_t ArchTeethExtraction::CountLabels() const
{
    return static_cast<size_t>(std::count(Labels.begin(), Labels.end(), int16_t{1}));
}

void ArchTeethExtraction::Extract()
{
    const vtkIdType N = Input->GetNumberOfPoints();
    Labels.assign(static_cast<size_t>(N), 0);
    Method = -1;
    if (N == 0)
        return;
    const size_t n = static_cast<size_t>(N);
    auto *normals = vtkFloatArray::SafeDownCast(Input->GetPointData()->GetNormals());
    std::vector<float> p(3 * n);
    for (vtkIdType i = 0; i < N; ++i) {
        double q[3];
        Input->GetPoint(i, q);
        for (int k = 0; k < 3; ++k)
            p[3 * static_cast<size_t>(i) + static_cast<size_t>(k)] = static_cast<float>(q[k]);
    }

    // 1. Frame.
    float c[3] = {0, 0, 0}, up[3] = {0, 0, 0}, front[3] = {0, 0, 0};
    for (size_t i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k)
            c[k] += p[3 * i + static_cast<size_t>(k)];
    for (float &v : c)
        v /= static_cast<float>(n);
    if (normals && static_cast<size_t>(normals->GetNumberOfTuples()) == n)
        for (size_t i = 0; i < n; ++i)
            for (int k = 0; k < 3; ++k)
                up[k] += normals->GetValue(static_cast<vtkIdType>(3 * i) + k);
    for (float &v : up)
        v /= static_cast<float>(n);
    xMakeUnit(up);
    std::vector<float> h(n), radial(n), rhat(3 * n);
    float maxH = -FLT_MAX;
    for (size_t i = 0; i < n; ++i) {
        float d[3] = {p[3 * i] - c[0], p[3 * i + 1] - c[1], p[3 * i + 2] - c[2]};
        h[i] = Dot(up, d);
        float r[3] = {d[0] - h[i] * up[0], d[1] - h[i] * up[1], d[2] - h[i] * up[2]};
        radial[i] = std::sqrt(Dot(r, r));
        if (radial[i] != 0)
            for (float &v : r)
                v /= radial[i];
        std::copy(r, r + 3, rhat.begin() + static_cast<long>(3 * i));
        for (int k = 0; k < 3; ++k)
            front[k] += r[k];
        maxH = std::max(maxH, h[i]);
    }
    for (float &v : front)
        v /= static_cast<float>(n);
    xMakeUnit(front);
    std::copy(c, c + 3, Centroid);
    std::copy(up, up + 3, UpAxis);
    std::copy(front, front + 3, FrontAxis);

    // 2, 3. Polar angles and sectors; an angle that is not a number joins none.
    std::vector<float> angles(n);
    for (size_t i = 0; i < n; ++i) {
        const float *r = &rhat[3 * i];
        float theta = std::acos(std::clamp(-Dot(r, front), -kDotLimit, kDotLimit));
        float side[3];
        Cross(r, up, side);
        if (Dot(side, front) < 0)
            theta = kTwoPi - theta;
        angles[i] = theta;
    }
    std::vector<float> breaks(kSectors + 1);
    for (int i = 0; i <= kSectors; ++i)
        breaks[static_cast<size_t>(i)] = static_cast<float>(i) * kSectorWidth;
    const histo::histogram histogram(breaks, true, angles);
    const std::vector<int> &sector = histogram.GetBins();
    const std::vector<int> &counts = histogram.GetCounts();

    // 4. Sector heights.
    const float hT = std::min(maxH - 10.0f, 0.0f);
    std::vector<float> top(kSectors, -10.0f), bottom(kSectors, FLT_MAX);
    std::vector<int> topVertex(kSectors, -1);
    for (size_t i = 0; i < n; ++i) {
        const int b = sector[i];
        if (b < 0)
            continue;
        if (h[i] > top[static_cast<size_t>(b)]) {
            top[static_cast<size_t>(b)] = h[i];
            if (h[i] > hT)
                topVertex[static_cast<size_t>(b)] = static_cast<int>(i);
        }
        bottom[static_cast<size_t>(b)] = std::min(bottom[static_cast<size_t>(b)], h[i]);
    }

    // 5. Ellipse method, in plane coordinates (front, side).
    float side[3];
    Cross(up, front, side);
    std::vector<float> px(n), py(n);
    for (size_t i = 0; i < n; ++i) {
        px[i] = Dot(front, &p[3 * i]);
        py[i] = Dot(side, &p[3 * i]);
    }
    const float c2[2] = {Dot(front, c), Dot(side, c)};
    if (EllipseMethod(h, px, py, sector, topVertex, c2) && CountLabels() >= kMinimumLabels) {
        Method = 0;
    } else {
        SectorMethod(h, sector, top, bottom, counts);
        Method = 1;
    }
    const size_t labelled = CountLabels();
    if (labelled < kMinimumLabels || static_cast<double>(labelled) > 0.99 * static_cast<double>(n)) {
        RadialMethod(h, radial, sector, top, topVertex, hT);
        Method = 2;
    }
    if (CountLabels() < kMinimumLabels) {
        std::fill(Labels.begin(), Labels.end(), int16_t{1});
        Method = 3;
    }
}

bool ArchTeethExtraction::EllipseMethod(const std::vector<float> &h, const std::vector<float> &px,
                                        const std::vector<float> &py, const std::vector<int> &sector,
                                        const std::vector<int> &topVertex, const float c2[2])
{
    const size_t N = h.size();
    std::fill(Labels.begin(), Labels.end(), int16_t{0});
    vtkNew<vtkPoints2D> tops;
    for (int v : topVertex) {
        if (v < 0)
            continue;
        const float dx = px[static_cast<size_t>(v)] - c2[0], dy = py[static_cast<size_t>(v)] - c2[1];
        if (dx * dx + dy * dy > 50)
            tops->InsertNextPoint(px[static_cast<size_t>(v)], py[static_cast<size_t>(v)]);
    }
    EllipseFit fit;
    fit.Tolerance = 0.001f;
    if (!FitEllipse(fit, tops))
        return false;

    // 4. Even sampling along the ellipse.
    const double a = fit.SemiAxisA, b = fit.SemiAxisB;
    const double step = fit.Perimeter / 500.0;
    std::vector<double> params;
    {
        const double dt = 0.0004363323;
        double sum = 0, lastX = a, lastY = 0;
        for (double t = dt; t <= 2 * 3.14159265358979; t += dt) {
            const double x = a * std::cos(t), y = b * std::sin(t);
            sum += std::hypot(x - lastX, y - lastY);
            lastX = x, lastY = y;
            if (sum > step) {
                params.push_back(t);
                sum = 0;
            }
        }
    }
    const size_t n = params.size();
    if (n < 3)
        return false;
    // 5. Inner and outer rings.
    xFloatPointCloud<2> inner;
    std::vector<float> outer(2 * n);
    const double G = std::cos(fit.Angle), F = std::sin(fit.Angle);
    for (size_t s = 0; s < n; ++s) {
        const double tau = params[s] + 3.14159265358979;
        auto ring = [&](double scale, float *out) {
            const double A = a * scale, B = b * scale;
            out[0] = static_cast<float>(fit.CenterX + A * std::cos(tau) * G + B * std::sin(tau) * F);
            out[1] = static_cast<float>(fit.CenterY + B * std::sin(tau) * G - A * std::cos(tau) * F);
        };
        float in[2];
        ring(1.0, in);
        inner.coordinates.push_back(in[0]);
        inner.coordinates.push_back(in[1]);
        ring(1.005, &outer[2 * s]);
    }
    // 6. Nearest sample and signed distance (negative outside the ellipse).
    xFloatKdTree<2> tree(2, inner, nanoflann::KDTreeSingleIndexAdaptorParams(10));
    tree.buildIndex();
    std::vector<int> sample(N, -1);
    std::vector<float> dist(N, 0);
    for (size_t i = 0; i < N; ++i) {
        const float q[2] = {px[i], py[i]};
        size_t id = 0;
        float d2 = 0;
        if (tree.knnSearch(q, 1, &id, &d2) == 0)
            continue;
        sample[i] = static_cast<int>(id);
        const float ox = q[0] - outer[2 * id], oy = q[1] - outer[2 * id + 1];
        dist[i] = std::sqrt(d2);
        if (ox * ox + oy * oy < d2)
            dist[i] = -dist[i];
    }
    // 7. Sample profile.
    std::vector<float> top(n, -10.0f), bottom(n, FLT_MAX);
    std::vector<unsigned char> flag(n, 0);
    for (size_t i = 0; i < N; ++i)
        if (sample[i] >= 0) {
            const size_t s = static_cast<size_t>(sample[i]);
            top[s] = std::max(top[s], h[i]);
            bottom[s] = std::min(bottom[s], h[i]);
        }
    for (size_t s = 0; s < n; ++s) {
        if (top[s] - bottom[s] < 7)
            flag[s] = 1;
        if (top[s] <= -10) {
            top[s] = bottom[s] = -10;
            flag[s] = 1;
        }
    }
    // 8. The back gap: the longest run of samples without a sector top, ending at one.
    const size_t extended = (3 * n + 1) / 2, halfUp = (n + 1) / 2;
    std::vector<unsigned char> marks(extended, 0);
    for (int v : topVertex)
        if (v >= 0 && sample[static_cast<size_t>(v)] >= 0)
            marks[static_cast<size_t>(sample[static_cast<size_t>(v)])] = 1;
    for (size_t i = n; i < extended; ++i)
        marks[i] = marks[i - n];
    size_t g = 0, L = 0, run = 0;
    for (size_t i = 0; i < extended; ++i) {
        if (!marks[i]) {
            ++run;
            continue;
        }
        if (run > L) {
            L = run;
            g = i - run;
        }
        run = 0;
    }
    for (size_t i = 0; i < extended; ++i)
        marks[i] = i >= g && i < g + L ? 0 : 1;
    if (g > halfUp)
        for (size_t i = 0; i + n < extended; ++i)
            marks[i] = marks[i + n];
    for (size_t s = 0; s < n; ++s)
        if (!marks[s] && top[s] < -2) {
            top[s] = -10;
            flag[s] = 2;
        }
    // 9. Rotation: sample 0 in the middle of the back gap.
    size_t shift = g + (L + 1) / 2;
    if (shift > n)
        shift -= n;
    shift %= n;
    for (int &s : sample)
        if (s >= 0)
            s = static_cast<int>((static_cast<size_t>(s) + n - shift) % n);
    top = Rotated(top, shift);
    bottom = Rotated(bottom, shift);
    flag = Rotated(flag, shift);
    // 10. Gap spreading.
    for (size_t i = 0; i + 2 < n; ++i)
        if (flag[i + 1] == 1 && flag[i] == 2)
            flag[i + 1] = 2;
    for (size_t i = n - 1; i-- > 0;)
        if (flag[i] == 1 && flag[i + 1] == 2)
            flag[i] = 2;
    // 11. Smoothing.
    std::vector<float> Q = top;
    MovingAverage(top, Q, 3);
    std::vector<float> Qmax = Q, Qmin = Q;
    SlidingMaximum(Q, Qmax, 3);
    SlidingMinimum(Q, Qmin, 3);
    std::vector<unsigned char> F5 = flag;
    SlidingMaximumBytes(flag, F5, 5);
    // 12. Extremes.
    long lo = static_cast<long>(n) - 1, hi = 0, firstMax = -1, lastMax = -1;
    std::vector<size_t> extremes;
    for (size_t k = 1; k + 1 < n; ++k) {
        if (F5[k] >= 2)
            continue;
        lo = std::min(lo, static_cast<long>(k) - 2);
        hi = std::max(hi, static_cast<long>(k) + 2);
        if (top[k] <= -10)
            continue;
        if (Q[k] == Qmax[k]) {
            extremes.push_back(k);
            if (firstMax == -1)
                firstMax = static_cast<long>(k);
            else
                lastMax = static_cast<long>(k);
        } else if (Q[k] == Qmin[k]) {
            extremes.push_back(k);
        }
    }
    if (extremes.empty())
        return false;
    lo = std::max(lo, 0L);
    hi = std::min(hi, static_cast<long>(n) - 1);
    if (firstMax == -1)
        firstMax = 0;
    if (lastMax == -1 || lastMax > static_cast<long>(n) - 1)
        lastMax = static_cast<long>(n) - 1;
    // 13. End cut levels.
    const size_t half = static_cast<size_t>(std::lround(0.5 * static_cast<double>(n)));
    float D1 = 0, D2 = 0, m1 = FLT_MAX, m2 = FLT_MAX;
    size_t j1 = 0, j2 = extremes.size() - 1;
    for (size_t j = 0; j + 1 < extremes.size(); ++j) {
        const float qa = Q[extremes[j]], diff = std::fabs(qa - Q[extremes[j + 1]]);
        if (extremes[j] < half) {
            D1 = std::max(D1, diff);
            if (qa < m1)
                m1 = qa, j1 = j;
        } else {
            D2 = std::max(D2, diff);
            if (qa < m2)
                m2 = qa, j2 = j;
        }
    }
    auto neighbourStep = [&](size_t j) {
        const float q = Q[extremes[j]];
        float d = j >= 1 ? std::fabs(q - Q[extremes[j - 1]]) : 0.0f;
        if (j + 1 < extremes.size())
            d = std::max(d, std::fabs(q - Q[extremes[j + 1]]));
        return d;
    };
    auto cutEnd = [&](float D, float m, size_t j, long maxAt, long end) {
        const float qMax = Q[static_cast<size_t>(maxAt)];
        const float step = m > qMax - 1 ? 5.0f : 2.0f;
        if (neighbourStep(j) < 1)
            m -= 5;
        m = std::min(m, Q[static_cast<size_t>(end)]);
        const float cut = std::min(m, qMax - step) + 0.7f * D;
        top[static_cast<size_t>(end)] = std::max(top[static_cast<size_t>(end)], cut);
    };
    cutEnd(D1, m1, j1, firstMax, lo);
    cutEnd(D2, m2, j2, lastMax, hi);
    // 14. Teeth range.
    for (auto &f : flag)
        if (f == 2)
            f = 1;
    if (firstMax >= 15)
        for (long k = 0; k <= firstMax - 15; ++k)
            flag[static_cast<size_t>(k)] = 1;
    if (static_cast<double>(lastMax + 15) > static_cast<double>(n) / 2)
        for (long k = lastMax + 15; k < static_cast<long>(n); ++k)
            flag[static_cast<size_t>(k)] = 1;
    // 15. Valleys.
    std::vector<float> U(n);
    for (size_t k = 0; k < n; ++k)
        U[k] = top[k] <= -10 ? -10.0f : top[k] + 8.0f;
    ReconstructByErosion(U, top);
    for (size_t k = 0; k < n; ++k)
        if (U[k] - top[k] > 4)
            flag[k] = 1;
    // 16. Band of the arch.
    std::vector<float> T5 = U;
    SlidingMaximum(U, T5, 5);
    std::vector<float> bandMax(n, 0), bandMin(n, 0);
    for (size_t i = 0; i < N; ++i) {
        if (sample[i] < 0)
            continue;
        const size_t s = static_cast<size_t>(sample[i]);
        if (T5[s] - h[i] < 4) {
            bandMax[s] = std::max(bandMax[s], dist[i]);
            bandMin[s] = std::min(bandMin[s], dist[i]);
        }
    }
    // 17. Labels.
    for (size_t i = 0; i < N; ++i) {
        if (sample[i] < 0 || sector[i] < 0)
            continue;
        const size_t s = static_cast<size_t>(sample[i]);
        const float depth = T5[s] - h[i];
        if (depth < 9 && flag[s] == 0 && bandMin[s] - 5 + depth / 2 <= dist[i] && dist[i] <= bandMax[s] + 5 - depth / 2)
            Labels[i] = 1;
    }
    // 18. Check: drop flat samples and points far inside the band.
    std::vector<float> top2(n, 0), bottom2(n, 0), bandMin2(n, 0);
    for (size_t i = 0; i < N; ++i)
        if (Labels[i] == 1) {
            const size_t s = static_cast<size_t>(sample[i]);
            top2[s] = std::max(top2[s], h[i]);
            bottom2[s] = std::min(bottom2[s], h[i]);
            bandMin2[s] = std::min(bandMin2[s], dist[i]);
        }
    for (size_t i = 0; i < N; ++i)
        if (Labels[i] == 1) {
            const size_t s = static_cast<size_t>(sample[i]);
            if (top2[s] - bottom2[s] < 3 || dist[i] - bandMin2[s] > 14)
                Labels[i] = 0;
        }
    return CountLabels() >= kMinimumLabels;
}

void ArchTeethExtraction::SectorMethod(const std::vector<float> &h, const std::vector<int> &sector,
                                       std::vector<float> &top, const std::vector<float> &bottom,
                                       const std::vector<int> &counts)
{
    constexpr size_t K = 3 * kSectors;
    std::vector<float> P(K), M(K);
    std::vector<bool> gap(K);
    for (size_t k = 0; k < K; ++k) {
        P[k] = std::max(top[k % kSectors], -10.0f);
        M[k] = bottom[k % kSectors];
        gap[k] = P[k] <= -10 || P[k] - M[k] < 7;
    }
    std::vector<float> PX = P, PN = P;
    SlidingMaximum(P, PX, 7);
    SlidingMinimum(P, PN, 3);
    struct Entry {
        size_t k;
        bool rising;
    };
    std::vector<Entry> entries{{0, false}};
    for (size_t k = 1; k + 1 < K; ++k)
        if (P[k] - PN[k] > 3)
            entries.push_back({k, P[k + 1] > P[k - 1]});
    entries.push_back({K - 1, true});
    std::vector<Entry> merged;
    for (const Entry &e : entries) {
        if (!merged.empty() && merged.back().rising == e.rising) {
            if (e.rising)
                merged.back() = e; // a rising run keeps its last entry
            continue;                // a falling run its first
        }
        merged.push_back(e);
    }
    for (size_t j = 0; j + 1 < merged.size(); ++j)
        if (!merged[j].rising && merged[j + 1].k > merged[j].k + 1)
            for (size_t k = merged[j].k + 1; k < merged[j + 1].k; ++k) {
                PX[k] = -10;
                gap[k] = true;
            }
    if (merged.front().k == 0 && !merged.front().rising)
        gap[0] = true;
    if (merged.back().k == K - 1 && merged.back().rising)
        gap[K - 1] = true;
    double meanCount = 0;
    for (int count : counts)
        meanCount += count;
    meanCount /= kSectors;
    std::vector<bool> sectorGap(kSectors);
    for (size_t k = 0; k < static_cast<size_t>(kSectors); ++k) {
        top[k] = PX[k + kSectors];
        sectorGap[k] = gap[k + kSectors] || counts[k] < 0.5 * meanCount;
    }
    for (size_t i = 0; i < h.size(); ++i) {
        Labels[i] = 0;
        const int b = sector[i];
        if (b >= 0 && top[static_cast<size_t>(b)] - h[i] < 9 && !sectorGap[static_cast<size_t>(b)])
            Labels[i] = 1;
    }
}

void ArchTeethExtraction::RadialMethod(const std::vector<float> &h, const std::vector<float> &radial,
                                       const std::vector<int> &sector, const std::vector<float> &top,
                                       const std::vector<int> &topVertex, float hT)
{
    std::vector<float> rMax(kSectors, -FLT_MAX), rMin(kSectors, FLT_MAX);
    for (size_t i = 0; i < h.size(); ++i) {
        const int b = sector[i];
        if (b < 0 || !(h[i] > hT) || !(top[static_cast<size_t>(b)] - h[i] < 2))
            continue;
        rMax[static_cast<size_t>(b)] = std::max(rMax[static_cast<size_t>(b)], radial[i]);
        rMin[static_cast<size_t>(b)] = std::min(rMin[static_cast<size_t>(b)], radial[i]);
    }
    for (size_t i = 0; i < h.size(); ++i) {
        Labels[i] = 0;
        const int b = sector[i];
        if (b < 0)
            continue;
        const size_t s = static_cast<size_t>(b);
        const int v = topVertex[s];
        if (v >= 0 && rMin[s] >= 5 && rMax[s] - rMin[s] <= 14 && top[s] - h[i] < 8 && rMax[s] - 10 < radial[i] &&
            radial[i] < rMax[s] + 4 && radial[static_cast<size_t>(v)] >= 10)
            Labels[i] = 1;
    }
}

vtkPolyData *ArchTeethExtraction::GetOutput()
{
    vtkNew<vtkIdTypeArray> ids;
    for (size_t i = 0; i < Labels.size(); ++i)
        if (Labels[i] == 1)
            ids->InsertNextValue(static_cast<vtkIdType>(i));
    vtkNew<vtkSelectionNode> node;
    node->SetFieldType(vtkSelectionNode::POINT);
    node->SetContentType(vtkSelectionNode::INDICES);
    node->SetSelectionList(ids);
    node->GetProperties()->Set(vtkSelectionNode::CONTAINING_CELLS(), 1);
    vtkNew<vtkSelection> selection;
    selection->AddNode(node);
    vtkNew<vtkExtractSelection> extract;
    extract->SetInputData(0, Input);
    extract->SetInputData(1, selection);
    extract->Update();
    vtkNew<vtkUnstructuredGrid> grid;
    if (auto *g = vtkUnstructuredGrid::SafeDownCast(extract->GetOutput()))
        grid->ShallowCopy(g);
    vtkNew<vtkDataSetSurfaceFilter> surface;
    surface->SetInputData(grid);
    surface->Update();
    Output = vtkSmartPointer<vtkPolyData>::New();
    Output->DeepCopy(surface->GetOutput());
    return Output;
}
