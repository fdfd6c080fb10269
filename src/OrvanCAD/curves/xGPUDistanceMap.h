// Distance volume of a triangle mesh computed on the graphics processor.
//
// Every voxel of the target grid receives the distance from its centre to the nearest triangle,
// negative inside the mesh when SignedDistance is set. The GPU computation (DistanceMap) seeds
// the voxels around each triangle with exact distances and nearest triangles, counts the mesh
// crossings of every lattice line parallel to x, propagates the nearest triangles through 24
// directional sweeps and writes the distances, signed by the parity of the running crossing
// count along each x row. Afterwards, on the processor, the mesh's "Weights" point array (M
// weights, the amplitude A, optionally the sigmoid parameter k) modulates the distances, or
// AreaDistanceModifier rewrites them from the nearest triangle.
//
// There is no processor fallback here: without a usable device, or on any CUDA error, Run logs
// the cause to the CAD log, answers false and leaves the target's scalars as they were; the
// volume library then takes its processor distance map. The kernels' arithmetic lives in
// xDistanceMapKernels.h and runs on the processor too (RunDistanceKernelsOnProcessor), which is
// how it is checked where no device exists.
//
// Thread safety: Run may execute on a worker thread (progress goes through the signal);
// AreaDistanceModifier is called from several threads at once.
#pragma once

#include "OrvanCAD/core/xLambdaProgress.h"

#include <vtkType.h>

#include <functional>

class vtkDataSet;
class vtkImageData;
class vtkPolyData;

// Progress of the distance computation, 0 to 1.
using xDistanceMapProgress = std::function<void(double fraction)>;

// The GPU computation into target (dimensions and scalars set); nearest receives the nearest
// triangle of every voxel in GPU order (g = i ny nz + j nz + k), -1 where none. False, target
// untouched, when the mesh has no triangles, the target no voxels, no device can be counted
// ("CUDA::cudaGetDeviceCount::Error" in the CAD log) or there is none, or a CUDA step fails.
bool DistanceMap(vtkPolyData *mesh, vtkImageData *target, bool signedDistance, const xDistanceMapProgress &progress,
                 int *nearest);

// The same kernels, run on the processor in launch order.
bool RunDistanceKernelsOnProcessor(vtkPolyData *mesh, vtkImageData *target, bool signedDistance,
                                   const xDistanceMapProgress &progress, int *nearest);

class xGPUDistanceMap : public xProgress
{
    Q_OBJECT
public:
    using Modifier = std::function<double(float a0, float a1, float a2, float aSum, vtkIdType *pointIds,
                                          double distance, float &blend)>;
    using Engine = std::function<bool(vtkPolyData *, vtkImageData *, bool, const xDistanceMapProgress &, int *)>;

    xGPUDistanceMap(vtkDataSet *mesh, const double *bounds, vtkImageData *targetImage, int resolution,
                    double *farDistanceOut, bool gridPrepared, bool signedDistance);
    ~xGPUDistanceMap() override;

    void Run() override;
    void Cancel() override {}
    // Whether the last Run wrote distances.
    bool Succeeded() const { return Success; }

    Modifier AreaDistanceModifier;
    // The distance computation; DistanceMap unless replaced (the processor runs the same kernels).
    Engine DistanceEngine = DistanceMap;

private:
    void ApplyWeights(const int *nearest);

    vtkDataSet *Mesh;
    const double *Bounds;
    vtkImageData *TargetImage;
    int Resolution;
    double *FarDistanceOut;
    bool GridPrepared;
    bool SignedDistance;
    bool Success = false;
};
