#include "OrvanCAD/jawregistration/RigidRegistration.h"

#include "OrvanView/ImageMesh/GradientImages.h"
#include "OrvanView/ImageMesh/TriangleMesh.h"

#include <tbb/parallel_for.h>

#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkTransform.h>

#include <cmath>
#include <memory>

namespace {
namespace rigid_registration_detail {

constexpr double kLowestFloat = -3.4028234663852886e38;

bool Selected(const std::vector<bool> &selection, size_t i)
{
    return i < selection.size() && selection[i];
}

// The rounded voxel coordinate (halves away from zero) when it lies in [0, size - 1];
// a coordinate that is not a number or lies far outside is rejected before the int cast.
bool VoxelIndex(double coordinate, int size, int &index)
{
    const double r = std::round(coordinate);
    if (!(r >= 0.0 && r <= static_cast<double>(size - 1)))
        return false;
    index = static_cast<int>(r);
    return true;
}

vtkNew<vtkMatrix4x4> Rotation4x4(const Matrix3d &R)
{
    vtkNew<vtkMatrix4x4> m;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m->SetElement(i, j, R[static_cast<size_t>(i)][static_cast<size_t>(j)]);
    return m;
}

} // namespace rigid_registration_detail
} // namespace

using namespace rigid_registration_detail;

RigidRegistration::RigidRegistration(std::shared_ptr<Mesh> m) : mesh(std::move(m)) {}

template <bool Fine>
Vec3f RigidRegistration::Search(const Vec3f &nrm, const GradientImage_3D &image, const Vec3f &p, double &bestScore,
                                const double spacing[3], const double origin[3]) const
{
    double best = kLowestFloat;
    Vec3f result{0, 0, 0};
    for (int k = -SearchHalfWidth; k <= SearchHalfWidth; ++k) {
        const Vec3f q = p + (nrm * SearchStep) * static_cast<float>(k);
        const float penalty = DistanceWeight * DistanceWeightScale * static_cast<float>(k) * static_cast<float>(k);
        int ix = 0, iy = 0, iz = 0;
        float score = -penalty;
        if (VoxelIndex((q.x - origin[0]) / spacing[0], image.dimX, ix) &&
            VoxelIndex((q.y - origin[1]) / spacing[1], image.dimY, iy) &&
            VoxelIndex((q.z - origin[2]) / spacing[2], image.dimZ, iz)) {
            const GradientElement &g = image.At(ix, iy, iz);
            const float m = g.magnitude;
            const float e = (m * g.ny) * nrm.y + (m * g.nx) * nrm.x + (m * g.nz) * nrm.z;
            if (Fine)
                score = ((e * EdgeSaturation) * (EdgeSaturation + m)) / (m * m + EdgeSaturationSquare) - penalty;
            else
                score = e;
        }
        if (score > best) {
            best = score;
            result = q;
        }
    }
    bestScore = best;
    return result;
}

Vec3f RigidRegistration::SearchCoarse(const Vec3f &normal, const std::shared_ptr<GradientImage_3D> &image,
                                      const Vec3f &position, double &bestScore, const double spacing[3],
                                      const double origin[3]) const
{
    return Search<false>(normal, *image, position, bestScore, spacing, origin);
}

Vec3f RigidRegistration::SearchFine(const Vec3f &normal, const std::shared_ptr<GradientImage_3D> &image,
                                    const Vec3f &position, double &bestScore, const double spacing[3],
                                    const double origin[3]) const
{
    return Search<true>(normal, *image, position, bestScore, spacing, origin);
}

