// xViewWidget2D: one slice of the volume in a plane of any orientation (axial, coronal,
// sagittal, cross-section and tangent views; the panoramic view derives from it).
//
// The view keeps the slice plane and its axes: Z the normal, Y the direction that points
// down on the screen, X the one that points right. It shows the slice through a reslice
// mapper (thin, or a maximum, mean or minimum slab, or the scout projection through the
// whole volume), labels the four edges with patient directions (+x the patient's left,
// +y posterior, +z superior), fits and centres its camera on the slice and can overlay a
// threshold highlight. GUI thread only.
#pragma once

#include "OrvanView/views/xViewWidgetBase.h"

#include "OrvanCAD/vtk/xPlane.h"

#include <vtkImageResliceMapper.h>
#include <vtkImageSlice.h>
#include <vtkAxisActor2D.h>
#include <vtkImageData.h>
#include <vtkTextActor.h>

class vtkContourTriangulator;
class vtkCubeSource;
class vtkCutter;
class vtkImageResliceMapper;
class vtkImageSlice;
class vtkLookupTable;
class vtkTextActor;
class xPlane;

class xViewWidget2D : public xViewWidgetBase
{
    Q_OBJECT
public:
    xViewWidget2D(QWidget *parent, int viewType, TRawData *volume, Qt::WindowFlags flags = Qt::WindowFlags(),
                  const QSurfaceFormat &format = QSurfaceFormat::defaultFormat());
    ~xViewWidget2D() override;

    void UpdateView(bool notify) override;
    QString GetOrientationLabels() const override;
    double GetSlabThickness() override;
    void CenterOn(const double *point) override;
    void HideZoomCross() override { xViewWidgetBase::HideZoomCross(); }
    void Zoom(double step) override;
    void ResetPlane() override;
    void RebuildSliceMapper() override;
    void FitToWindow() override;
    const int16_t *BuildResliceImage() override;
    void SetRenderMode(int mode, double thickness) override;
    void SetSlabThickness(double thickness) override;
    void SetPlaneOrigin(const double point[3]) override;
    void GetOrigin(double out[3]) const override;
    void GetNormal(double out[3]) const override;
    void GetXAxis(double out[3]) const override;
    void GetYAxis(double out[3]) const override;
    void RotatePlane(double angle, const double axis[3]) override;
    void SetPlane(const double origin[3], const double normal[3], const double yAxis[3],
                  const double xAxis[3]) override;
    void GetWindowLevel(double out[2]) override;
    void SetWindowLevel(double width, double level) override;
    void ChangeWindowLevel(double dx, double dy) override;
    void SaveSliceState(CXml &document, const QString &prefix) override;
    void LoadSliceState(const CXml &document, const QString &prefix) override;

    virtual void FitCameraToSlice();
    virtual void GetSliceSize(double out[3]);
    virtual bool IsPanoramic() const { return false; }

    void SetBackgroundColors(const double first[3], const double second[3]);
    void SetDefaultBackground();
    void ShowThresholdOverlay(const double range[2]);
    void GetSliceSpacingAndDepth(double out[2]) const;
    int GetBuccalLingualSide() const;
    vtkImageSlice *GetImageSlice() const { return m_imageSlice; }
    vtkImageResliceMapper *GetSliceMapper() const { return m_sliceMapper; }
    xPlane *GetPlane() const { return m_plane; }
    vtkTextActor *GetOrientationLabel(int index) const { return m_labels[std::size_t(index)]; }
    bool IsCameraFitted() const { return m_fitted; }
    // The section of the volume box with the slice plane (its corners).
    int GetSectionCorners(std::vector<std::array<double, 3>> &corners);

protected:
    void UpdateOrientationLabels();
    void MakeSliceMapper();
    // The views' own distance from the volume to the camera along the plane normal.
    double CameraSide() const;
    void TouchPlaneIfMoved();
    double MaxParallelScale() const;

    vtkSmartPointer<xPlane> m_plane;
    double m_z[3] = {0, 0, 1};
    double m_x[3] = {1, 0, 0};
    double m_y[3] = {0, 1, 0};
    double m_slabThickness = 0.0;
    bool m_fitted = false;
    bool m_resetPending = false;
    vtkSmartPointer<vtkImageResliceMapper> m_sliceMapper;
    vtkSmartPointer<vtkImageSlice> m_imageSlice;
    vtkSmartPointer<vtkImageResliceMapper> m_thresholdMapper;
    vtkSmartPointer<vtkImageSlice> m_thresholdSlice;
    vtkSmartPointer<vtkLookupTable> m_thresholdTable;
    vtkSmartPointer<vtkCubeSource> m_volumeBox;
    vtkSmartPointer<vtkCutter> m_boxCutter;
    vtkSmartPointer<vtkContourTriangulator> m_sectionTriangulator;
    std::array<vtkSmartPointer<vtkTextActor>, 4> m_labels;
    double m_renderedOrigin[3] = {0, 0, 0};
    double m_renderedNormal[3] = {0, 0, 0};
};
