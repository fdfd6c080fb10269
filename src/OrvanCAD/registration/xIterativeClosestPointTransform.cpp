#include "OrvanCAD/registration/xIterativeClosestPointTransform.h"

#include "OrvanCAD/geometry/xLandmarkTransform.h"
#include "OrvanCAD/registration/xRegistrationSeed.h"

#include "OrvanCAD/registration/xRegistrationGeometry.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_sort.h>

#include <vtkFloatArray.h>
#include <vtkMatrix4x4.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataNormals.h>
#include <vtkTransform.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <numeric>
#include <random>

vtkStandardNewMacro(xIterativeClosestPointTransform);

namespace {
namespace icp_detail {

constexpr size_t kLandmarkSortThreshold = 5000;
constexpr float kPi = 3.1415927f;
constexpr float kDotLimit = 0.9999999f;


// The mesh's point coordinates as floats (a copy, whatever the stored precision).
std::vector<float> FloatPoints(vtkPolyData *mesh)
{
    std::vector<float> out;
    vtkPoints *points = mesh ? mesh->GetPoints() : nullptr;
    if (!points)
        return out;
    const vtkIdType n = points->GetNumberOfPoints();
    out.resize(static_cast<size_t>(3 * n));
    if (auto *f = vtkFloatArray::SafeDownCast(points->GetData())) {
        std::copy(f->GetPointer(0), f->GetPointer(0) + 3 * n, out.begin());
        return out;
    }
    for (vtkIdType i = 0; i < n; ++i) {
        double p[3];
        points->GetPoint(i, p);
        for (int k = 0; k < 3; ++k)
            out[static_cast<size_t>(3 * i + k)] = static_cast<float>(p[k]);
    }
    return out;
}

bool HasUsableNormals(vtkPolyData *mesh)
{
    auto *normals = vtkFloatArray::SafeDownCast(mesh->GetPointData()->GetNormals());
    return normals && normals->GetNumberOfComponents() == 3 && normals->GetNumberOfTuples() > 0 &&
           normals->GetNumberOfTuples() == mesh->GetNumberOfPoints();
}

vtkSmartPointer<vtkPoints> NewFloatPoints(vtkIdType n)
{
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(n);
    return points;
}

float *Data(vtkPoints *points)
{
    return static_cast<vtkFloatArray *>(points->GetData())->GetPointer(0);
}

float Clamp(float g)
{
    return std::min(kDotLimit, std::max(-kDotLimit, g));
}

float Dot(const float *a, const float *b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

bool IsNaNMatrix(vtkMatrix4x4 *m)
{
    return std::isnan(m->GetElement(0, 0));
}

// Indices 0 .. n-1 sorted by key, largest first, ties by index.
std::vector<size_t> SortedLargestFirst(const std::vector<float> &key, size_t n)
{
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    auto before = [&](size_t a, size_t b) {
        const float ka = key[a], kb = key[b];
        // NaN keys rank last
        const bool na = std::isnan(ka), nb = std::isnan(kb);
        if (na != nb)
            return nb;
        if (!na && ka != kb)
            return ka > kb;
        return a < b;
    };
    if (n < kLandmarkSortThreshold)
        std::sort(order.begin(), order.end(), before);
    else
        tbb::parallel_sort(order.begin(), order.end(), before);
    return order;
}

} // namespace icp_detail
} // namespace

using namespace icp_detail;

struct xIterativeClosestPointTransform::TargetIndex {
    xFloatPointCloud<3> cloud;
    std::unique_ptr<xFloatKdTree<3>> tree;
    size_t Count() const { return cloud.kdtree_get_point_count(); }
};

xIterativeClosestPointTransform::xIterativeClosestPointTransform()
    : SourceNormals(vtkSmartPointer<vtkFloatArray>::New()), TargetNormals(vtkSmartPointer<vtkFloatArray>::New()),
      LandmarkTransform(xLandmarkTransform::New()), MaximumMatchDistance(FLT_MAX), MeanDistance(FLT_MAX)
{}

xIterativeClosestPointTransform::~xIterativeClosestPointTransform()
{
    if (Source)
        Source->UnRegister(this);
    if (Target)
        Target->UnRegister(this);
    if (LandmarkTransform)
        LandmarkTransform->Delete();
}

void xIterativeClosestPointTransform::SetNumberOfClosestPoints(int n)
{
    if (NumberOfClosestPoints == n)
        return;
    NumberOfClosestPoints = n;
    Modified();
}

bool xIterativeClosestPointTransform::EnsurePointNormals(vtkPolyData *mesh)
{
    if (!mesh || HasUsableNormals(mesh))
        return false;
    const vtkIdType n = mesh->GetNumberOfPoints();
    auto normals = vtkSmartPointer<vtkFloatArray>::New();
    normals->SetName("Normals");
    normals->SetNumberOfComponents(3);
    if (n > 0 && mesh->GetNumberOfPolys() > 0) {
        vtkNew<vtkPolyDataNormals> filter;
        filter->SetInputData(mesh);
        filter->ComputePointNormalsOn();
        filter->ComputeCellNormalsOff();
        filter->SplittingOff();
        filter->Update();
        auto *made = vtkFloatArray::SafeDownCast(filter->GetOutput()->GetPointData()->GetNormals());
        if (made && made->GetNumberOfComponents() == 3 && made->GetNumberOfTuples() == n)
            normals->DeepCopy(made);
        normals->SetName("Normals");
    }
    if (normals->GetNumberOfTuples() != n) {
        normals->SetNumberOfTuples(n);
        for (vtkIdType i = 0; i < n; ++i)
            normals->SetTypedTuple(i, std::array<float, 3>{0, 0, 1}.data());
    }
    mesh->GetPointData()->SetNormals(normals);
    mesh->Modified();
    return true;
}

void xIterativeClosestPointTransform::SetSource(vtkPolyData *source)
{
    const bool changed = source != Source;
    if (changed) {
        if (Source)
            Source->UnRegister(this);
        Source = source;
        if (Source)
            Source->Register(this);
    }
    const bool made = EnsurePointNormals(Source);
    auto *normals = Source ? vtkFloatArray::SafeDownCast(Source->GetPointData()->GetNormals()) : nullptr;
    if (!normals || normals->GetNumberOfTuples() < 1) {
        vtkErrorMacro(<< "Can't execute with NULL or empty source normals");
        return;
    }
    SourceNormals = normals;
    if (changed || made)
        Modified();
}

void xIterativeClosestPointTransform::SetTarget(vtkPolyData *target)
{
    const bool changed = target != Target;
    if (changed) {
        if (Target)
            Target->UnRegister(this);
        Target = target;
        if (Target)
            Target->Register(this);
        BuildTargetLocator();
    }
    const bool made = EnsurePointNormals(Target);
    auto *normals = Target ? vtkFloatArray::SafeDownCast(Target->GetPointData()->GetNormals()) : nullptr;
    if (!normals || normals->GetNumberOfTuples() < 1) {
        vtkErrorMacro(<< "Can't execute with NULL or empty target normals");
        return;
    }
    TargetNormals = normals;
    if (changed || made)
        Modified();
}

void xIterativeClosestPointTransform::BuildTargetLocator()
{
    Index.reset();
    if (!Target)
        return;
    Index = std::make_unique<TargetIndex>();
    Index->cloud.coordinates = FloatPoints(Target);
    if (Index->Count() == 0)
        return;
    Index->tree = std::make_unique<xFloatKdTree<3>>(3, Index->cloud, nanoflann::KDTreeSingleIndexAdaptorParams(10));
    Index->tree->buildIndex();
}

bool xIterativeClosestPointTransform::RefreshNormals()
{
    // Normals must cover every point of the current meshes (a caller may have replaced a
    // mesh's points since it was set).
    if (SourceNormals->GetNumberOfTuples() != Source->GetNumberOfPoints()) {
        EnsurePointNormals(Source);
        if (HasUsableNormals(Source))
            SourceNormals = vtkFloatArray::SafeDownCast(Source->GetPointData()->GetNormals());
    }
    if (SourceNormals->GetNumberOfTuples() != Source->GetNumberOfPoints()) {
        vtkErrorMacro(<< "Can't execute with NULL or empty source normals");
        return false;
    }
    if (static_cast<size_t>(TargetNormals->GetNumberOfTuples()) != Index->Count()) {
        EnsurePointNormals(Target);
        auto *normals = vtkFloatArray::SafeDownCast(Target->GetPointData()->GetNormals());
        if (normals && static_cast<size_t>(normals->GetNumberOfTuples()) == Index->Count())
            TargetNormals = normals;
    }
    if (static_cast<size_t>(TargetNormals->GetNumberOfTuples()) != Index->Count()) {
        vtkErrorMacro(<< "Can't execute with NULL or empty target normals");
        return false;
    }
    return true;
}

void xIterativeClosestPointTransform::TransformPointsAndNormals(vtkPoints *points, vtkPoints *normals,
                                                               const double matrix[16])
{
    if (!points || points->GetNumberOfPoints() == 0)
        return;
    const vtkIdType n = points->GetNumberOfPoints();
    double A[3][3], t[3], B[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            A[i][j] = matrix[4 * i + j];
        t[i] = matrix[4 * i + 3];
    }
    double inverse[16];
    if (vtkMatrix4x4::Determinant(matrix) != 0.0) {
        vtkMatrix4x4::Invert(matrix, inverse);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                B[i][j] = inverse[4 * j + i];
    } else {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                B[i][j] = matrix[4 * j + i];
    }
    const bool floatPoints = vtkFloatArray::SafeDownCast(points->GetData()) != nullptr;
    const bool floatNormals = normals && vtkFloatArray::SafeDownCast(normals->GetData()) != nullptr;
    const bool haveNormals = normals && normals->GetNumberOfPoints() == n;
    tbb::parallel_for(tbb::blocked_range<vtkIdType>(0, n, 1), [&](const tbb::blocked_range<vtkIdType> &r) {
        for (vtkIdType i = r.begin(); i < r.end(); ++i) {
            double p[3], q[3];
            if (floatPoints) {
                const float *f = Data(points) + 3 * i;
                p[0] = f[0], p[1] = f[1], p[2] = f[2];
            } else
                points->GetPoint(i, p);
            for (int k = 0; k < 3; ++k)
                q[k] = A[k][0] * p[0] + A[k][1] * p[1] + A[k][2] * p[2] + t[k];
            if (floatPoints) {
                float *f = Data(points) + 3 * i;
                f[0] = static_cast<float>(q[0]), f[1] = static_cast<float>(q[1]), f[2] = static_cast<float>(q[2]);
            } else
                points->SetPoint(i, q);
            if (!haveNormals)
                continue;
            double m[3], v[3];
            if (floatNormals) {
                const float *f = Data(normals) + 3 * i;
                m[0] = f[0], m[1] = f[1], m[2] = f[2];
            } else
                normals->GetPoint(i, m);
            for (int k = 0; k < 3; ++k)
                v[k] = B[k][0] * m[0] + B[k][1] * m[1] + B[k][2] * m[2];
            const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            if (length != 0.0)
                v[0] /= length, v[1] /= length, v[2] /= length;
            if (floatNormals) {
                float *f = Data(normals) + 3 * i;
                f[0] = static_cast<float>(v[0]), f[1] = static_cast<float>(v[1]), f[2] = static_cast<float>(v[2]);
            } else
                normals->SetPoint(i, v);
        }
    });
    points->Modified();
    if (normals)
        normals->Modified();
}

void xIterativeClosestPointTransform::InternalUpdate()
{
    if (!Source || Source->GetNumberOfPoints() == 0) {
        vtkErrorMacro(<< "Can't execute with NULL or empty input");
        return;
    }
    if (!Target || Target->GetNumberOfPoints() == 0 || !Index || !Index->tree) {
        vtkErrorMacro(<< "Can't execute with NULL or empty target");
        return;
    }
    if (!RefreshNormals())
        return;

    const std::vector<float> src = FloatPoints(Source);
    const vtkIdType N = Source->GetNumberOfPoints();
    const size_t T = Index->Count();
    if (SourceWeights.size() != static_cast<size_t>(N))
        SourceWeights.assign(static_cast<size_t>(N), 1.0f);
    if (TargetWeights.size() != T)
        TargetWeights.assign(T, 1.0f);
    const float *srcNormals = SourceNormals->GetPointer(0);
    const float *tgtNormals = TargetNormals->GetPointer(0);
    const float *tgt = Index->cloud.coordinates.data();

    const vtkIdType maxLandmarks = std::max(1, MaximumNumberOfLandmarks);
    const vtkIdType step = N > maxLandmarks ? N / maxLandmarks : 1;
    const vtkIdType L = N / step;
    const size_t l = static_cast<size_t>(L);

    vtkSmartPointer<vtkPoints> landmarks = NewFloatPoints(L), landmarkNormals = NewFloatPoints(L);
    vtkSmartPointer<vtkPoints> matched = NewFloatPoints(L), matchedNormals = NewFloatPoints(L);
    vtkSmartPointer<vtkPoints> previous = NewFloatPoints(L);
    vtkNew<vtkFloatArray> weights;
    weights->SetNumberOfComponents(1);
    weights->SetNumberOfTuples(L);
    std::vector<float> sampledWeights(l), distances(l), keys(l), base(l);
    std::vector<unsigned char> marked(l);
    std::vector<size_t> matchIndex(l);

    vtkNew<vtkTransform> accumulated;
    accumulated->PostMultiply();

    auto setLandmark = [&](size_t i, size_t p) {
        std::copy(src.begin() + 3 * p, src.begin() + 3 * p + 3, Data(landmarks) + 3 * i);
        std::copy(srcNormals + 3 * p, srcNormals + 3 * p + 3, Data(landmarkNormals) + 3 * i);
        sampledWeights[i] = SourceWeights[p];
    };
    for (size_t i = 0; i < l; ++i)
        setLandmark(i, i * static_cast<size_t>(step));
    landmarks->Modified();

    if (StartByMatchingCentroids) {
        double cs[3] = {0, 0, 0}, ct[3] = {0, 0, 0};
        for (vtkIdType i = 0; i < N; ++i)
            for (int k = 0; k < 3; ++k)
                cs[k] += src[static_cast<size_t>(3 * i + k)];
        for (size_t i = 0; i < T; ++i)
            for (int k = 0; k < 3; ++k)
                ct[k] += tgt[3 * i + static_cast<size_t>(k)];
        double d[3];
        for (int k = 0; k < 3; ++k)
            d[k] = ct[k] / static_cast<double>(T) - cs[k] / static_cast<double>(N);
        accumulated->Translate(d);
        accumulated->Update();
        float *p = Data(landmarks);
        for (size_t i = 0; i < l; ++i)
            for (int k = 0; k < 3; ++k)
                p[3 * i + static_cast<size_t>(k)] = static_cast<float>(p[3 * i + static_cast<size_t>(k)] + d[k]);
        landmarks->Modified();
    }

    std::mt19937 generator(xRegistrationSeed());
    std::vector<size_t> order;
    if (RandomLandmarkSampling) {
        order.resize(static_cast<size_t>(N));
        std::iota(order.begin(), order.end(), size_t{0});
    }

    const size_t closest = static_cast<size_t>(std::max<long long>(1, NumberOfClosestPoints));
    const size_t k = std::min(closest, T);

    NumberOfIterations = 0;
    for (;;) {
        if (RandomLandmarkSampling) {
            const size_t last = static_cast<size_t>(N) - 1;
            for (size_t j = 0; j < std::min(last, l); ++j) {
                std::uniform_int_distribution<size_t> draw(j, last);
                std::swap(order[j], order[draw(generator)]);
            }
            for (size_t i = 0; i < l; ++i)
                setLandmark(i, order[i]);
            accumulated->Update();
            double m[16];
            vtkMatrix4x4::DeepCopy(m, accumulated->GetMatrix());
            TransformPointsAndNormals(landmarks, landmarkNormals, m);
        }

        // Matching.
        const float *lp = Data(landmarks), *ln = Data(landmarkNormals);
        float *mp = Data(matched), *mn = Data(matchedNormals);
        tbb::parallel_for(tbb::blocked_range<size_t>(0, l, 1), [&](const tbb::blocked_range<size_t> &r) {
            std::vector<size_t> ids(k);
            std::vector<float> d2(k);
            for (size_t i = r.begin(); i < r.end(); ++i) {
                const float *q = lp + 3 * i;
                // knnSearch is exact (epsilon 0) and sorts by distance. A query that is
                // not a number finds nothing: it then pairs with point 0 at distance NaN.
                const size_t found = Index->tree->knnSearch(q, k, ids.data(), d2.data());
                size_t best = found > 0 ? ids[0] : 0;
                if (found > 1) {
                    float bestDot = -FLT_MAX;
                    for (size_t c = 0; c < found; ++c) {
                        const float dot = Dot(ln + 3 * i, tgtNormals + 3 * ids[c]);
                        if (dot > bestDot) {
                            bestDot = dot;
                            best = ids[c];
                        }
                    }
                }
                matchIndex[i] = best;
                const float *t = tgt + 3 * best;
                const float dx = q[0] - t[0], dy = q[1] - t[1], dz = q[2] - t[2];
                distances[i] = found > 0 ? std::sqrt(dx * dx + dy * dy + dz * dz) : NAN;
                std::copy(t, t + 3, mp + 3 * i);
                std::copy(tgtNormals + 3 * best, tgtNormals + 3 * best + 3, mn + 3 * i);
            }
        });
        matched->Modified();

        // Weights.
        float dmax = 0;
        size_t below05 = 0, below1 = 0, below2 = 0, below3 = 0, belowM = 0;
        for (size_t i = 0; i < l; ++i) {
            const float d = distances[i];
            dmax = std::max(dmax, d);
            below05 += d < 0.5f;
            below1 += d < 1.0f;
            below2 += d < 2.0f;
            below3 += d < 3.0f;
            belowM += d < MaximumMatchDistance;
        }
        const float share = 1.0f / static_cast<float>(l);
        const float p05 = below05 * share, p1 = below1 * share, p2 = below2 * share, p3 = below3 * share,
                    pM = belowM * share;
        float *w = weights->GetPointer(0);
        for (size_t i = 0; i < l; ++i) {
            const float r = distances[i] / dmax;
            base[i] = WeightingMode == 2 ? 1.0f - r : r;
            keys[i] = r;
            marked[i] = 0;
        }
        if (WeightingMode != 3) {
            for (size_t i = 0; i < l; ++i)
                w[i] = sampledWeights[i] * TargetWeights[matchIndex[i]] * base[i];
        } else {
            const bool early = NumberOfIterations < 10 && 0.2f * MaximumNumberOfIterations > NumberOfIterations &&
                               MeanDistance > 2.0f * MaximumMeanDistance;
            tbb::parallel_for(tbb::blocked_range<size_t>(0, l, 1), [&](const tbb::blocked_range<size_t> &r) {
                for (size_t i = r.begin(); i < r.end(); ++i) {
                    const float g = Clamp(Dot(ln + 3 * i, mn + 3 * i));
                    float a = std::max(0.05f, 1.0f - std::acos(g) / kPi);
                    float b = std::max(base[i], 0.05f);
                    base[i] = b;
                    if (distances[i] > MaximumMatchDistance) {
                        if (pM > 0.5f) {
                            a *= 0.01f;
                            marked[i] = 1;
                        } else if (early) {
                            a = std::min(a + 0.5f, 1.0f);
                            marked[i] = 1;
                        }
                    }
                    w[i] = a * b * sampledWeights[i] * TargetWeights[matchIndex[i]];
                    keys[i] = 1.0f - std::min(b + a, 1.0f - b);
                }
            });
        }
        const size_t rejected =
            std::min(l, static_cast<size_t>(std::ceil(static_cast<float>(l) * std::max(0.0f, OutlierFraction))));
        if (rejected > 0) {
            const std::vector<size_t> worst = SortedLargestFirst(keys, l);
            for (size_t j = 0; j < rejected; ++j)
                w[worst[j]] = 0.0f;
        }
        if (MaximumMatchDistance < FLT_MAX)
            for (size_t i = 0; i < l; ++i)
                if (!marked[i] && distances[i] > MaximumMatchDistance) {
                    w[i] *= 0.01f;
                    marked[i] = 1;
                }
        if (MeanDistance <= 2.0f * MaximumMeanDistance || NumberOfIterations > 0.9f * MaximumNumberOfIterations) {
            float limit = FLT_MAX;
            if (p05 > 0.5f)
                limit = 0.5f;
            else if (p1 > 0.5f)
                limit = 1.0f;
            else if (p2 > 0.5f)
                limit = 2.0f;
            else if (p3 > 0.5f)
                limit = 3.0f;
            if (limit < FLT_MAX)
                for (size_t i = 0; i < l; ++i)
                    if (!marked[i] && distances[i] > limit)
                        w[i] *= 0.01f;
        }
        weights->Modified();

        // One landmark fit. Weights that are not numbers or sum to zero give no fit: this
        // iteration then contributes the identity.
        double weightSum = 0;
        for (size_t i = 0; i < l; ++i)
            weightSum += w[i];
        vtkNew<vtkMatrix4x4> step;
        if (std::isfinite(weightSum) && weightSum > 0) {
            LandmarkTransform->SetSourceLandmarks(landmarks);
            LandmarkTransform->SetTargetLandmarks(matched);
            LandmarkTransform->SetWeights(weights);
            LandmarkTransform->Modified();
            LandmarkTransform->Update();
            step->DeepCopy(LandmarkTransform->GetMatrix());
            if (IsNaNMatrix(step))
                step->Identity();
        }
        accumulated->Concatenate(step);

        ++NumberOfIterations;
        if (NumberOfIterations >= MaximumNumberOfIterations)
            break;
        if (CheckMeanDistance)
            std::copy(Data(landmarks), Data(landmarks) + 3 * l, Data(previous));
        double m[16];
        vtkMatrix4x4::DeepCopy(m, step);
        TransformPointsAndNormals(landmarks, landmarkNormals, m);
        if (CheckMeanDistance) {
            const float *now = Data(landmarks), *before = Data(previous);
            double sum = 0;
            for (size_t i = 0; i < l; ++i) {
                const float dx = now[3 * i] - before[3 * i], dy = now[3 * i + 1] - before[3 * i + 1],
                            dz = now[3 * i + 2] - before[3 * i + 2];
                const float d2 = dx * dx + dy * dy + dz * dz;
                sum += MeanDistanceMode == 0 ? d2 : std::sqrt(d2);
            }
            MeanDistance = static_cast<float>(MeanDistanceMode == 0 ? std::sqrt(sum / static_cast<double>(l))
                                                                    : sum / static_cast<double>(l));
            if (MeanDistance <= MaximumMeanDistance)
                break;
        }
    }

    accumulated->Update();
    Matrix->DeepCopy(accumulated->GetMatrix());
    Matrix->Modified();
    if (IsNaNMatrix(Matrix)) {
        Matrix->Identity();
        Matrix->Modified();
    }
    ComputeError(src);
}

void xIterativeClosestPointTransform::ComputeError(const std::vector<float> &src)
{
    const vtkIdType N = static_cast<vtkIdType>(src.size() / 3);
    const vtkIdType maxError = std::max(1, MaximumNumberOfErrorLandmarks);
    const vtkIdType e = N > maxError ? N / maxError : 1;
    const size_t n = static_cast<size_t>(N / e);
    vtkSmartPointer<vtkPoints> points = NewFloatPoints(static_cast<vtkIdType>(n));
    vtkSmartPointer<vtkPoints> normals = NewFloatPoints(static_cast<vtkIdType>(n));
    const float *srcNormals = SourceNormals->GetPointer(0);
    std::vector<float> sampled(n);
    for (size_t i = 0; i < n; ++i) {
        const size_t p = i * static_cast<size_t>(e);
        std::copy(src.begin() + 3 * p, src.begin() + 3 * p + 3, Data(points) + 3 * i);
        std::copy(srcNormals + 3 * p, srcNormals + 3 * p + 3, Data(normals) + 3 * i);
        sampled[i] = SourceWeights[p];
    }
    double m[16];
    vtkMatrix4x4::DeepCopy(m, Matrix);
    TransformPointsAndNormals(points, normals, m);

    const float *tgt = Index->cloud.coordinates.data();
    const float *tgtNormals = TargetNormals->GetPointer(0);
    const float *pp = Data(points), *pn = Data(normals);
    std::vector<float> distances(n), values(n), weights(n);
    tbb::parallel_for(tbb::blocked_range<size_t>(0, n, 1), [&](const tbb::blocked_range<size_t> &r) {
        for (size_t i = r.begin(); i < r.end(); ++i) {
            size_t id = 0;
            float d2 = 0;
            const size_t found = Index->tree->knnSearch(pp + 3 * i, 1, &id, &d2);
            if (found == 0)
                id = 0;
            const float *t = tgt + 3 * id;
            const float dx = pp[3 * i] - t[0], dy = pp[3 * i + 1] - t[1], dz = pp[3 * i + 2] - t[2];
            const float d = found > 0 ? std::sqrt(dx * dx + dy * dy + dz * dz) : NAN;
            distances[i] = d;
            if (ErrorMode == 0) {
                values[i] = d * d;
                weights[i] = 1.0f;
            } else if (ErrorMode == 1) {
                values[i] = d;
                weights[i] = 1.0f;
            } else {
                const float g = Clamp(Dot(pn + 3 * i, tgtNormals + 3 * id));
                values[i] = (std::acos(g) / kPi + d) * 0.5f;
                weights[i] = TargetWeights[id] * sampled[i];
            }
        }
    });
    const std::vector<size_t> order = SortedLargestFirst(distances, n);
    const size_t left =
        std::min(n, static_cast<size_t>(std::ceil(static_cast<float>(n) * std::max(0.0f, ErrorOutlierFraction))) + 1);
    float S = 0, W = 0, D = 0;
    for (size_t j = left; j < n; ++j) {
        const size_t i = order[j];
        S += weights[i] * values[i];
        W += weights[i];
        D += distances[i];
    }
    const float c = static_cast<float>(n - left);
    Error = ErrorMode == 0 ? std::sqrt(S / c) : (ErrorMode == 1 ? S / c : S / W);
    ErrorMeanDistance = D / c;
}

void xIterativeClosestPointTransform::Inverse()
{
    std::swap(Source, Target);
    std::swap(SourceNormals, TargetNormals);
    std::swap(SourceWeights, TargetWeights);
    BuildTargetLocator();
    Modified();
}

vtkMTimeType xIterativeClosestPointTransform::GetMTime()
{
    vtkMTimeType result = vtkLinearTransform::GetMTime();
    if (Source)
        result = std::max(result, Source->GetMTime());
    if (Target)
        result = std::max(result, Target->GetMTime());
    if (LandmarkTransform)
        result = std::max(result, LandmarkTransform->GetMTime());
    return result;
}

vtkAbstractTransform *xIterativeClosestPointTransform::MakeTransform()
{
    return xIterativeClosestPointTransform::New();
}

void xIterativeClosestPointTransform::InternalDeepCopy(vtkAbstractTransform *transform)
{
    auto *other = static_cast<xIterativeClosestPointTransform *>(transform);
    SetSource(other->Source);
    SetTarget(other->Target);
    SetMaximumNumberOfIterations(other->MaximumNumberOfIterations);
    SetCheckMeanDistance(other->CheckMeanDistance);
    SetMeanDistanceMode(other->MeanDistanceMode);
    SetErrorMode(other->ErrorMode);
    SetMaximumMeanDistance(other->MaximumMeanDistance);
    SetMaximumNumberOfLandmarks(other->MaximumNumberOfLandmarks);
    Modified();
}

void xIterativeClosestPointTransform::PrintSelf(ostream &os, vtkIndent indent)
{
    vtkLinearTransform::PrintSelf(os, indent);
    if (Source)
        os << indent << "Source: " << Source << "\n";
    else
        os << indent << "Source: (none)\n";
    if (Target)
        os << indent << "Target: " << Target << "\n";
    else
        os << indent << "Target: (none)\n";
    os << indent << "MaximumNumberOfIterations: " << MaximumNumberOfIterations << "\n";
    os << indent << "CheckMeanDistance: " << CheckMeanDistance << "\n";
    os << indent << "MeanDistanceMode: " << (MeanDistanceMode == 1 ? "AbsoluteValue" : "RMS") << "\n";
    os << indent << "MaximumMeanDistance: " << MaximumMeanDistance << "\n";
    os << indent << "MaximumNumberOfLandmarks: " << MaximumNumberOfLandmarks << "\n";
    os << indent << "StartByMatchingCentroids: " << StartByMatchingCentroids << "\n";
    os << indent << "NumberOfIterations: " << NumberOfIterations << "\n";
    os << indent << "MeanDistance: " << MeanDistance << "\n";
    if (LandmarkTransform) {
        os << indent << "LandmarkTransform:\n";
        LandmarkTransform->PrintSelf(os, indent.GetNextIndent());
    }
}
