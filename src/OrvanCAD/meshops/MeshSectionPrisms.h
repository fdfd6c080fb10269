// Capped prisms on the sections of a mesh near the high-x end of a voxel volume.
//
// The mesh is cut by the plane x = xmax - 3 x spacing - margin (normal -x); every closed
// section contour is offset within the plane, wound one way about the normal, extruded
// by the height along +x (out of the volume) with 20 rows of wall and closed at both ends
// by ear-clipped caps, wound outwards. The prisms are appended to the target, which is
// cleaned.
#pragma once

class vtkImageData;
class vtkPolyData;

struct xSectionPrismSettings {
    float offset = 0.01f; // in-plane offset of the contours
    float height = 20.0f; // extrusion along +x
};

// A mesh that the plane does not cut leaves target unchanged; a contour that cannot be
// filled gives a prism without that cap.
void AddSectionPrismsAtVolumeEnd(const xSectionPrismSettings &settings, vtkImageData *volume, vtkPolyData *mesh,
                                 vtkPolyData *target, float margin);