double RigidRegistration::Step(std::shared_ptr<GradientImage_3D> image, const std::vector<bool> &selection,
                               double fineThreshold, const double spacing[3], const double origin[3],
                               std::vector<Vec3f> &targets, bool isMandible, double nudgeThreshold,
                               vtkTransform *stepTransform)
{
    const size_t n = mesh ? mesh->vertices.size() : 0;
    if (targets.size() < n)
        targets.resize(n, Vec3f{0, 0, 0});
    if (n > 0 && image) {
        tbb::parallel_for(size_t{0}, n, [&](size_t i) {
            if (!Selected(selection, i))
                return;
            const Vertex3D &v = *mesh->vertices[i];
            double score = 0;
            targets[i] = FinePhase ? SearchFine(v.normal, image, v.position, score, spacing, origin)
                                   : SearchCoarse(v.normal, image, v.position, score, spacing, origin);
        });
    }
    const double d = FitRigid(mesh, targets, selection, stepTransform);
    if (!FinePhase) {
        if (d <= fineThreshold) {
            FinePhase = true;
            return 2 * d;
        }
        return d;
    }
    if (d < nudgeThreshold && !Nudged) {
        const float a = isMandible ? -0.05f : 0.05f;
        std::unique_ptr<RotationRows> M(RotationMatrix(a, 0, 0));
        const Vec3f cm = mesh->centroid;
        vtkNew<vtkTransform> nudge;
        nudge->Identity();
        nudge->PostMultiply();
        nudge->Translate(-cm.x, -cm.y, -cm.z);
        nudge->Concatenate(Rotation4x4(*M));
        nudge->Translate(cm.x, cm.y, cm.z);
        if (stepTransform)
            stepTransform->Concatenate(nudge);
        Nudged = true;
        mesh->Rotate(a, 0, 0);
        return 2 * d;
    }
    return d;
}

double RigidRegistration::FitRigid(const std::shared_ptr<Mesh> &mesh, const std::vector<Vec3f> &targets,
                                   const std::vector<bool> &selection, vtkTransform *stepTransform)
{
    if (!mesh)
        return 0;
    const auto stopper = std::make_shared<GlobalStopper>(mesh, selection);
    const size_t n = mesh->vertices.size();
    int count = 0;
    for (size_t i = 0; i < n && i < targets.size(); ++i)
        count += Selected(selection, i);
    if (n == 0 || count == 0)
        return 0;
    Vec3f c1{0, 0, 0};
    for (size_t i = 0; i < n; ++i)
        if (Selected(selection, i) && i < targets.size())
            c1 += mesh->vertices[i]->position;
    c1 /= static_cast<float>(count);
    mesh->Translate(-c1.x, -c1.y, -c1.z);
    std::vector<bool> usable(selection.begin(), selection.begin() + static_cast<long>(std::min(selection.size(), targets.size())));
    const Vec3f c2 = MaskedCentroid(targets, usable, count);
    std::vector<Vec3f> centred(targets.size(), Vec3f{0, 0, 0});
    tbb::parallel_for(size_t{0}, targets.size(), [&](size_t i) {
        if (Selected(usable, i))
            centred[i] = targets[i] - c2;
    });
    const Matrix3d R = FitMeshRotation(mesh, centred, usable);
    tbb::parallel_for(size_t{0}, n, [&](size_t i) {
        Vec3f &p = mesh->vertices[i]->position;
        p = RotatePoint(p, &R);
    });
    mesh->Translate(c2.x, c2.y, c2.z);
    mesh->UpdateNormals();
    mesh->UpdateFaceCentroids();
    if (stepTransform) {
        stepTransform->Identity();
        stepTransform->PostMultiply();
        stepTransform->Translate(-c1.x, -c1.y, -c1.z);
        stepTransform->Concatenate(Rotation4x4(R));
        stepTransform->Translate(c2.x, c2.y, c2.z);
    }
    return stopper->MeanDisplacement(mesh);
}

GlobalStopper::GlobalStopper(const std::shared_ptr<Mesh> &mesh, const std::vector<bool> &selection)
    : Snapshot(mesh ? mesh->vertices.size() : 0), Selection(selection)
{
    for (size_t i = 0; i < Snapshot.size(); ++i)
        if (Selected(Selection, i))
            Snapshot[i] = mesh->vertices[i]->position;
}

double GlobalStopper::MeanDisplacement(const std::shared_ptr<Mesh> &mesh) const
{
    double sum = 0;
    size_t count = 0;
    for (size_t i = 0; i < Snapshot.size() && i < mesh->vertices.size(); ++i)
        if (Selected(Selection, i)) {
            sum += Distance3f(mesh->vertices[i]->position, Snapshot[i]);
            ++count;
        }
    return count ? sum / static_cast<double>(count) : 0.0;
}

Vec3f MaskedCentroid(const std::vector<Vec3f> &points, const std::vector<bool> &selection, int count)
{
    Vec3f sum{0, 0, 0};
    for (size_t i = 0; i < points.size(); ++i)
        if (Selected(selection, i))
            sum += points[i];
    return sum / static_cast<float>(count);
}
