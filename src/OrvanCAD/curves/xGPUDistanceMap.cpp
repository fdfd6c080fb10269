#include "OrvanCAD/curves/xGPUDistanceMap.h"

#include "OrvanCAD/core/xCADLog.h"
#include "OrvanCAD/volume/xVolumeLibrary.h"

#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace {
namespace gpu_distance_detail {

float TunableSigmoid(float x, float k)
{
    return (x - x * k) / (k - 2.0f * k * std::fabs(x) + 1.0f);
}

float HalfCrossLength(const float u[3], const float v[3])
{
    const float c[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    return 0.5f * std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
}

// Area of the triangle (a, b, c).
float Area(const float a[3], const float b[3], const float c[3])
{
    const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    return HalfCrossLength(u, v);
}

// Integer stores truncate toward zero.
template <typename T, typename V> T StoreAs(V value)
{
    if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(value);
    } else {
        if (!(value == value))
            return T(0);
        return static_cast<T>(static_cast<std::int64_t>(std::clamp<V>(value, V(-9.2e18), V(9.2e18))));
    }
}

// Per voxel the nearest triangle's sub-areas of the voxel centre projected onto its plane.
struct Projection {
    float a0 = 0, a1 = 0, a2 = 0, s = 0;
    vtkIdType ids[3] = {0, 0, 0};
};

struct WeightPass {
    vtkPolyData *Mesh = nullptr;
    vtkImageData *Target = nullptr;
    const int *Nearest = nullptr;
    std::vector<vtkIdType> TriangleIds; // three per polygon, in polygon order
    int Dims[3] = {0, 0, 0};
    double Origin[3] = {0, 0, 0}, Spacing[3] = {1, 1, 1};

