// Milling simulation: a rotating tool moved along a tool path and carved into a voxel
// volume of signed distances (negative inside), and the float working copy of a voxel
// volume of any of the eleven scalar types.
//
// The tool frame: z runs along the tool axis with z = 0 at the tool point (centre of the
// cutter's front face, or the tip of the ball) and z growing into the tool body, against
// the path direction. At every path position the tool's signed distance is evaluated at
// the voxel centres of a box of VoxelRadius voxels around the tool point's voxel, and each
// voxel keeps the smaller of its value and that distance.
//
// Without a usable CUDA device (CUDA::IsValid false, and always in builds without the
// toolkit) the path runs on the processors: path positions are spread over the threads
// and overlapping boxes update their voxels with an atomic minimum, so the result does
// not depend on the order of the positions.
//
// Thread safety: re-entrant; calls on different images may run at once.
#pragma once

class vtkImageData;

class xMillingGeometry
{
public:
    virtual ~xMillingGeometry() = default;
    // Signed distance from a point of the tool frame to the tool surface, negative inside.
    virtual float Distance(float x, float y, float z) const = 0;

    int VoxelRadius = 0;
};

// A flat-end cutter of radius Radius and length Height (0 <= z <= Height) whose two
// circular edges are rounded with CornerRadius; meant for 0 <= CornerRadius <= min(Radius,
// Height / 2).
class xMillingCylinder : public xMillingGeometry
{
public:
    float Distance(float x, float y, float z) const override;

    float CornerRadius = 0;
    float Radius = 0;
    float Height = 0;
};

// A ball cutter of radius Radius whose centre lies at z = Radius.
class xMillingSphere : public xMillingGeometry
{
public:
    float Distance(float x, float y, float z) const override;

    float Radius = 0;
};

// Carves the tool along the path (positions: tool points, directions: from the tool body
// towards the tool point, any non-zero length; 3 x count floats each, in the image's
// frame). A height of exactly 0 selects the ball, any other the cylinder. The trailing
// value is accepted and not read. False for an image without voxels, an empty path or a
// failure of the device path (the image then keeps its values); logs the size and the
// path taken through CUDA::Log.
bool ApplyMillingTool(float radius, float height, float cornerRadius, const float *positions, const float *directions,
                      int count, vtkImageData *image, double capValue);

// array[i] = voxel i converted to float, and the reverse (integers truncate toward zero;
// the unsigned 32-bit types go through a signed 64-bit value). Nothing for another scalar
// type, a zero count or an image holding fewer values.
void CopyImageToFloat(vtkImageData *image, float *array, int voxelCount);
void CopyFloatToImage(vtkImageData *image, const float *array, int voxelCount);
