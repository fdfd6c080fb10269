#include "OrvanCAD/jawregistration/RigidFit.h"

#include "OrvanView/ImageMesh/TriangleMesh.h"

#include <libalglib/linalg.h>

#include <cmath>

namespace {
namespace rigid_fit_detail {

bool SameLength(const std::vector<Vec3f> &a, const std::vector<Vec3f> &b)
{
    return !a.empty() && a.size() == b.size();
}

Vec3f Mean(const std::vector<Vec3f> &points)
{
    Vec3f sum{0, 0, 0};
    for (const Vec3f &p : points)
        sum += p;
    return sum / static_cast<float>(points.size());
}

template <typename Product> Matrix3d Accumulate(size_t n, Product product)
{
    Matrix3d H{};
    for (size_t i = 0; i < n; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                H[j][k] += static_cast<double>(product(i, j, k));
    return H;
}

float Component(const Vec3f &p, int k)
{
    return k == 0 ? p.x : (k == 1 ? p.y : p.z);
}

void SetIdentity(Vec3f &translation, Matrix3d &rotation)
{
    translation = {0, 0, 0};
    rotation = IdentityMatrix3d();
}

} // namespace rigid_fit_detail
} // namespace

using namespace rigid_fit_detail;

Matrix3d IdentityMatrix3d()
{
    return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
}

Matrix3d CrossCovariance(const std::vector<Vec3f> &source, const std::vector<Vec3f> &target)
{
    const size_t n = std::min(source.size(), target.size());
    return Accumulate(n, [&](size_t i, int j, int k) { return Component(target[i], j) * Component(source[i], k); });
}

Matrix3d CrossCovarianceWeighted(const std::vector<Vec3f> &source, const std::vector<Vec3f> &target,
                                 const std::vector<float> &weights)
{
    const size_t n = std::min({source.size(), target.size(), weights.size()});
    return Accumulate(n, [&](size_t i, int j, int k) {
        return Component(source[i], k) * Component(target[i], j) * weights[i];
    });
}

Matrix3d MeshCrossCovariance(const std::shared_ptr<Mesh> &mesh, const std::vector<Vec3f> &target,
                             const std::vector<bool> &selection)
{
    Matrix3d H{};
    if (!mesh)
        return H;
    const size_t n = std::min({mesh->vertices.size(), target.size(), selection.size()});
    for (size_t i = 0; i < n; ++i) {
        if (!selection[i])
            continue;
        const Vec3f &p = mesh->vertices[i]->position;
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                H[j][k] += static_cast<double>(Component(target[i], j) * Component(p, k));
    }
    return H;
}

Matrix3d RotationFromCovariance(const Matrix3d &H)
{
    Matrix3d R = IdentityMatrix3d();
    TryRotationFromCovariance(H, R);
    return R;
}

bool TryRotationFromCovariance(const Matrix3d &H, Matrix3d &rotation)
{
    rotation = IdentityMatrix3d();
    for (const auto &row : H)
        for (double v : row)
            if (!std::isfinite(v))
                return false;
    try {
        alglib::real_2d_array a;
        a.setlength(3, 3);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                a(i, j) = H[static_cast<size_t>(i)][static_cast<size_t>(j)];
        alglib::real_1d_array w;
        alglib::real_2d_array u, vt;
        if (!alglib::rmatrixsvd(a, 3, 3, 1, 1, 2, w, u, vt))
            return false;
        auto product = [&](double flip) {
            Matrix3d R{};
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    double s = 0;
                    for (int k = 0; k < 3; ++k)
                        s += u(i, k) * vt(k, j) * (k == 2 ? flip : 1.0);
                    R[static_cast<size_t>(i)][static_cast<size_t>(j)] = s;
                }
            return R;
        };
        Matrix3d R = product(1.0);
        const double det = R[0][0] * (R[1][1] * R[2][2] - R[1][2] * R[2][1]) -
                           R[0][1] * (R[1][0] * R[2][2] - R[1][2] * R[2][0]) +
                           R[0][2] * (R[1][0] * R[2][1] - R[1][1] * R[2][0]);
        if (det < 0) // a reflection: flip the direction of the smallest singular value
            R = product(-1.0);
        rotation = R;
        return true;
    } catch (...) { // ALGLIB's ap_error, or memory
        return false;
    }
}

Matrix3d FitRotation(const std::vector<Vec3f> &source, const std::vector<Vec3f> &target)
{
    return RotationFromCovariance(CrossCovariance(source, target));
}

Matrix3d FitRotationWeighted(const std::vector<Vec3f> &source, const std::vector<Vec3f> &target,
                             const std::vector<float> &weights)
{
    return RotationFromCovariance(CrossCovarianceWeighted(source, target, weights));
}

Matrix3d FitMeshRotation(const std::shared_ptr<Mesh> &mesh, const std::vector<Vec3f> &target,
                         const std::vector<bool> &selection)
{
    return RotationFromCovariance(MeshCrossCovariance(mesh, target, selection));
}

void ComputeRigidTransform(const std::vector<Vec3f> &source, const std::vector<Vec3f> &target, Vec3f &translation,
                           Matrix3d &rotation)
{
    if (!SameLength(source, target))
        return SetIdentity(translation, rotation);
    const Vec3f cs = Mean(source), ct = Mean(target);
    std::vector<Vec3f> s(source.size()), t(target.size());
    for (size_t i = 0; i < source.size(); ++i) {
        s[i] = source[i] - cs;
        t[i] = target[i] - ct;
    }
    if (!TryRotationFromCovariance(CrossCovariance(s, t), rotation))
        return SetIdentity(translation, rotation);
    translation = ct - cs;
}

void ComputeWeightedRigidTransform(const std::vector<Vec3f> &source, const std::vector<Vec3f> &target,
                                   std::vector<float> weights, Vec3f &translation, Matrix3d &rotation)
{
    if (!SameLength(source, target) || weights.size() != source.size())
        return SetIdentity(translation, rotation);
    float W = 0;
    Vec3f cs{0, 0, 0}, ct{0, 0, 0};
    for (size_t i = 0; i < source.size(); ++i) {
        W += weights[i];
        cs += source[i] * weights[i];
        ct += target[i] * weights[i];
    }
    if (W == 0.0f || !std::isfinite(W))
        return SetIdentity(translation, rotation);
    cs /= W;
    ct /= W;
    std::vector<Vec3f> s(source.size()), t(target.size());
    for (size_t i = 0; i < source.size(); ++i) {
        s[i] = source[i] - cs;
        t[i] = target[i] - ct;
    }
    if (!TryRotationFromCovariance(CrossCovarianceWeighted(s, t, weights), rotation))
        return SetIdentity(translation, rotation);
    translation = ct - cs;
}

std::vector<Vec3f> ApplyRigidTransform(const std::vector<Vec3f> &points, const Vec3f &translation,
                                       const Matrix3d &rotation)
{
    std::vector<Vec3f> out;
    if (points.empty())
        return out;
    const Vec3f c = Mean(points);
    out.reserve(points.size());
    for (const Vec3f &p : points) {
        const Vec3f v = RotatePoint(p - c, &rotation);
        out.push_back((v + c) + translation);
    }
    return out;
}
