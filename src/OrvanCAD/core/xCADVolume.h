// xCADVolume: the CT volume record of the CAD side: the CT image shared with the viewer
// (may be null), its transform, window and level, the volume prop the 3D views show, the
// cross-section plane, the dental curve (samples with a "Normals" array, the curve of the
// panoramic view), and the three multi-planar slice planes the slice views follow (plane
// 1 normal to x, plane 2 to y, plane 3 to z, all through the slice centre at first).
//
// Every move or turn of the planes first sets their origins and normals quietly, then
// marks each plane modified in a task of its own of a parallel task group (observers of a
// plane, such as the section rebuilds of the slice views, run there, concurrently for
// different planes), waits, and only then, on the calling thread, tells the input mode's
// reslice listeners: the first notice once per plane whose origin or normal moved by more
// than 1e-5 (code = its number), then the notice of moved planes (the second).
//
// Thread safety: GUI thread only, but for the plane observers described above.
#pragma once

#include <vtkSmartPointer.h>

#include <array>

class vtkImageData;
class vtkPolyData;
class vtkTransform;
class vtkVolume;
class xPlane;

// Where the slice planes stand: the slice centre, the normals of planes 3, 2 and 1 and
// one in-plane direction for each of them, and the half size of their squares in a 3D
// view (half the volume's z extent).
struct xSliceFrame {
    double centre[3] = {0, 0, 0};
    double normals[3][3] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    double axes[3][3] = {{1, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    double halfSize = 1.0;
};

class xCADVolume
{
public:
    xCADVolume();
    virtual ~xCADVolume();
    xCADVolume(const xCADVolume &) = delete;
    xCADVolume &operator=(const xCADVolume &) = delete;

    // The image; the slice centre goes to its centre, the planes to their axes, and a
    // volume prop drawn by the processor ray caster shows it with the window and level.
    // Quiet.
    void SetImage(vtkImageData *image);
    vtkImageData *GetImage() const;
    // Smallest and largest of the image's three spacings (0 without an image).
    double GetMinSpacing() const;
    double GetMaxSpacing() const;
    vtkVolume *GetVolumeProp() const;
    xSliceFrame GetSliceFrame() const;
    vtkTransform *GetTransform() const;

    void SetWindowLevel(double window, double level)
    {
        m_window = window;
        m_level = level;
    }
    double GetWindow() const { return m_window; }
    double GetLevel() const { return m_level; }

    // The plane shown by a view kind (1 to 3), null for other kinds.
    xPlane *GetItem(int kind) const;
    // The slice centre: the origin of plane 1.
    std::array<double, 3> GetFirstItemPoint() const;
    // Moves every plane's origin to the point clamped into the image bounds.
    void SetMPRCentre(const double point[3]);
    // Moves the planes to point, turns plane 1 to direction and plane 2 to normal.
    void SetMPRCentreAndOrientation(const double point[3], const double direction[3], const double normal[3]);
    // Turns the transform and the three planes by angle degrees about axis through the
    // slice centre; nothing for a zero angle or axis.
    void RotateSlicePlanes(double angle, const double axis[3]);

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
    // Marks the planes modified in parallel, then tells the reslice listeners.
    void NotifyPlanes();

    vtkSmartPointer<vtkImageData> m_image;
    vtkSmartPointer<vtkPolyData> m_dentalCurve;
    vtkSmartPointer<vtkVolume> m_volumeProp;
    vtkSmartPointer<vtkTransform> m_transform;
    std::array<vtkSmartPointer<xPlane>, 3> m_planes;
    // Origin and normal of each plane at its last notification.
    std::array<std::array<double, 6>, 3> m_notified{};
    double m_window = 4000.0;
    double m_level = 1000.0;
    std::array<double, 3> m_center{0.0, 0.0, 0.0};
    std::array<double, 9> m_crossSection{};
};
