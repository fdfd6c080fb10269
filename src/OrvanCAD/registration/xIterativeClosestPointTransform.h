// xIterativeClosestPointTransform: rigid (or similarity) registration of a source
// triangle mesh onto a target triangle mesh by weighted iterative closest points.
//
// Algorithm: the outer loop of VTK's closest point transform (landmarks sampled from the
// source, closest target points, one landmark fit per iteration, accumulated; stop after
// MaximumNumberOfIterations or when the landmarks move at most MaximumMeanDistance) with
//  - an exact 3-D k-d tree (nanoflann, leaf size 10) over a float copy of the target
//    points, built when the target is set and searched in parallel (TBB);
//  - point normals on both meshes: with NumberOfClosestPoints k > 1, among the k nearest
//    target points the one whose normal agrees best with the landmark's wins;
//  - per-point weights on source and target, weighting rules (WeightingMode 0 to 3:
//    distance, inverse distance, normal agreement with staged limits), a rejected share
//    of the worst pairs (OutlierFraction) and a distance cut-off (MaximumMatchDistance);
//  - optional random re-drawing of the landmarks in every iteration;
//  - the weighted landmark fit of xLandmarkTransform;
//  - a residual Error after every update, on a separate sample of the source, as RMS
//    distance, mean distance or a weighted distance-and-angle score (ErrorMode 0 to 2),
//    the farthest ErrorOutlierFraction of the sample (at least one point) left out.
// An iteration whose fit is not a number (every landmark already on its match, or all
// weights zero) contributes the identity. Ties in the sorts are broken by index, so that
// a fixed seed (xFixRegistrationSeed) gives one result on any number of threads.
//
// Meshes: SetSource and SetTarget add point normals to a mesh that has none (only the
// normals array is added; cells and other arrays stay). Points may be float or double
// (double points are read through a float copy). Weight vectors of the wrong length are
// replaced by ones. Maxima below 1 (landmarks, error landmarks, closest points) act as 1.
//
// Errors go through VTK's error report: no or empty source or target at Update (nothing
// changes), a mesh whose normals cannot be taken at SetSource or SetTarget.
//
// Thread safety: one update at a time per object (VTK's transform update lock); the
// parallel loops only read the tree, the copies and the weights and write their own
// landmark entries. Separate objects are independent.
#pragma once

#include <vtkLinearTransform.h>
#include <vtkSmartPointer.h>

#include <memory>
#include <vector>

class vtkFloatArray;
class vtkPoints;
class vtkPolyData;
class xLandmarkTransform;

class xIterativeClosestPointTransform : public vtkLinearTransform
{
public:
    static xIterativeClosestPointTransform *New();
    vtkTypeMacro(xIterativeClosestPointTransform, vtkLinearTransform);
    void PrintSelf(ostream &os, vtkIndent indent) override;

    void SetSource(vtkPolyData *source);
    void SetTarget(vtkPolyData *target);
    virtual vtkPolyData *GetSource() { return Source; }
    virtual vtkPolyData *GetTarget() { return Target; }

    void SetSourceWeights(std::vector<float> weights) { SourceWeights = std::move(weights); }
    void SetTargetWeights(std::vector<float> weights) { TargetWeights = std::move(weights); }

