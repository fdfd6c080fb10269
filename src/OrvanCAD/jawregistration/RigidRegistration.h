// RigidRegistration: moves a jaw scan mesh rigidly onto the edges of a CT volume, one
// step per call ("fine matching" of the automatic jaw matching).
//
// Algorithm of a step: every selected vertex samples the gradient image along its normal
// (2 SearchHalfWidth + 1 samples, SearchStep apart) and takes the best sample as its
// target; a least-squares rigid motion (rotation about the centroids, FitMeshRotation)
// takes the selected vertices onto their targets and is applied to the whole mesh; the
// step returns the mean displacement of the selected vertices. Coarse phase: the score
// is the projection of the image gradient on the normal. The first step that moves by
// at most fineThreshold switches to the fine phase (returns twice the displacement):
// a saturated edge score minus DistanceWeight * DistanceWeightScale * k^2. In the fine
// phase the first step that moves by less than nudgeThreshold turns the mesh once by
// 0.05 rad about the x axis through its centre (-0.05 for a mandible) and returns twice
// the displacement. Samples outside the image (also NaN or far ones: the voxel index is
// range-checked before its conversion to int) score the distance penalty alone.
//
// The caller builds the mesh in voxel units (spacing 1, origin 0) and steps until the
// returned value is 0.01 or less or 100 steps have run, concatenating stepTransform.
//
// Thread safety: one thread steps one registration; the per-vertex loops run in
// parallel and write only their own entries.
#pragma once

#include "OrvanCAD/jawregistration/RigidFit.h"

#include <memory>
#include <vector>

class GradientImage_3D;
class Mesh;
class vtkTransform;

class RigidRegistration
{
public:
    explicit RigidRegistration(std::shared_ptr<Mesh> mesh);

    double Step(std::shared_ptr<GradientImage_3D> image, const std::vector<bool> &selection, double fineThreshold,
                const double spacing[3], const double origin[3], std::vector<Vec3f> &targets, bool isMandible,
                double nudgeThreshold, vtkTransform *stepTransform);

    Vec3f SearchCoarse(const Vec3f &normal, const std::shared_ptr<GradientImage_3D> &image, const Vec3f &position,
                       double &bestScore, const double spacing[3], const double origin[3]) const;
    Vec3f SearchFine(const Vec3f &normal, const std::shared_ptr<GradientImage_3D> &image, const Vec3f &position,
                     double &bestScore, const double spacing[3], const double origin[3]) const;

    // Fits, applies to the mesh and records in stepTransform one rigid motion of the
    // selected vertices onto their targets; the mean displacement, 0 when nothing is
    // selected (then nothing changes).
    static double FitRigid(const std::shared_ptr<Mesh> &mesh, const std::vector<Vec3f> &targets,
                           const std::vector<bool> &selection, vtkTransform *stepTransform);

    std::shared_ptr<Mesh> mesh;
    int SearchHalfWidth = 15;
    float SearchStep = 1.0f;
    float DistanceWeight = 2.0f;
    float EdgeSaturation = 100.0f;
    float DistanceWeightScale = 1.0f;
    float EdgeSaturationSquare = 10000.0f;
    bool FinePhase = false;
    bool Nudged = false;

private:
    template <bool Fine>
    Vec3f Search(const Vec3f &normal, const GradientImage_3D &image, const Vec3f &position, double &bestScore,
                 const double spacing[3], const double origin[3]) const;
};

// Positions of the selected vertices when it was made, and their mean displacement since.
class GlobalStopper
{
public:
    GlobalStopper(const std::shared_ptr<Mesh> &mesh, const std::vector<bool> &selection);
    double MeanDisplacement(const std::shared_ptr<Mesh> &mesh) const;

    std::vector<Vec3f> Snapshot;
    std::vector<bool> Selection;
};

// Sum of the selected points divided by count.
Vec3f MaskedCentroid(const std::vector<Vec3f> &points, const std::vector<bool> &selection, int count);
