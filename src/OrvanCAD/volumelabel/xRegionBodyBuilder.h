// xRegionBodyBuilder: builds the body of a surgical guide, a tray or a bone graft over the
// region of a mesh label enclosed by a closed path of its vertices.
//
// The body lies between an inner surface at Offset from the region and an outer surface at
// the thickness, cut back along the surfaces along the path and smoothed. Its two
// thicknesses come from one isotropic distance volume: the region is stretched by
// r = PerimeterThickness / MaxThickness along the label frame's first axis before the
// voxelisation and the grid is compressed by 1 / r afterwards, so that the outer distance
// D = (Offset + max(PerimeterThickness, MaxThickness)) * r gives about MaxThickness along
// that axis and PerimeterThickness across it. The volume ends up as h - |d - s| (s the
// band's middle, h its half width): positive inside the body, zero on both surfaces; the
// mask holds d - Offset so that later edits cannot move the inner surface.
//
// Create runs on the GUI thread and shows each long step in the modal progress dialog; it
// records no undo and does not add the label to the document.
#pragma once

#include <QString>

#include <vtkType.h>

#include <cstdint>
#include <memory>
#include <vector>

class xMeshLabel;
class xVolumeLabel;

struct xRegionBodySettings {
    float Offset = 0.1f;
    float MaxThickness = 3.0f;
    float PerimeterThickness = 2.0f;
    float Smoothness = 3.0f;
    bool IsTray = false;
    std::int32_t ObjectType = 27;
    QString Name;
    bool TwoCutPasses = true;
    bool GuideCutTuning = true;
    bool InvertGraftRegion = false;
    bool GraftPreparation = false;
};

class xRegionBodyBuilder
{
public:
    // The stretch ratio r, its reciprocal and the outer distance D of the settings, in
    // single precision.
    struct Distances {
        float Ratio, InverseRatio, Outer;
    };
    static Distances ComputeDistances(const xRegionBodySettings &settings);

    // The new label, or an empty pointer when no CAD document exists, a thickness is not
    // above zero, or the path encloses no region of the label (the builder's members then
    // keep their values).
    std::shared_ptr<xVolumeLabel> Create(xMeshLabel *label, const std::vector<vtkIdType> &path,
                                         const xRegionBodySettings &settings);

    float Offset = 0;
    double RelativeDistance = 0;
    double MaximumDistance = 0;
};

// Every voxel v of the label's volume becomes -(v - c) (v - c in single precision for
// float and the integer types, in double for double).
void FlipVolumeAboutValue(xVolumeLabel *label, float c);