    vtkSetMacro(MaximumNumberOfIterations, int);
    vtkGetMacro(MaximumNumberOfIterations, int);
    virtual void SetNumberOfClosestPoints(int n);
    virtual int GetNumberOfClosestPoints() { return static_cast<int>(NumberOfClosestPoints); }
    vtkGetMacro(Error, float);
    vtkGetMacro(ErrorMeanDistance, float);
    vtkGetMacro(NumberOfIterations, int);
    vtkSetMacro(CheckMeanDistance, int);
    vtkGetMacro(CheckMeanDistance, int);
    vtkBooleanMacro(CheckMeanDistance, int);
    vtkSetMacro(RandomLandmarkSampling, int);
    vtkGetMacro(RandomLandmarkSampling, int);
    vtkBooleanMacro(RandomLandmarkSampling, int);
    vtkSetClampMacro(MeanDistanceMode, int, 0, 1);
    vtkGetMacro(MeanDistanceMode, int);
    vtkSetClampMacro(ErrorMode, int, 0, 2);
    vtkGetMacro(ErrorMode, int);
    vtkSetClampMacro(WeightingMode, int, 0, 3);
    vtkGetMacro(WeightingMode, int);
    vtkSetMacro(MaximumMeanDistance, float);
    vtkGetMacro(MaximumMeanDistance, float);
    vtkGetMacro(MeanDistance, float);
    vtkSetMacro(MaximumNumberOfLandmarks, int);
    vtkGetMacro(MaximumNumberOfLandmarks, int);
    vtkSetMacro(MaximumNumberOfErrorLandmarks, int);
    vtkGetMacro(MaximumNumberOfErrorLandmarks, int);
    vtkSetMacro(StartByMatchingCentroids, int);
    vtkGetMacro(StartByMatchingCentroids, int);
    vtkBooleanMacro(StartByMatchingCentroids, int);
    xLandmarkTransform *GetLandmarkTransform() { return LandmarkTransform; }
    vtkSetMacro(OutlierFraction, float);
    vtkGetMacro(OutlierFraction, float);
    vtkSetMacro(ErrorOutlierFraction, float);
    vtkGetMacro(ErrorOutlierFraction, float);
    vtkSetMacro(MaximumMatchDistance, float);
    vtkGetMacro(MaximumMatchDistance, float);

    // Exchanges source and target; normals, weights and the search tree follow the pair.
    void Inverse() override;
    vtkMTimeType GetMTime() override;
    vtkAbstractTransform *MakeTransform() override;

    // Gives the mesh float point normals when it has none: true when it changed the mesh.
    static bool EnsurePointNormals(vtkPolyData *mesh);
    // Moves points by M and normals by the inverse transpose of M's upper 3x3
    // (renormalised), in parallel.
    static void TransformPointsAndNormals(vtkPoints *points, vtkPoints *normals, const double matrix[16]);

protected:
    xIterativeClosestPointTransform();
    ~xIterativeClosestPointTransform() override;

    void InternalUpdate() override;
    void InternalDeepCopy(vtkAbstractTransform *transform) override;

private:
    xIterativeClosestPointTransform(const xIterativeClosestPointTransform &) = delete;
    void operator=(const xIterativeClosestPointTransform &) = delete;

    struct TargetIndex;
    void BuildTargetLocator();
    bool RefreshNormals();
    void ComputeError(const std::vector<float> &sourcePoints);

    vtkPolyData *Source = nullptr;
    vtkPolyData *Target = nullptr;
    vtkSmartPointer<vtkFloatArray> SourceNormals;
    vtkSmartPointer<vtkFloatArray> TargetNormals;
    std::vector<float> SourceWeights;
    std::vector<float> TargetWeights;
    std::unique_ptr<TargetIndex> Index;
    xLandmarkTransform *LandmarkTransform = nullptr;

    int MaximumNumberOfIterations = 50;
    int CheckMeanDistance = 0;
    int MeanDistanceMode = 0;
    float MaximumMeanDistance = 0.01f;
    int MaximumNumberOfLandmarks = 2000;
    int StartByMatchingCentroids = 0;
    long long NumberOfClosestPoints = 1;
    int RandomLandmarkSampling = 0;
    int WeightingMode = 0;
    float OutlierFraction = 0.0f;
    float MaximumMatchDistance;
    int ErrorMode = 1;
    int MaximumNumberOfErrorLandmarks = 2000;
    float ErrorOutlierFraction = 0.0f;

    int NumberOfIterations = 0;
    float MeanDistance;
    float Error = -1.0f;
    float ErrorMeanDistance = -1.0f;
};
