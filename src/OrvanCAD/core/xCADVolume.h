// xCADVolume: the CT volume record of the CAD side: the CT image shared with the viewer
// (may be null), its centre and the cross-section plane of the slice views.
//
// Thread safety: GUI thread.
#pragma once

#include <vtkSmartPointer.h>

#include <array>

class vtkImageData;

class xCADVolume
{
public:
    xCADVolume();
    virtual ~xCADVolume();

    void SetImage(vtkImageData *image);
    vtkImageData *GetImage() const;
    // Smallest and largest of the image's three spacings (0 without an image).
    double GetMinSpacing() const;
    double GetMaxSpacing() const;

    void SetImageCenter(double x, double y, double z) { m_center = {x, y, z}; }
    std::array<double, 3> GetImageCenter() const { return m_center; }
    // Places the cross-section plane through origin spanned by the two directions.
    void SetCrossSection(const double origin[3], const double first[3], const double second[3]);
    const std::array<double, 9> &GetCrossSection() const { return m_crossSection; }

private:
    vtkSmartPointer<vtkImageData> m_image;
    std::array<double, 3> m_center{0.0, 0.0, 0.0};
    std::array<double, 9> m_crossSection{};
};
