// Least-squares rigid fits of corresponding point lists (point i of the source list
// belongs to point i of the target list), with or without a weight per pair.
//
// Algorithm: centroids, the 3x3 cross-covariance H of the centred lists (row = target
// component, column = source component; products in single, sums in double precision),
// its singular value decomposition H = U S V^T (ALGLIB) and R = U V^T. When U V^T is a
// reflection, the singular vector of the smallest singular value is flipped, so the
// result is always a proper rotation (the closest one in the least-squares sense).
// A fitted (R, t) maps p to R (p - cs) + cs + t, cs the (weighted) source centroid;
// ApplyRigidTransform carries that out about the centroid of the list it is given.
//
// Degenerate input (lists of unequal length or empty, weights of another length or
// summing to zero or to a non-finite value, a non-finite H, a failing decomposition)
// gives the identity rotation and a zero translation.
//
// Thread safety: pure functions.
#pragma once

#include "OrvanView/ImageMesh/ImageMeshPoint.h"

#include <memory>
#include <vector>

class Mesh;

using Vec3f = Point3f;
using Matrix3d = RotationRows; // three rows of three doubles

Matrix3d IdentityMatrix3d();

void ComputeRigidTransform(const std::vector<Vec3f> &source, const std::vector<Vec3f> &target, Vec3f &translation,
                           Matrix3d &rotation);
void ComputeWeightedRigidTransform(const std::vector<Vec3f> &source, const std::vector<Vec3f> &target,
                                   std::vector<float> weights, Vec3f &translation, Matrix3d &rotation);
std::vector<Vec3f> ApplyRigidTransform(const std::vector<Vec3f> &points, const Vec3f &translation,
                                       const Matrix3d &rotation);

Matrix3d CrossCovariance(const std::vector<Vec3f> &source, const std::vector<Vec3f> &target);
Matrix3d CrossCovarianceWeighted(const std::vector<Vec3f> &source, const std::vector<Vec3f> &target,
                                 const std::vector<float> &weights);
// Over the selected vertices: the vertex positions (already centred by the caller)
// against their centred targets.
Matrix3d MeshCrossCovariance(const std::shared_ptr<Mesh> &mesh, const std::vector<Vec3f> &target,
                             const std::vector<bool> &selection);

// The rotation of the polar factor of H (identity when H is not finite or the
// decomposition fails).
Matrix3d RotationFromCovariance(const Matrix3d &H);
// The same; false (and the identity) when H is not finite or the decomposition fails.
bool TryRotationFromCovariance(const Matrix3d &H, Matrix3d &rotation);
Matrix3d FitRotation(const std::vector<Vec3f> &source, const std::vector<Vec3f> &target);
Matrix3d FitRotationWeighted(const std::vector<Vec3f> &source, const std::vector<Vec3f> &target,
                             const std::vector<float> &weights);
Matrix3d FitMeshRotation(const std::shared_ptr<Mesh> &mesh, const std::vector<Vec3f> &target,
                         const std::vector<bool> &selection);
