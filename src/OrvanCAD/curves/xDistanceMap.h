// Distance volume around a triangle mesh on a regular voxel grid.
//
// Every voxel whose centre lies within the search radius R (MaximumDistance times the
// largest side of the model bounds) of the mesh receives the distance to the nearest
// point of the mesh; other voxels, and voxels whose Mask byte is below 129, keep
// CapValue. With SignedDistance on, voxels inside the closed mesh (odd crossing count
// along their x row) get negative distances, and either DistanceModifier replaces the
// distance, or the mesh's "Weights" point array (M weights, the amplitude A, optionally
// the sigmoid parameter k) modulates it: d * s for A = 0, else d + (0.5 f(2s - 1, k) +
// 0.5) A, s being the weights interpolated at the nearest point.
//
// The voxels are interleaved over the threads of a vtkMultiThreader (at most the cell
// locator's slot count); each thread queries one vtkCellLocator2 on its own worker slot.
// Progress is reported from the calling thread only. The target is TargetImage when set
// (its own geometry and scalars), else the pipeline output.
#pragma once

#include <vtkImplicitModeller.h>

#include <functional>
#include <vector>

class vtkImageData;
class vtkTriangle;

class xDistanceMap : public vtkImplicitModeller
{
public:
    static xDistanceMap *New();
    vtkTypeMacro(xDistanceMap, vtkImplicitModeller);

    virtual void SetReservedFlag(int flag);
    virtual void SetSignedDistance(int flag);
    virtual void SetTargetImage(vtkDataSet *image);
    int GetSignedDistance() const { return SignedDistance; }
    int GetReservedFlag() const { return ReservedFlag; }
    vtkDataSet *GetTargetImage() const { return TargetImage; }
    // Borrowed; one unsigned byte per target voxel. Does not mark the object modified.
    void SetMask(vtkImageData *mask) { Mask = mask; }
    const std::vector<unsigned char> &GetInsideFlags() const { return InsideFlags; }

    // Replaces the distance when set and SignedDistance is on; called from all worker
    // threads at once.
    std::function<double(vtkTriangle *, double *, double)> DistanceModifier;

protected:
    xDistanceMap();
    ~xDistanceMap() override;

    int RequestData(vtkInformation *, vtkInformationVector **, vtkInformationVector *) override;

    int SignedDistance = 0;
    int ReservedFlag = 1;
    vtkDataSet *TargetImage = nullptr;
    vtkImageData *Mask = nullptr;
    std::vector<unsigned char> InsideFlags;

private:
    struct Pass;
    xDistanceMap(const xDistanceMap &) = delete;
    void operator=(const xDistanceMap &) = delete;
};
