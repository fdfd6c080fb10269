// Volume library: distance volumes of meshes, voxelisation and iso-surfaces.
//
// The road of an offset, shell or remeshed copy: VoxelizeMesh (or VoxelizeAligned, or a
// voxelisation along a direction) lays a cubic grid around a mesh and fills it with the
// distance to the surface, negative inside with signed distances; ComputeDistanceVolume
// does the same on a grid the caller prepared; ExtractIsoSurface or MeshVolumeReconstruct
// turn the volume back into a mesh; VolumeRemesh runs the whole road in place.
//
// The distance functions return (D / G, D): D the largest distance the volume represents
// (voxels beyond the engine's band hold D, or -D deep inside), G the grid's longest side.
// No voxels, no polygons or G = 0 give (0, 0) and leave the image as it was.
//
// Engines: the processor modeller xDistanceMap in a band of D around the surface
// (D = 4 sample steps + |maximum distance|), followed by the interior sign fill. The GPU
// engine is chosen only on a valid CUDA device and needs the GPU distance map job.
//
// Meshes that a function moves into another frame get their points back bit for bit.
// Every function computes on the calling thread and opens no window: progress goes to
// the ProgressSink the caller passes (none: no reports), with the progress text as its
// caption. A caller that wants the modal progress dialog runs the whole call inside one
// (xLambdaProgress::RunWithProgress); nothing here can be cancelled half-way, so a
// returned volume is always complete.
//
// Thread safety: the calling thread blocks until done and receives every progress report;
// the mesh and image must not be used elsewhere meanwhile. The distance overrides are
// process-wide and must not change while a distance volume is computed; the installed
// function runs on many threads.
#pragma once

#include <vtkType.h>

#include <QString>

#include <functional>
#include <utility>

class vtkDataSet;
class vtkImageData;
class vtkPolyData;
class vtkTransform;
class vtkTriangle;

namespace xVolumeLibrary {

// A replacement of the distance stored for a voxel: the sub-triangle areas of the closest
// point X (a0 opposite V0: area of X V1 V2, and so on), their sum (a1 + a0) + a2, the
// closest triangle's point ids, the engine's (signed) distance and an output weight.
using DistanceOverride = std::function<double(float a0, float a1, float a2, float aSum, vtkIdType *pointIds,
                                              double distance, float &weight)>;
// The processor engine's form: closest triangle (float points, the mesh's point ids),
// closest point and distance.
using TriangleDistanceOverride = std::function<double(vtkTriangle *triangle, double *closest, double distance)>;

// Receives the caption and the share done in percent (0 to 100, rising, 100 last) of a
// long computation, on the thread that called the library function.
using ProgressSink = std::function<void(const QString &text, int percent)>;

// The process-wide mode setting handed to the processor distance modeller (false at
// start); the body builders set it around a voxelisation that runs without CUDA.
bool &CpuFallbackFlag();

// Installs the function for the engine the device selects (GPU hook on a valid CUDA
// device, else the processor hook, through the triangle adapter). An empty function
// clears both hooks.
void InstallDistanceMapOverrides(const DistanceOverride &function);
void ClearDistanceMapOverrides();
DistanceOverride &GPUDistanceOverride();
TriangleDistanceOverride &CPUDistanceOverride();

// Distances from the voxels of the caller's image (geometry and scalar type kept) to the
// mesh, placed by the inverse of transform (may be null). The processor engine applies an
// installed distance override and searches within D of the surface.
std::pair<double, double> ComputeDistanceVolume(vtkImageData *image, vtkTransform *transform, vtkPolyData *mesh,
                                                float maximumDistance, bool signedDistance, const QString &progressText,
                                                const ProgressSink &progress = {});

// Gives image a cubic float grid around the mesh's bounds (each side widened by the
// larger of its margin and |maximumDistance|, then by two voxels), sampleCount samples
// along the longest side, and fills it with distances. margins: low x, high x, low y,
// high y, low z, high z.
std::pair<double, double> VoxelizeMesh(vtkDataSet *mesh, vtkImageData *image, float maximumDistance,
                                       bool signedDistance, const float margins[6], int sampleCount,
                                       const QString &progressText, const ProgressSink &progress = {});
// VoxelizeMesh in the frame of the mesh's oriented box; transform is set to map that
// frame to the mesh's frame.
std::pair<double, double> VoxelizeAligned(vtkPolyData *mesh, vtkImageData *image, vtkTransform *transform,
                                          float maximumDistance, bool signedDistance, float margin, int sampleCount,
                                          const QString &progressText, const ProgressSink &progress = {});

// ---- Voxelisation in a frame turned towards a direction ---------------------------------

// Appends to transform (post-multiply) the change from world coordinates into the frame
// of the mesh's oriented box, centred on the mesh's bounds centre and turned so that the
// direction points along -x.
void AlignTransformToMeshF(vtkPolyData *mesh, vtkTransform *transform, const float direction[3]);
void AlignTransformToMesh(vtkPolyData *mesh, vtkTransform *transform, const double direction[3]);
// Margins around the mesh's world bounds re-expressed around its bounds in the frame.
void MarginsInFrame(vtkPolyData *mesh, vtkTransform *transform, const float marginsIn[6], float marginsOut[6]);
// Voxelises the mesh in that frame (an offset distance of 0 becomes 0.2); on return the
// transform maps frame to world. Returns result, filled with (D / G, D).
double *VoxelizeAlongDirection(double result[2], vtkPolyData *mesh, vtkImageData *image, vtkTransform *transform,
                               const float direction[3], float offsetDistance, const float margins[6], int sampleCount,
                               bool signedDistance, bool marginsInFrame, const QString &label,
                               const ProgressSink &progress = {});
// The same with the sample count from a voxel size.
double *VoxelizeAlongDirectionSized(double result[2], vtkPolyData *mesh, vtkImageData *image, vtkTransform *transform,
                                    const float direction[3], float offsetDistance, const float margins[6],
                                    float voxelSize, bool signedDistance, bool marginsInFrame, const QString &label,
                                    const ProgressSink &progress = {});
double *VoxelizeAlongMesh(double result[2], vtkPolyData *mesh, vtkImageData *image, vtkTransform *transform,
                          const double direction[3], float offsetDistance, const float margins[6], int sampleCount,
                          bool signedDistance, bool marginsInFrame, const QString &label,
                          const ProgressSink &progress = {});

// ---- Iso-surfaces -----------------------------------------------------------------------

// The contour of the volume's active scalars at isoValue, as the contouring gives it.
void ExtractIsoSurface(vtkImageData *volume, float isoValue, vtkPolyData *target);
// The contour's piece of largest area, turned around and cleaned; an empty contour
// leaves target unchanged.
void MeshVolumeReconstruct(vtkPolyData *target, vtkImageData *volume, float isoValue);
// Replaces the mesh by the surface at distance from it, remeshed through a volume in the
// frame of its oriented box (distance 0 with signed distances: a watertight remeshed copy).
std::pair<double, double> VolumeRemesh(vtkPolyData *mesh, float distance, bool signedDistance, float margin,
                                       int sampleCount, const QString &progressText, const ProgressSink &progress = {});

} // namespace xVolumeLibrary