    bool Project(vtkIdType v, Projection &out) const
    {
        const int i = static_cast<int>(v % Dims[0]), j = static_cast<int>((v / Dims[0]) % Dims[1]),
                  k = static_cast<int>(v / (static_cast<vtkIdType>(Dims[0]) * Dims[1]));
        const long long g = (static_cast<long long>(i) * Dims[1] + j) * Dims[2] + k;
        const int t = Nearest[g];
        if (t < 0 || 3 * static_cast<size_t>(t) + 2 >= TriangleIds.size())
            return false;
        float P[3][3];
        for (int c = 0; c < 3; ++c) {
            out.ids[c] = TriangleIds[3 * static_cast<size_t>(t) + c];
            double p[3];
            Mesh->GetPoint(out.ids[c], p);
            for (int a = 0; a < 3; ++a)
                P[c][a] = static_cast<float>(p[a]);
        }
        const float u[3] = {P[2][0] - P[1][0], P[2][1] - P[1][1], P[2][2] - P[1][2]};
        const float w[3] = {P[0][0] - P[1][0], P[0][1] - P[1][1], P[0][2] - P[1][2]};
        float n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (length != 0.0f)
            for (float &c : n)
                c /= length;
        const float x[3] = {static_cast<float>(Origin[0] + i * Spacing[0]), static_cast<float>(Origin[1] + j * Spacing[1]),
                            static_cast<float>(Origin[2] + k * Spacing[2])};
        const float h = (x[0] - P[1][0]) * n[0] + (x[1] - P[1][1]) * n[1] + (x[2] - P[1][2]) * n[2];
        const float q[3] = {x[0] - h * n[0], x[1] - h * n[1], x[2] - h * n[2]};
        out.a0 = Area(q, P[1], P[2]);
        out.a1 = Area(q, P[2], P[0]);
        out.a2 = Area(q, P[0], P[1]);
        out.s = out.a0 + out.a1 + out.a2;
        return true;
    }
};

template <typename T>
void ApplyModifier(T *values, const WeightPass &pass, const xGPUDistanceMap::Modifier &modifier,
                   std::vector<float> &blend)
{
    const vtkIdType n = static_cast<vtkIdType>(pass.Dims[0]) * pass.Dims[1] * pass.Dims[2];
    vtkSMPTools::For(0, n, [&](vtkIdType first, vtkIdType last) {
        for (vtkIdType v = first; v < last; ++v) {
            Projection p;
            if (!pass.Project(v, p))
                continue;
            const double value = modifier(p.a0, p.a1, p.a2, p.s, p.ids, static_cast<double>(values[v]),
                                          blend[static_cast<size_t>(v)]);
            values[v] = StoreAs<T>(value);
        }
    });
}

template <typename T>
void ApplyWeights(T *values, const WeightPass &pass, const float *weights, float amplitude, float k)
{
    using Real = std::conditional_t<std::is_same_v<T, double>, double, float>;
    const int nx = pass.Dims[0], ny = pass.Dims[1], nz = pass.Dims[2];
    const vtkIdType n = static_cast<vtkIdType>(nx) * ny * nz;
    std::vector<float> w(static_cast<size_t>(n), 0.0f);
    vtkSMPTools::For(0, n, [&](vtkIdType first, vtkIdType last) {
        for (vtkIdType v = first; v < last; ++v) {
            Projection p;
            if (!pass.Project(v, p))
                continue;
            // A nearest triangle without area leaves the voxel's weight at 0.
            if (p.s > 0.0f)
                w[static_cast<size_t>(v)] = p.a0 * weights[p.ids[0]] / p.s + p.a1 * weights[p.ids[1]] / p.s +
                                            p.a2 * weights[p.ids[2]] / p.s;
        }
    });
    const vtkIdType sx = 1, sy = nx, sz = static_cast<vtkIdType>(nx) * ny;
    vtkSMPTools::For(0, n, [&](vtkIdType first, vtkIdType last) {
        for (vtkIdType v = first; v < last; ++v) {
            const int i = static_cast<int>(v % nx), j = static_cast<int>((v / nx) % ny), kk = static_cast<int>(v / sz);
            if (i < 2 || i > nx - 3 || j < 2 || j > ny - 3 || kk < 2 || kk > nz - 3)
                continue; // voxels near a face keep their distances
            const auto at = [&](vtkIdType offset) { return static_cast<Real>(w[static_cast<size_t>(v + offset)]); };
            Real m = 6 * at(0);
            for (vtkIdType s : {sx, sy, sz})
                m += 3 * (at(s) + at(-s)) + at(2 * s) + at(-2 * s);
            m /= 30;
            const Real value = static_cast<Real>(values[v]);
            if (amplitude != 0.0f || amplitude != amplitude) {
                const Real f = static_cast<Real>(TunableSigmoid(static_cast<float>(2 * m - 1), k));
                values[v] = StoreAs<T>(value + (Real(0.5) * f + Real(0.5)) * amplitude);
            } else {
                values[v] = StoreAs<T>(value * m);
            }
        }
    });
}

} // namespace gpu_distance_detail
} // namespace

xGPUDistanceMap::xGPUDistanceMap(vtkDataSet *mesh, const double *bounds, vtkImageData *targetImage, int resolution,
                                 double *farDistanceOut, bool gridPrepared, bool signedDistance)
    : Mesh(mesh), Bounds(bounds), TargetImage(targetImage), Resolution(resolution), FarDistanceOut(farDistanceOut),
      GridPrepared(gridPrepared), SignedDistance(signedDistance)
{
}

xGPUDistanceMap::~xGPUDistanceMap() = default;

