// xDentalCurveReslice: the CT straightened along the viewer's panoramic curve.
//
// It holds the resampled panoramic curve (the base curve: points, one polyline, point
// arrays "Tangents" and "Normals"), the base curve moved across itself by the offset (the
// offset curve, the current panoramic layer), a point locator on each, three cursor
// planes in panoramic image coordinates, and the panoramic image: the CT resampled into
// panoramic space.
//
// Panoramic space: axis 0 along the curve (one sample per base point), axis 1 across it
// along the normals, axis 2 along the up direction u; origin (0, 0, 0) and spacing
// (s0, s1, s2). Voxel (t, j, k) stands for the CAD point
//   c_t + n_t (j - D1 / 2) s1 + u (k - D2 / 2) s2
// with c_t, n_t point and normal t of the base curve and D the panoramic dimensions.
//
// Notifications through the input mode's reslice-change source, without a sender: 3 after
// the offset curve was rebuilt, 4 (plane index) after a cursor plane changed, 5 after
// Setup, ShiftLayer or ResetCursor.
//
// The record's construction, set-up, layer and resampling operations (Setup, SetOffset,
// ShiftLayer, ResetCursor, the resampling and UpdateImage) live in the reslice library
// (praxolite_cad_reslice), which whoever creates a record links; the CAD core only keeps,
// reads and destroys it.
//
// Thread safety: GUI thread. Notification 4 can come from worker threads (the cursor
// planes are marked modified in parallel). The raw curve pointers stay valid until their
// curve is rebuilt (Setup for the base curve, SetOffset for the offset curve).
#pragma once

#include "OrvanCAD/core/xCADColors.h"

#include <vtkSmartPointer.h>
#include <vtkType.h>

#include <array>
#include <memory>
#include <vector>

class vtkImageData;
class vtkPoints;
class vtkPolyData;
class vtkStaticPointLocator2;
class xCallbackCommand;
class xCursorPlanes;
class xPlane;

class xDentalCurveReslice
{
public:
    xDentalCurveReslice();
    virtual ~xDentalCurveReslice();
    xDentalCurveReslice(const xDentalCurveReslice &) = delete;
    xDentalCurveReslice &operator=(const xDentalCurveReslice &) = delete;

    // ---- Set-up, layer and cursor --------------------------------------------------------

    // Resamples the curve's control points (CAD coordinates, in order) to one sample per
    // smallest CT spacing, gives it frames, builds the panoramic image and resets the
    // cursor. Nothing changes without a CT volume record and image, or for a curve shorter
    // than one CT spacing.
    void Setup(vtkPoints *points, const double up[3], const double ownerOrigin[3], double height);
    // Rebuilds the offset curve offset mm across the base curve; notification 3.
    void SetOffset(double offset);
    // Moves the layer and the cursor steps across-spacings across the curve (the offset
    // kept within +-10 mm); notifications 3, 4 (changed planes) and 5.
    void ShiftLayer(double steps);
    // Cursor planes back to the axes through the image centre, offset 0; notifications.
    void ResetCursor();

    // ---- Resampling ----------------------------------------------------------------------

    // Reallocates panoramic (the volume's scalar type) over the whole panoramic space and
    // fills it from volume: trilinear (outside: the volume's scalar minimum) or nearest
    // voxel (outside: 0). Both images of type char, unsigned char, short, unsigned int,
    // float or double; other types leave the new image zeroed.
    void ResampleVolume(vtkImageData *volume, vtkImageData *panoramic, int interpolate);
    // Refills the box extent (first and past-the-end index per axis, clamped into the
    // panoramic dimensions and written back) of an image of the panoramic dimensions.
    void ResampleVolumeRegion(vtkImageData *volume, vtkImageData *panoramic, int extent[6], int interpolate);
    // Rebuilds the panoramic image from the CT image, and keeps rebuilding it whenever the
    // CT image is modified with consistent scalars.
    void UpdateImage();
    // Rebuilds the panoramic image (when it follows the CT image) and tells the listeners.
    void Update();

    // ---- Queries -------------------------------------------------------------------------

