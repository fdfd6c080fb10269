#include "OrvanCAD/geometry/xMeanValueMeshDeform.h"

#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPThreadLocal.h>
#include <vtkSMPTools.h>

#include <cmath>

namespace {
namespace mean_value_detail {

constexpr double kEpsilon = 1e-9;
constexpr double kPi = 3.14159265358979323846;

// The control points as floats (a copy when they are stored in another type).
std::vector<float> FloatPoints(vtkPoints *points)
{
    const vtkIdType n = points ? points->GetNumberOfPoints() : 0;
    std::vector<float> xyz(static_cast<size_t>(3 * n));
    for (vtkIdType i = 0; i < n; ++i) {
        double p[3];
        points->GetPoint(i, p);
        for (int k = 0; k < 3; ++k)
            xyz[static_cast<size_t>(3 * i + k)] = static_cast<float>(p[k]);
    }
    return xyz;
}

// The triangles of the control mesh (other cells skipped, ids outside the points too).
std::vector<int64_t> Triangles(vtkPolyData *mesh, int64_t pointCount)
{
    std::vector<int64_t> ids;
    vtkCellArray *polys = mesh ? mesh->GetPolys() : nullptr;
    if (!polys)
        return ids;
    vtkIdType npts = 0;
    const vtkIdType *cell = nullptr;
    for (polys->InitTraversal(); polys->GetNextCell(npts, cell);) {
        if (npts != 3)
            continue;
        bool inside = true;
        for (int k = 0; k < 3; ++k)
            inside = inside && cell[k] >= 0 && cell[k] < pointCount;
        if (inside)
            ids.insert(ids.end(), {cell[0], cell[1], cell[2]});
    }
    return ids;
}

} // namespace mean_value_detail
} // namespace

void xMeanValueMeshDeform::ComputeRow(const float x[3], const float *control, int64_t controlCount,
                                      const int64_t *triangles, int64_t triangleCount, double *w, double *scratch)
{
    using namespace mean_value_detail;
    double *d = scratch;                   // distances
    double *u = scratch + controlCount;    // unit directions, 3 per control point
    for (int64_t k = 0; k < controlCount; ++k)
        w[k] = 0.0;
    for (int64_t k = 0; k < controlCount; ++k) {
        double v[3];
        for (int c = 0; c < 3; ++c)
            v[c] = static_cast<double>(control[3 * k + c] - x[c]);
        d[k] = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (d[k] < kEpsilon) {
            w[k] = 1.0;
            return;
        }
        for (int c = 0; c < 3; ++c)
            u[3 * k + c] = v[c] / d[k];
    }
    for (int64_t t = 0; t < triangleCount; ++t) {
        const int64_t id[3] = {triangles[3 * t], triangles[3 * t + 1], triangles[3 * t + 2]};
        const double *ui[3] = {u + 3 * id[0], u + 3 * id[1], u + 3 * id[2]};
        // theta = 2 asin(l / 2); its sine and cosine follow from l without further
        // transcendental calls: sin theta = l sqrt(1 - l^2 / 4), cos theta = 1 - l^2 / 2.
        double theta[3], sinTheta[3], cosTheta[3];
        for (int j = 0; j < 3; ++j) {
            const double *next = ui[(j + 1) % 3], *prev = ui[(j + 2) % 3];
            const double dx = next[0] - prev[0], dy = next[1] - prev[1], dz = next[2] - prev[2];
            const double half = std::min(std::sqrt(dx * dx + dy * dy + dz * dz) / 2.0, 1.0);
            theta[j] = 2.0 * std::asin(half);
            sinTheta[j] = 2.0 * half * std::sqrt(1.0 - half * half);
            cosTheta[j] = 1.0 - 2.0 * half * half;
        }
        const double h = (theta[0] + theta[1] + theta[2]) / 2.0;
        if (kPi - h < kEpsilon) {
            // x lies on this triangle: its planar barycentric coordinates.
            for (int64_t k = 0; k < controlCount; ++k)
                w[k] = 0.0;
            double sum = 0.0;
            double b[3];
            for (int j = 0; j < 3; ++j) {
                b[j] = sinTheta[j] * d[id[(j + 2) % 3]] * d[id[(j + 1) % 3]];
                sum += b[j];
            }
            for (int j = 0; j < 3; ++j)
                w[id[j]] += b[j] / sum;
            return;
        }
        // The determinant decides first: triangles seen edge-on are skipped before any
        // of their sines are taken.
        const double det = ui[0][0] * (ui[1][1] * ui[2][2] - ui[1][2] * ui[2][1]) -
                           ui[0][1] * (ui[1][0] * ui[2][2] - ui[1][2] * ui[2][0]) +
                           ui[0][2] * (ui[1][0] * ui[2][1] - ui[1][1] * ui[2][0]);
        if (std::fabs(det) < kEpsilon)
            continue;
        const double sign = det > 0.0 ? 1.0 : -1.0;
        const double sinH = std::sin(h), cosH = std::cos(h);
        double c[3], s[3];
        bool flat = false;
        for (int j = 0; j < 3; ++j) {
            c[j] = 2.0 * sinH * (sinH * cosTheta[j] - cosH * sinTheta[j]) / (sinTheta[(j + 1) % 3] * sinTheta[(j + 2) % 3]) - 1.0;
            if (std::fabs(c[j]) > 1.0)
                c[j] = c[j] > 0.0 ? 1.0 : -1.0;
            s[j] = sign * std::sqrt(1.0 - c[j] * c[j]);
            flat = flat || std::fabs(s[j]) < kEpsilon;
        }
        if (flat)
            continue;
        for (int j = 0; j < 3; ++j) {
            const int next = (j + 1) % 3, prev = (j + 2) % 3;
            w[id[j]] += (theta[j] - c[next] * theta[prev] - c[prev] * theta[next]) /
                        (d[id[j]] * sinTheta[next] * s[prev]);
        }
    }
    double sum = 0.0;
    for (int64_t k = 0; k < controlCount; ++k)
        sum += w[k];
    if (std::fabs(sum) < kEpsilon)
        return;
    for (int64_t k = 0; k < controlCount; ++k)
        w[k] /= sum;
}

