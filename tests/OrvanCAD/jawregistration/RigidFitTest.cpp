#include "OrvanCAD/jawregistration/RigidFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

double Determinant(const Matrix3d &R)
{
    return R[0][0] * (R[1][1] * R[2][2] - R[1][2] * R[2][1]) - R[0][1] * (R[1][0] * R[2][2] - R[1][2] * R[2][0]) +
           R[0][2] * (R[1][0] * R[2][1] - R[1][1] * R[2][0]);
}

void ExpectMatrixNear(const Matrix3d &a, const Matrix3d &b, double tolerance)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(a[i][j], b[i][j], tolerance) << i << "," << j;
}

const std::vector<Vec3f> kSource = {{0, 0, 0}, {4, 0, 0}, {0, 3, 0}, {0, 0, 2}, {1, 2, 3}, {-2, 1, 0.5f}};

std::vector<Vec3f> Turned(const std::vector<Vec3f> &points, const Matrix3d &R, Vec3f shift)
{
    std::vector<Vec3f> out;
    for (const Vec3f &p : points)
        out.push_back(RotatePoint(p, &R) + shift);
    return out;
}

Matrix3d ZTurn(double degrees)
{
    const double a = degrees * 3.14159265358979 / 180;
    return {{{std::cos(a), -std::sin(a), 0}, {std::sin(a), std::cos(a), 0}, {0, 0, 1}}};
}

TEST(RigidFitTest, RecoversARotationAndShiftWithAndWithoutEqualWeights)
{
    const Matrix3d R = ZTurn(30);
    const std::vector<Vec3f> target = Turned(kSource, R, {5, -1, 2});
    Vec3f t{};
    Matrix3d fitted{};
    ComputeRigidTransform(kSource, target, t, fitted);
    ExpectMatrixNear(fitted, R, 1e-5);
    const std::vector<Vec3f> applied = ApplyRigidTransform(kSource, t, fitted);
    for (size_t i = 0; i < target.size(); ++i) {
        EXPECT_NEAR(applied[i].x, target[i].x, 1e-4);
        EXPECT_NEAR(applied[i].y, target[i].y, 1e-4);
        EXPECT_NEAR(applied[i].z, target[i].z, 1e-4);
    }
    Vec3f tw{};
    Matrix3d weighted{};
    ComputeWeightedRigidTransform(kSource, target, std::vector<float>(kSource.size(), 2.5f), tw, weighted);
    ExpectMatrixNear(weighted, fitted, 1e-6);
    EXPECT_NEAR(tw.x, t.x, 1e-5);

    const std::vector<Vec3f> same = ApplyRigidTransform(kSource, {0, 0, 0}, IdentityMatrix3d());
    for (size_t i = 0; i < kSource.size(); ++i)
        EXPECT_EQ(same[i].x, kSource[i].x);
}

TEST(RigidFitTest, AMirroredTargetNeverYieldsAReflection)
{
    std::vector<Vec3f> mirrored;
    for (const Vec3f &p : kSource)
        mirrored.push_back({-p.x, p.y, p.z});
    Vec3f t{};
    Matrix3d R{};
    ComputeRigidTransform(kSource, mirrored, t, R);
    EXPECT_NEAR(Determinant(R), 1.0, 1e-9);
    ComputeWeightedRigidTransform(kSource, mirrored, std::vector<float>(kSource.size(), 1.0f), t, R);
    EXPECT_NEAR(Determinant(R), 1.0, 1e-9);
}

TEST(RigidFitTest, DegenerateInputGivesTheIdentity)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Vec3f> shifted = Turned(kSource, ZTurn(10), {1, 1, 1});
    const struct {
        std::vector<Vec3f> source, target;
        std::vector<float> weights;
        bool pointsDegenerate; // also without weights
    } cases[] = {
        {kSource, {kSource.begin(), kSource.end() - 1}, std::vector<float>(kSource.size(), 1.0f), true},
        {{}, {}, {}, true},
        {kSource, shifted, std::vector<float>(kSource.size(), 0.0f), false},
        {kSource, shifted, {1, 1, 1}, false},
        {{{nan, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {1, 1, 1}, true},
    };
    for (const auto &c : cases) {
        Vec3f t{9, 9, 9};
        Matrix3d R{};
        ComputeWeightedRigidTransform(c.source, c.target, c.weights, t, R);
        ExpectMatrixNear(R, IdentityMatrix3d(), 0);
        EXPECT_EQ(t.x, 0.0f);
        Vec3f u{9, 9, 9};
        Matrix3d S{};
        ComputeRigidTransform(c.source, c.target, u, S);
        if (!c.pointsDegenerate)
            continue;
        ExpectMatrixNear(S, IdentityMatrix3d(), 0);
        EXPECT_EQ(u.x, 0.0f);
    }
}

} // namespace
