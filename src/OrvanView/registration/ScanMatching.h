// Scan-to-volume matching: the computations behind the STL registration step, on plain VTK
// data so that they run and are tested without the views.
//
// Units: everything here is in scene units (one unit = the volume's smallest voxel
// spacing; the volume's image has spacing voxel spacing / smallest spacing and origin 0),
// except where a name says millimetres.
//
// MatchPoints: a rigid landmark transform (vtkLandmarkTransform, rigid body, no scaling)
// carrying the source points onto the target points, pairs taken by index up to the
// shorter list.
//
// BestFit: the iso-surface of the volume, resampled at twice its own voxel spacing and
// cropped to the clipping box, is the target; the source is the part of the placed scan
// (its points) inside cubes of half size radius around the registration points. An ICP
// (vtkIterativeClosestPointTransform: rigid, at most 50 iterations and 200 landmarks, RMS
// mean distance checked against 0.01) refines the scan's pose. Resampling and cropping use
// the image's own (scene) spacing, so the same anatomy is fitted whatever the voxel size.
//
// Stateless; each call builds its own pipeline, so calls may run on any thread as long as
// their inputs are not changed meanwhile.
#pragma once

#include <vtkSmartPointer.h>

#include <array>
#include <vector>

class vtkImageData;
class vtkMatrix4x4;
class vtkPolyData;

namespace scan_matching {

using Point = std::array<double, 3>;

// Null when no pair is given.
vtkSmartPointer<vtkMatrix4x4> MatchPoints(const std::vector<Point> &source, const std::vector<Point> &target);

// The iso-surface of the image at the level, resampled at twice the image's spacing and
// cropped to the box (scene units, clamped to the image); empty when nothing lies inside.
vtkSmartPointer<vtkPolyData> VolumeSurface(vtkImageData *image, const double boxMin[3], const double boxMax[3],
                                           int level);

// The points of the scan within the cubes [c - radius, c + radius] around the centres
// (each once, however many cubes hold it), as a point set: the fit reads points only.
vtkSmartPointer<vtkPolyData> ScanNeighbourhoods(vtkPolyData *scan, const std::vector<Point> &centres, double radius);

struct BestFitResult {
    bool fitted = false;                      // the ICP ran (source and target had points)
    vtkSmartPointer<vtkMatrix4x4> transform;  // scene units, relative to the scan's pose
    double meanDistance = -1;                 // scene units, over the last landmarks
};

// source: the scan's neighbourhoods; target: the volume surface.
BestFitResult FitSurfaces(vtkPolyData *source, vtkPolyData *target);

} // namespace scan_matching
