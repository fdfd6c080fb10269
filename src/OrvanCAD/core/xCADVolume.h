// xCADVolume: the CT volume record of the CAD side: the CT image shared with the viewer
// (may be null), its centre, the cross-section plane of the slice views and the dental
// curve (samples with a "Normals" array, the curve of the panoramic view).
//
// Thread safety: GUI thread.
#pragma once

#include <vtkSmartPointer.h>

#include <array>

class vtkImageData;
class vtkPolyData;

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

    // The dental curve: float points with a float "Normals" point array of three
    // components. The accessors answer 0 samples and null pointers without such a curve.
    void SetDentalCurve(vtkPolyData *curve);
    vtkPolyData *GetDentalCurve() const;
    long long GetDentalCurveSampleCount() const;
    const float *GetDentalCurvePoints() const;
    const float *GetDentalCurveNormals() const;

private:
    vtkSmartPointer<vtkImageData> m_image;
    vtkSmartPointer<vtkPolyData> m_dentalCurve;
    std::array<double, 3> m_center{0.0, 0.0, 0.0};
    std::array<double, 9> m_crossSection{};
};