void xGPUDistanceMap::Run()
{
    Success = false;
    if (!TargetImage)
        return;
    if (!GridPrepared) {
        if (!Bounds || Resolution <= 0)
            return;
        const double sides[3] = {Bounds[1] - Bounds[0], Bounds[3] - Bounds[2], Bounds[5] - Bounds[4]};
        const double a = *std::max_element(sides, sides + 3) / Resolution;
        if (!(a > 0.0) || !std::isfinite(a))
            return;
        TargetImage->SetDimensions(static_cast<int>(std::ceil(sides[0] / a)), static_cast<int>(std::ceil(sides[1] / a)),
                                   static_cast<int>(std::ceil(sides[2] / a)));
        TargetImage->SetSpacing(a, a, a);
        TargetImage->SetOrigin(Bounds[0], Bounds[2], Bounds[4]);
        TargetImage->AllocateScalars(VTK_FLOAT, 1);
    }
    auto *mesh = vtkPolyData::SafeDownCast(Mesh);
    if (TargetImage->GetNumberOfPoints() < 1 || !mesh || !mesh->GetPoints() || mesh->GetNumberOfPoints() < 1 ||
        mesh->GetNumberOfPolys() < 1)
        return;
    int dims[3];
    TargetImage->GetDimensions(dims);
    if (FarDistanceOut)
        *FarDistanceOut = (dims[0] + dims[1] + dims[2]) * TargetImage->GetSpacing()[0];
    std::vector<int> nearest(static_cast<size_t>(TargetImage->GetNumberOfPoints()), 0);
    const xDistanceMapProgress progress = [this](double fraction) {
        Q_EMIT NotifyProgressUpdate(static_cast<int>(fraction * 100.0));
    };
    if (!DistanceEngine || !DistanceEngine(mesh, TargetImage, SignedDistance, progress, nearest.data()))
        return;
    Success = true;
    ApplyWeights(nearest.data());
}

void xGPUDistanceMap::ApplyWeights(const int *nearest)
{
    using namespace gpu_distance_detail;
    auto *mesh = vtkPolyData::SafeDownCast(Mesh);
    const vtkIdType m = mesh->GetNumberOfPoints();
    const float *weights = nullptr;
    float amplitude = 0.0f, k = -0.28f;
    if (auto *array = vtkFloatArray::SafeDownCast(mesh->GetPointData()->GetArray("Weights"))) {
        if (array->GetNumberOfTuples() > m && array->GetNumberOfComponents() == 1) {
            weights = array->GetPointer(0);
            amplitude = weights[m];
            if (array->GetNumberOfTuples() > m + 1)
                k = weights[m + 1];
        } else if (auto *log = xCADLog::Instance()->get()) {
            log->Write(QStringLiteral("xGPUDistanceMap::InvalidWeights"), false);
        }
    }
    if (!weights && !AreaDistanceModifier)
        return;

    WeightPass pass;
    pass.Mesh = mesh;
    pass.Target = TargetImage;
    pass.Nearest = nearest;
    TargetImage->GetDimensions(pass.Dims);
    TargetImage->GetOrigin(pass.Origin);
    TargetImage->GetSpacing(pass.Spacing);
    vtkCellArray *polys = mesh->GetPolys();
    for (vtkIdType c = 0; c < polys->GetNumberOfCells(); ++c) {
        vtkIdType size = 0;
        const vtkIdType *ids = nullptr;
        polys->GetCellAtId(c, size, ids);
        if (size == 3 && std::all_of(ids, ids + 3, [m](vtkIdType id) { return id >= 0 && id < m; }))
            pass.TriangleIds.insert(pass.TriangleIds.end(), ids, ids + 3);
    }
    vtkDataArray *scalars = TargetImage->GetPointData()->GetScalars();
    void *raw = scalars->GetVoidPointer(0);
    if (AreaDistanceModifier) {
        std::vector<float> blend(static_cast<size_t>(TargetImage->GetNumberOfPoints()), 0.0f);
        switch (scalars->GetDataType()) {
            vtkTemplateMacro(ApplyModifier(static_cast<VTK_TT *>(raw), pass, AreaDistanceModifier, blend));
        default:
            return;
        }
        // Two passes of the volume library's star smoothing, each voxel blended by its b.
        xVolumeLibrary::Smooth(TargetImage, 2, blend.data(), static_cast<vtkIdType>(blend.size()));
    } else {
        switch (scalars->GetDataType()) {
            vtkTemplateMacro(gpu_distance_detail::ApplyWeights(static_cast<VTK_TT *>(raw), pass, weights, amplitude, k));
        default:
            return;
        }
    }
    scalars->Modified();
}