    vtkIdType FindClosestCurvePoint(const double point[3], bool onBaseCurve) const;
    vtkIdType FindClosestCurvePoint(const float point[3], bool onBaseCurve) const;
    xColorRGBA GetCurveColor() const { return m_curveColor; }
    void SetCurveColor(const xColorRGBA &color) { m_curveColor = color; }
    // Largest and smallest spacing of the panoramic image.
    double GetMaxSpacing() const;
    double GetMinSpacing() const;
    void GetUpDirection(double up[3]) const;
    double GetOffset() const { return m_offset; }
    double GetHeight() const { return m_height; }
    double GetUpSpacing() const { return m_spacing[2]; }
    const std::array<double, 3> &GetSpacing() const { return m_spacing; }
    const std::array<int, 3> &GetDimensions() const { return m_dimensions; }
    vtkIdType GetSampleCount() const { return m_dimensions[0]; }
    float *GetOffsetNormals() const;
    float *GetOffsetPoints() const;
    float *GetBaseNormals() const { return m_baseNormals; }
    float *GetBaseTangents() const { return m_baseTangents; }
    float *GetBasePoints() const { return m_basePoints; }
    vtkPolyData *GetBaseCurve() const;
    vtkPolyData *GetOffsetCurve() const;
    vtkImageData *GetPanoramicImage() const;
    // The cursor: the common origin of the cursor planes, in panoramic image coordinates.
    double *GetCursorPosition() const;
    // Plane kind - 4 (view kinds 4, 5, 6); null for other kinds.
    xPlane *GetCursorPlane(int viewKind) const;
    xCursorPlanes *GetCursorPlanes() const { return m_cursorPlanes.get(); }
    // 0 <= index[a] < D_a on all three axes.
    bool IsVoxelIndexInside(const int index[3]) const;
    // A point in panoramic millimetres: index = point / spacing rounded half away from zero.
    bool IsPointInside(const double point[3]) const;
    // The CAD point of a panoramic index, the sample index clamped onto the curve.
    void IndexToWorld(const int index[3], double world[3]) const;
    // Panoramic millimetres to voxel indices (divided by the spacing, halves away from 0).
    void PointToIndex(const double point[3], int index[3]) const;
    // Where the CAD volume's planes stand for a cross-section at a panoramic index: the
    // CAD point, the up direction and the direction against the curve at its sample.
    void GetCrossSectionFrame(const int index[3], double world[3], double up[3], double across[3]) const;
    // Unit direction of the base curve's segment that ends at sample (0 outside).
    std::array<double, 3> GetTangent(int sample) const;
    // Maps a CAD point into panoramic millimetres (the inverse of IndexToWorld at whole
    // indices): the nearest base sample i, then x = i s0 + the offset along its tangent,
    // y = D1 s1 / 2 + the offset along its normal, z = D2 s2 / 2 + the offset along the
    // up direction. Answers i; -1 (and out unchanged) without a curve.
    vtkIdType MapPoint(const double point[3], double out[3]) const;

    // ---- Direct set-up without a CT image -------------------------------------------------

    // The base curve from samples with their normals (and tangents); D0 becomes the count.
    void SetCurve(const std::vector<std::array<float, 3>> &points, const std::vector<std::array<float, 3>> &normals,
                  const std::vector<std::array<float, 3>> &tangents = {});
    // Panoramic dimensions across the curve and along the up direction.
    void SetExtent(int across, int up)
    {
        m_dimensions[1] = across;
        m_dimensions[2] = up;
    }
    void SetSpacing(double alongCurve, double across, double up) { m_spacing = {alongCurve, across, up}; }
    void SetUpDirection(double x, double y, double z) { m_up[0] = x, m_up[1] = y, m_up[2] = z; }
    void SetHeight(double height) { m_height = height; }
    // Moves the cursor planes' common origin without marking them modified.
    void SetCursorPosition(double x, double y, double z);

private:
    static vtkSmartPointer<vtkStaticPointLocator2> BuildCurveLocator(vtkPolyData *curve);
    void RefreshBasePointers();
    void RefreshOffsetPointers();
    void Notify3() const;
    void Notify5() const;

    std::unique_ptr<xCursorPlanes> m_cursorPlanes;
    double m_ownerOrigin[3] = {0, 0, 0};
    double m_up[3] = {0, 0, 0};
    double m_offset = 0.0;
    float *m_offsetNormals = nullptr, *m_offsetTangents = nullptr, *m_offsetPoints = nullptr;
    float *m_baseNormals = nullptr, *m_baseTangents = nullptr, *m_basePoints = nullptr;
    double m_height = 45.0;
    xColorRGBA m_curveColor{};
    vtkSmartPointer<vtkPolyData> m_baseCurve, m_offsetCurve;
    vtkSmartPointer<vtkImageData> m_panoramic;
    vtkSmartPointer<vtkStaticPointLocator2> m_offsetLocator, m_baseLocator;
    vtkSmartPointer<xCallbackCommand> m_volumeObserver;
    std::array<int, 3> m_dimensions{0, 0, 0};
    std::array<double, 3> m_spacing{0.0, 0.0, 0.0};
};

// The record's earlier name.
using xCADReslice = xDentalCurveReslice;
