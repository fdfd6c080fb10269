// Milling along the concave creases of a surface: a tool path built from the surface's
// strong ravine samples (away from its open border) and from optional extra lines, carved
// into a voxel volume with ApplyMillingTool; and the masked smoothing that follows.
//
// The tool (a ball, or a flat cylinder of length 2R with rounded edges) keeps the fixed
// axis a = (-1, 0, 0) of the volume's frame. Directions within 22.5 degrees of a keep
// their own tilt; any other path point is touched by the tool from the side opposite to
// its direction: the tool's centre is placed so that its surface, seen from the centre
// along the (clamped) direction, passes through the point.
//
// Thread safety: everything is local to the call; calls on different surfaces and volumes
// may run at once. The surface's normals are recomputed.
#pragma once

class vtkDataArray;
class vtkImageData;
class vtkLinearTransform;
class vtkPolyData;

// diameter: the tool's, before its 0.05 margin; roundness: the flat tool's edge radius as
// a share of its radius; offset: the shift of every path point along its direction;
// transform: surface coordinates to the volume's; clearance: crest samples nearer than
// clearance + 0.1 to the open border are left out; extraLines: points of extra tool lines
// (with point normals: used as they stand); mask: one byte per surface point, 0 excludes
// the crest samples nearest to it (ignored unless it has one tuple per point).
void MillAlongCrestLines(float diameter, float roundness, float offset, bool flatTool, vtkPolyData *surface,
                         vtkImageData *volume, vtkLinearTransform *transform, double capValue, float clearance,
                         vtkPolyData *extraLines, vtkDataArray *mask);

// SmoothVolume(volume, mask, passes, fillPasses) unless both counts are 0. dims is read
// from the volume itself.
void SmoothMaskedVolume(vtkImageData *volume, unsigned char *mask, const int dims[3], int passes, int fillPasses);
