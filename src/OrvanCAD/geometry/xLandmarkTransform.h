// Least-squares transform from source landmarks to target landmarks of equal count,
// with a weight per landmark pair: rigid body (mode 6), similarity (7, the default) or
// affine (12).
//
// Algorithm: weighted centroids, then the weighted cross-covariance of the centred
// pairs. Rigid and similarity modes use Horn's closed form with unit quaternions (the
// eigenvector of the largest eigenvalue of the 4x4 matrix built from the covariance,
// Jacobi method); when the two largest eigenvalues are equal or there are exactly two
// pairs, the smallest rotation turning the first source direction into the first
// target direction is used instead. The similarity scale is the square root of the
// ratio of the weighted spreads. The affine mode solves the normal equations.
// Landmarks, weights and the weighted coordinate products are single precision; sums
// are double precision. With all weights equal the result equals VTK's landmark
// transform up to those roundings.
//
// Weights: SetSourceLandmarks gives the transform its own weights of 1.0 whenever the
// point count changes (a weight array set earlier is then dropped); SetWeights after it
// stays in use. The own weights follow landmark sets that grow or shrink in place. The weight array's modification time is not part of the transform's, so
// weights changed in place need a Modified() on the transform.
//
// Errors (reported through VTK's error mechanism; the previous matrix stays): source and
// target counts differ, the weight array holds fewer values than pairs, or the weights
// sum to zero or to a non-finite value. Without landmarks, or with none in either set,
// the matrix is the identity.
//
// Thread safety: as any VTK transform; update on one thread.
#pragma once

#include <vtkLinearTransform.h>

class vtkDataArray;
class vtkFloatArray;
class vtkPoints;

class xLandmarkTransform : public vtkLinearTransform
{
public:
    enum { RigidBody = 6, Similarity = 7, Affine = 12 };

    static xLandmarkTransform *New();
    vtkTypeMacro(xLandmarkTransform, vtkLinearTransform);
    void PrintSelf(ostream &os, vtkIndent indent) override;

    void SetSourceLandmarks(vtkPoints *points);
    void SetTargetLandmarks(vtkPoints *points);
    void SetWeights(vtkDataArray *weights);
    virtual vtkPoints *GetSourceLandmarks() { return SourceLandmarks; }
    virtual vtkPoints *GetTargetLandmarks() { return TargetLandmarks; }
    vtkDataArray *GetWeights() { return Weights; }

    virtual void SetMode(int mode);
    virtual int GetMode() { return Mode; }
    void SetModeToRigidBody() { SetMode(RigidBody); }
    void SetModeToSimilarity() { SetMode(Similarity); }
    void SetModeToAffine() { SetMode(Affine); }
    const char *GetModeAsString();

    // Swaps source and target landmarks; the weights stay with the pair index.
    void Inverse() override;
    vtkMTimeType GetMTime() override;
    vtkAbstractTransform *MakeTransform() override;

protected:
    xLandmarkTransform();
    ~xLandmarkTransform() override;

    void InternalUpdate() override;
    void InternalDeepCopy(vtkAbstractTransform *transform) override;

    vtkPoints *SourceLandmarks = nullptr;
    vtkPoints *TargetLandmarks = nullptr;
    vtkDataArray *Weights = nullptr;
    vtkFloatArray *DefaultWeights = nullptr;
    int Mode = Similarity;

private:
    xLandmarkTransform(const xLandmarkTransform &) = delete;
    void operator=(const xLandmarkTransform &) = delete;
};
