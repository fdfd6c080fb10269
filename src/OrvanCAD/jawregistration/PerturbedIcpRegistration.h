// PerturbedIcpRegistration: rigid registration of a jaw scan (source) onto the surface
// taken from the CT (target) when the two start far apart and may be turned by a half
// turn ("Matching" stage of the automatic jaw matching).
//
// Algorithm: every source point gets a weight (ComputeSourceWeights: the share of its
// connected piece times a frontal factor, so stray fragments and the back of the arch
// count less). Short closest-point runs (xIterativeClosestPointTransform, rigid,
// normal-agreement weighting) start from three families ("sections"): seven translated
// starts along z (nine trials), the same after a half turn about y, and random starts
// with their refinement; candidates within a factor of their section's best are kept.
// The best candidates of each section are perturbed at random (fine perturbations, one
// or two passes), and the best start of each section is polished by a long final run.
// Transform keeps the transform with the smallest error; Output is the moved source.
//
// Random draws come from xRegistrationSeed (fixed in tests). Sorts break ties by index.
// An empty source or target runs no trial: Transform stays the centroid alignment.
//
// Thread safety: one Register per object; the closest-point runs parallelise inside.
#pragma once

#include <vtkSmartPointer.h>

#include <vector>

class vtkPolyData;
class vtkTransform;

class PerturbedIcpRegistration
{
public:
    PerturbedIcpRegistration();
    ~PerturbedIcpRegistration();

    void SetSource(vtkPolyData *mesh);
    void SetTarget(vtkPolyData *mesh);
    void SetSourceCentroid(float x, float y, float z);
    void SetTargetCentroid(float x, float y, float z);
    void SetUpAxis(float x, float y, float z);
    void SetFrontAxis(float x, float y, float z);
    void SetVerbose(bool on) { Verbose = on; }
    void SetMatchCentroids(bool on) { MatchCentroids = on; }
    void SetRandomPerturbations(bool on) { RandomPerturbations = on; }
    void SetFinePerturbations(bool on) { FinePerturbations = on; }
    void SetRandomPerturbationThreshold(float value) { RandomPerturbationThreshold = value; }
    void SetNumberOfRandomPerturbations(int count) { NumberOfRandomPerturbations = count; }
    void SetMaximumCandidatesPerSection(int count) { MaximumCandidatesPerSection = count; }
    void SetTargetWeights(std::vector<float> weights, bool use)
    {
        TargetWeights = std::move(weights);
        UseTargetWeights = use;
    }

    void Register();

    vtkPolyData *GetOutput() { return Output; }
    vtkTransform *GetTransform() { return Transform; }
    float GetBestError() const { return BestError; }
    float GetBestErrorMeanDistance() const { return BestErrorMeanDistance; }

    // Adds the float point array "SourceWeights" (false, and nothing changes, when the
    // mesh already has a non-empty one). The mesh takes the connectivity filter's
    // geometry: points no cell uses are dropped and the weights follow the points kept.
    bool ComputeSourceWeights(vtkPolyData *mesh);

private:
    struct Axis {
        float v[3] = {0, 0, 0};
        bool given = false;
    };
    struct Search;

    vtkSmartPointer<vtkPolyData> Source;
    vtkSmartPointer<vtkPolyData> Target;
    vtkSmartPointer<vtkPolyData> Output;
    bool Verbose = false;
    Axis FrontAxis, UpAxis, SourceCentroid, TargetCentroid;
    bool MatchCentroids = true;
    bool RandomPerturbations = false;
    bool FinePerturbations = false;
    float RandomPerturbationThreshold = 0.6f;
    int MaximumCandidatesPerSection = 3;
    int NumberOfRandomPerturbations = 60;
    vtkSmartPointer<vtkTransform> Transform;
    std::vector<float> TargetWeights;
    bool UseTargetWeights = false;
    float BestError;
    float BestErrorMeanDistance;
};

// The weighted centroid of a mesh's points: points with a weight of at least fraction x
// the largest weight, weighted by it; when fewer than a fifth of the points qualify,
// every point weighted by its squared weight. Prints "Centroid: x y z".
void ComputeWeightedCentroid(vtkPolyData *mesh, const std::vector<float> &weights, float out[3], float fraction);

// Turns the mesh about its centroid so that its mean normal becomes +z and its mean
// radial direction -y; result receives that transform. Adds normals when missing.
void AlignToPrincipalFrame(vtkPolyData *mesh, vtkTransform *result);

// Replaces to's geometry by from's points (as floats) and polygons (the cell array copied
// as it is); point and cell data of to are cleared. Nothing for null or equal meshes.
void CopyTriangleGeometry(vtkPolyData *from, vtkPolyData *to);
