// xViewWidgetCPR: the panoramic view, a curved planar reformation of the volume along the
// panoramic curve.
//
// The view owns a TCPRReslicer that samples the curve and builds the 16-bit panoramic
// image: one column per curve sample, one row per step along the sample's up vector, the
// curve itself on the middle row. The image lies in the scene plane y = 0 (x the column,
// z the row); the view keeps a current sample on the curve, converts between world
// (view-unit) points and panoramic image positions and draws a millimetre ruler. Until a
// curve of at least two points arrives the view shows nothing. GUI thread only.
#pragma once

#include "OrvanView/views/xViewWidget2D.h"

#include <memory>

class TCPRReslicer;
class TCurveSource;
class vtkImageSliceMapper;
class xCPRRuler;

class xViewWidgetCPR : public xViewWidget2D
{
    Q_OBJECT
public:
    xViewWidgetCPR(QWidget *parent, int viewType, TRawData *volume, Qt::WindowFlags flags = Qt::WindowFlags(),
                   const QSurfaceFormat &format = QSurfaceFormat::defaultFormat());
    ~xViewWidgetCPR() override;

    void SetCurveSource(TCurveSource *curve, bool keepPlane);
    TCPRReslicer *GetCurveSource() const { return m_reslicer.get(); }
    void BuildPanoramicImage(bool keepPlane);
    void SetPanoramicHeight(double mm) { m_panoramicHeight = mm; }
    double GetPanoramicHeight() const { return m_panoramicHeight; }
    bool HasImage() const { return m_imageSlice != nullptr && m_width > 0; }

    // Panoramic image position (column, offset along the normal, row) of a world point;
    // answers the sample index used.
    int WorldToCPR(const double q[3], double out[3], const double *refPoint, int index, bool project);
    void CPRToWorld(const double position[3], double out[3]) const;
    void RescaleFocalPoint();
    void GetCurveNormalAt(const double point[3], double out[3]) const;
    void GetCurveStep(int offset, double out[3]) const;
    void DisplayToCPR(double x, double y, double out[3]);
    int GetCurrentIndex() const { return m_currentIndex; }
    int GetSelectedIndex() const { return m_selectedIndex; }
    double GetWidthRatio() const { return m_widthRatio; }
    xCPRRuler *GetRuler() const { return m_ruler.get(); }

    void UpdateView(bool notify) override;
    void FitCameraToSlice() override;
    bool IsPanoramic() const override { return true; }
    void GetOrigin(double out[3]) const override;
    void GetNormal(double out[3]) const override;
    void GetXAxis(double out[3]) const override;
    void GetYAxis(double out[3]) const override;
    void SetPlaneOrigin(const double point[3]) override;
    void SetPlane(const double origin[3], const double normal[3], const double yAxis[3],
                  const double xAxis[3]) override;
    void ResetPlane() override;
    void SelectCurvePoint(const double *point) override;
    void WorldToImage(const double point[3], double out[2]) override;
    void WorldToDisplayOnPlane(const double point[3], double out[3]) override;
    void WorldToDisplayOnPlane(const double point[3], double out[3], bool useCurrent);
    void DisplayToWorld(double x, double y, double out[3]) override;
    void StartZoom(int x, int y) override;
    void GetImageDimensions(int out[3]) override;
    double GetPixelValue(const double position[2]) override;
    void GetWindowLevel(double out[2]) override;
    void SetWindowLevel(double width, double level) override;
    const int16_t *BuildResliceImage() override;
    QString GetOrientationLabels() const override { return QStringLiteral("SIRL"); }

private:
    int SampleCount() const;
    const double *SamplePoint(int i) const;

    std::unique_ptr<TCPRReslicer> m_reslicer;
    double m_panoramicHeight = 45.0;
    int m_currentIndex = -1;
    double m_currentPoint[3] = {0, 0, 0};
    int m_selectedIndex = -1;
    int m_width = 0;
    int m_height = 0;
    double m_widthRatio = 1.0;
    vtkSmartPointer<vtkImageData> m_image;
    vtkSmartPointer<vtkImageSliceMapper> m_imageMapper;
    double m_window[2] = {0, 0};
    std::unique_ptr<xCPRRuler> m_ruler;
};
