// TPresenterWindow2D: the presenter of the slice views (axial, coronal, sagittal) and of
// the panoramic view. Besides its single view it can show a cross-section series: a grid
// of up to 30 parallel views of the same kind (TCrossSectionLayout). It creates its view
// with toolbar and zapper, keeps the bookmark grids, saves the bookmarks and image states
// of its views, manages the implant layout slider under the coronal view of the implant
// layouts and hands render mode, slab and window to all of its views. GUI thread only.
#pragma once

#include "OrvanView/presenters/TPresenterWindow.h"

class TCurveSource;
class TImplantLayoutSlider;

class TPresenterWindow2D : public TPresenterWindow
{
    Q_OBJECT
public:
    explicit TPresenterWindow2D(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~TPresenterWindow2D() override;

    bool CreateView(int viewType) override;
    void CreateCrossSections(int columns, int rows) override;
    void ClearCrossSections() override;
    void SetCrossSectionCentre(const double point[3]) override;
    void SetPlane(const double origin[3], const double normal[3], const double yAxis[3],
                  const double xAxis[3]) override;
    void RotatePlanes(double angle, const double axis[3]) override;
    void SetCrossSectionSpacing(double spacing) override;
    void AddBookmark(int id) override;
    void RestoreBookmark(int id) override;
    void RemoveBookmark(int id) override;
    void ClearBookmarks() override;
    void SaveBookmarks(CXml &document, const QString &prefix) override;
    void LoadBookmarks(const CXml &document, const QString &prefix) override;
    void SaveFilterSettings(CXml &document, const QString &prefix) override;
    void LoadFilterSettings(const CXml &document, const QString &prefix) override;
    void SaveImageStates(CXml &document, const QString &prefix) override;
    void LoadImageStates(const CXml &document, const QString &prefix) override;
    void UpdateViews() override;
    void RenderViews() override;
    void RecentreViews() override;
    void FitViews() override;
    void FitViewsToImage() override { FitViews(); }
    void FitViewsOneToOne() override { FitViews(); }
    void ReloadViews() override;
    void RefreshViews() override;
    void RotateCoordinateSystem(int steps) override;
    void GrabImage(QImage &image) override;
    void PlaceCubeIndicators() override;
    void SaveCurrentImage(const QString &prefix) override;
    void SetVisible(bool visible) override;

    void SetWindowLevel(double width, double level);
    void GetCurrentWindowLevel(double out[2]) const;
    void UpdateImplantLayoutSliderButton();
    // Slice position and range of the current view in millimetres (for the zapper).
    double GetSlicePosition() const;
    double GetSliceRange() const;
    // Moves the current view's slice to a position in millimetres along its normal.
    void SetSlicePosition(double millimetres);

    void SyncCrossSectionLayout(TCurveSource *curve);
    void UpdateSeriesOrigins();
    void MoveCrossSections(double a, double b, const double point[3], const double axis[3], int mode, bool recentre);
    TCrossSectionLayout *GetCrossSectionLayout() const { return m_crossSections.get(); }
    TImplantLayoutSlider *GetImplantLayoutSlider() const { return m_implantSlider; }
    int GetSeriesViewType() const { return m_seriesViewType; }

Q_SIGNALS:
    void finishAnnotation();

public Q_SLOTS:
    void SetFilterMode(int mode, double thickness = 0);
    void SetThickness(double thickness = 0);
    void ResetCoordinates();
    void updateImplantLayoutSliderButton(int value) {}
    void resetImplantLayoutSlider(int value = 0);

private:
    void GetSliceSpan(double &position, double &range) const;
    void UpdateImplantLayoutSlider();

    int m_seriesViewType = 1;
    double m_viewColor[4] = {1, 0, 0, 1};
    int m_presenterViewType = 0;
    TImplantLayoutSlider *m_implantSlider = nullptr;
    int m_sliderAnchor[2] = {0, 0};
};