xMeanValueMeshDeform::xMeanValueMeshDeform(vtkPolyData *mesh, vtkPolyData *controlMesh)
    : ControlMesh(controlMesh)
{
    using namespace mean_value_detail;
    MeshPoints = mesh ? mesh->GetPoints() : nullptr;
    Weights = mesh ? vtkFloatArray::SafeDownCast(mesh->GetPointData()->GetArray("Weights")) : nullptr;
    const int64_t n = MeshPoints ? MeshPoints->GetNumberOfPoints() : 0;
    if (Weights && (Weights->GetNumberOfComponents() != 1 || Weights->GetNumberOfTuples() < n))
        Weights = nullptr; // an array that does not cover the mesh cannot weigh it
    RowMap.assign(static_cast<size_t>(n), -1);
    for (int64_t i = 0; i < n; ++i)
        if (!Weights || Weights->GetComponent(i, 0) > 0.0f)
            RowMap[static_cast<size_t>(i)] = EnabledCount++;

    vtkPoints *controlPoints = ControlMesh ? ControlMesh->GetPoints() : nullptr;
    const std::vector<float> control = FloatPoints(controlPoints);
    ControlCount = static_cast<int64_t>(control.size() / 3);
    const std::vector<int64_t> triangles = Triangles(ControlMesh, ControlCount);
    Coordinates.reset(new double[static_cast<size_t>(EnabledCount * ControlCount)]);
    if (n == 0 || ControlCount == 0)
        return;

    const int64_t triangleCount = static_cast<int64_t>(triangles.size() / 3);
    const std::vector<float> meshPoints = FloatPoints(MeshPoints);
    vtkSMPThreadLocal<std::vector<double>> scratch;
    vtkSMPTools::For(0, n, [&](vtkIdType begin, vtkIdType end) {
        std::vector<double> &local = scratch.Local();
        local.resize(static_cast<size_t>(4 * ControlCount));
        for (vtkIdType i = begin; i < end; ++i) {
            const int64_t row = RowMap[static_cast<size_t>(i)];
            if (row < 0)
                continue;
            ComputeRow(meshPoints.data() + 3 * i, control.data(), ControlCount, triangles.data(), triangleCount,
                       Coordinates.get() + row * ControlCount, local.data());
        }
    });
}

xMeanValueMeshDeform::~xMeanValueMeshDeform() = default;

void xMeanValueMeshDeform::Deform(const float *displacements)
{
    vtkPoints *controlPoints = ControlMesh ? ControlMesh->GetPoints() : nullptr;
    if (!MeshPoints || !controlPoints || controlPoints->GetNumberOfPoints() != ControlCount ||
        MeshPoints->GetNumberOfPoints() != static_cast<vtkIdType>(RowMap.size()))
        return;
    std::vector<float> control = mean_value_detail::FloatPoints(controlPoints);
    if (displacements) {
        for (size_t k = 0; k < control.size(); ++k)
            control[k] += displacements[k];
        for (vtkIdType k = 0; k < ControlCount; ++k)
            controlPoints->SetPoint(k, control.data() + 3 * k);
        controlPoints->Modified();
    }
    // Positions are written through the float array when the points are stored as floats
    // (each worker its own vertices), otherwise through the points object one at a time.
    auto *direct = vtkFloatArray::SafeDownCast(MeshPoints->GetData());
    std::vector<float> present = mean_value_detail::FloatPoints(MeshPoints);
    float *out = direct ? direct->GetPointer(0) : present.data();
    const auto n = static_cast<vtkIdType>(RowMap.size());
    vtkSMPTools::For(0, n, [&](vtkIdType begin, vtkIdType end) {
        for (vtkIdType i = begin; i < end; ++i) {
            const int64_t row = RowMap[static_cast<size_t>(i)];
            if (row < 0)
                continue;
            const double *w = Coordinates.get() + row * ControlCount;
            float q[3] = {0.0f, 0.0f, 0.0f};
            for (int64_t k = 0; k < ControlCount; ++k) {
                const float *c = control.data() + 3 * k;
                q[0] = static_cast<float>(q[0] + w[k] * c[0]);
                q[1] = static_cast<float>(q[1] + w[k] * c[1]);
                q[2] = static_cast<float>(q[2] + w[k] * c[2]);
            }
            float *p = out + 3 * i;
            if (Weights) {
                const float weight = Weights->GetValue(i);
                for (int c = 0; c < 3; ++c)
                    p[c] = (1.0f - weight) * present[static_cast<size_t>(3 * i + c)] + weight * q[c];
            } else {
                p[0] = q[0], p[1] = q[1], p[2] = q[2];
            }
        }
    });
    if (!direct)
        for (vtkIdType i = 0; i < n; ++i)
            MeshPoints->SetPoint(i, present.data() + 3 * i);
    MeshPoints->Modified();
}
