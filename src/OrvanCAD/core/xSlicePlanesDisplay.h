// xSlicePlanesDisplay: the three slice planes of the CAD volume drawn in a 3D view as
// squares round the slice centre (half size half the volume's z extent), each in the
// colour of its plane's axis (x green, y blue, z red). Mode 1 draws the frames, mode 2 the
// frames over translucent faces.
//
// Thread safety: GUI thread only.
#pragma once

#include "OrvanCAD/core/xCADVolume.h"

#include <vtkSmartPointer.h>

#include <array>

class vtkActor;
class xViewWidget;

class xSlicePlanesDisplay
{
public:
    explicit xSlicePlanesDisplay(xViewWidget *view);
    ~xSlicePlanesDisplay();
    xSlicePlanesDisplay(const xSlicePlanesDisplay &) = delete;
    xSlicePlanesDisplay &operator=(const xSlicePlanesDisplay &) = delete;

    void ResetColors();
    void Update(int mode, const xSliceFrame &frame);
    vtkActor *GetFrameActor(int index) const { return m_frames[static_cast<std::size_t>(index)]; }
    vtkActor *GetFaceActor(int index) const { return m_faces[static_cast<std::size_t>(index)]; }

private:
    xViewWidget *m_view;
    std::array<vtkSmartPointer<vtkActor>, 3> m_frames;
    std::array<vtkSmartPointer<vtkActor>, 3> m_faces;
};
