// xCutOffsetProgress: trims the band of a guide body's distance volume along a cut surface.
//
// The volume holds distances d to a region surface; the body is the band between the
// offset and the outer distance. With shift set the job first re-centres the band: every
// voxel v becomes |v - s|, s = (offset + outer) / 2, and s is subtracted from both values
// (the outer distance then holds the half band h and the body is where v < h). Then the
// cut surface is laid into the grid as a wall of voxels and the body voxels that the seed
// cannot reach without crossing it are moved outside the band (v becomes 2h - v, so the
// band's edge stays where it was). Without a seed index the seed is the first voxel of the
// part of the body the wall encloses (of the parts at least a tenth the size of the
// largest, the one with the smallest bounding box: the others surround it); it is stored
// in the cut state. count (further passes) is not used.
//
// Thread safety: Run on one worker thread; the volume and the surface are not used
// elsewhere meanwhile.
#pragma once

#include "OrvanCAD/core/xLambdaProgress.h"

class vtkImageData;
class vtkPolyData;

struct xCutOffsetState {
    double SeedPosition[3] = {0, 0, 0};
    int SeedIndex[3] = {-1, -1, -1};
};

class xCutOffsetProgress : public xProgress
{
    Q_OBJECT
public:
    xCutOffsetProgress(vtkPolyData *cutSurface, vtkImageData *volume, float *offset, float *outerDistance, int count,
                       bool shift, xCutOffsetState *state);
    void Run() override;
    void Cancel() override {}

private:
    vtkPolyData *m_surface;
    vtkImageData *m_volume;
    float *m_offset, *m_outer;
    int m_count;
    bool m_shift;
    xCutOffsetState *m_state;
};
