// TPresenterWindow: the window of the planning workspace that holds one view (or a grid
// of up to 30 views of one kind, a cross-section series) with the view's toolbar, an
// optional zapper (the slice slider strip along the right edge) and a finish toolbar
// while a curve or polygon can be finished.
//
// It draws a one-pixel frame in the view's colour (darker while the mouse is elsewhere),
// lays its views out in rows and columns inside that frame, keeps the grid of each
// bookmark and applies the camera drags of one view to all of its views (linked zoom,
// pan and rotation). The current view is the middle one. TPresenterWindow2D and
// TPresenterWindow3D create the views. GUI thread only.
#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>

class QImage;
class QMenu;
class TCrossSectionLayout;
class TFinishToolbar;
class xViewWidgetBase;
class CXml;

class TPresenterWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxViews = 31;

    struct BookmarkLayout {
        int id = 0;
        int columns = 1;
        int rows = 1;
        double origin[3] = {0, 0, 0};
    };

    explicit TPresenterWindow(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~TPresenterWindow() override;

    virtual void UpdateToolbars();
    virtual void RebuildSliceMappers();
    virtual void RestoreBookmark(int id) {}
    virtual void AddBookmark(int id) {}
    virtual void RemoveBookmark(int id) {}
    virtual void ClearBookmarks() {}
    virtual void SaveBookmarks(CXml &document, const QString &prefix) {}
    virtual void LoadBookmarks(const CXml &document, const QString &prefix) {}
    // The image-filter settings (slab render mode and thickness) under the prefix.
    virtual void SaveFilterSettings(CXml &document, const QString &prefix) {}
    virtual void LoadFilterSettings(const CXml &document, const QString &prefix) {}
    virtual void SaveImageStates(CXml &document, const QString &prefix) {}
    virtual void LoadImageStates(const CXml &document, const QString &prefix) {}
    virtual void ChangeWindowLevel(double dx, double dy);
    virtual bool CreateView(int viewType) = 0;
    virtual void ShowBackgroundImage();
    virtual void RemoveBackgroundImage();
    virtual void SetToolbarsVisible(bool toolbar, bool zapper);
    virtual void ShowFinishToolbar(int type, bool show);
    virtual void SetCrossSectionSpacing(double spacing) {}
    virtual xViewWidgetBase *GetCurrentView() const;
    xViewWidgetBase *GetView(int index) const;
    xViewWidgetBase *Get3DView() const;
    int IndexOfView(const xViewWidgetBase *view) const;
    virtual void UpdateViews() {}
    virtual void RenderViews() {}
    virtual void SetCrossSectionCentre(const double point[3]) {}
    void GetCurrentOrigin(double out[3]) const;
    void GetCurrentNormal(double out[3]) const;
    virtual void RefreshScout() {}
    virtual void RecentreViews() {}
    virtual void FitViews() {}
    virtual double GetZoomFactor() const { return 1.0; }
    void StartLinkedZoom(int x, int y);
    void StartLinkedPan(int x, int y);
    void EndLinkedInteraction();
    void ApplyLinkedMotion(int x0, int y0, int x1, int y1, xViewWidgetBase *sender);
    virtual void SetPlane(const double origin[3], const double normal[3], const double yAxis[3],
                          const double xAxis[3]) = 0;
    virtual void RotatePlanes(double angle, const double axis[3]) {}
    virtual void FitViewsToImage() {}
    virtual void FitViewsOneToOne() {}
    virtual void CreateCrossSections(int columns, int rows) {}
    virtual void ClearCrossSections() {}
    int GetViewCount() const { return m_viewCount; }
    bool HasLayout(int rows, int columns) const { return m_rows == rows && m_columns == columns; }
    bool HasMultipleViews() const { return m_viewCount > 1; }
    QString GetLayoutName() const;
    virtual void SaveCurrentImage(const QString &prefix) {}
    virtual void ReloadViews() = 0;
    virtual void RefreshViews() = 0;
    virtual void RotateCoordinateSystem(int steps) = 0;
    virtual void GrabImage(QImage &image) = 0;
    virtual void PlaceCubeIndicators() = 0;
    void LayoutViews(int width, int height);
    void Relayout(int width, int height);
    virtual void SetVisible(bool visible) = 0;

    void SetFrameColor(const QColor &color);
    QColor GetFrameColor() const { return m_frameColor; }
    void SetShowZappers(bool show) { m_showZappers = show; }
    bool GetShowZappers() const { return m_showZappers; }
    int GetViewType() const;
    bool KeepsViewInLayout(int layoutType) const;
    QWidget *GetToolbar() const { return m_toolbar; }
    QWidget *GetZapper() const { return m_zapper; }
    TFinishToolbar *GetFinishToolbar() const;
    int GetFinishToolbarType() const { return m_finishToolbarType; }
    // The "Finish Curve" bar follows the active panoramic curve while it is drawn: in the
    // panoramic view of layout 5, on the axial slice of layouts 4 and 15.
    void UpdateCurveFinishToolbar();
    const QList<BookmarkLayout> &GetBookmarkLayouts() const { return m_bookmarkLayouts; }
    int GetColumns() const { return m_columns; }
    int GetRows() const { return m_rows; }
    bool IsHovered() const { return m_hovered; }

    // Opens the presenter's menu (fit, reset) at a global position.
    void PopupContextMenu(const QPoint &globalPosition);
    int GetContextMenuCount() const { return m_contextMenus; }
    QMenu *GetContextMenu() const { return m_contextMenu; }

    // The presenter holding a view (its parent widget), or null.
    static TPresenterWindow *OfView(const xViewWidgetBase *view);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

    QList<BookmarkLayout> m_bookmarkLayouts;
    QPointer<QWidget> m_toolbar;
    QPointer<QWidget> m_zapper;
    QPointer<TFinishToolbar> m_finishToolbar;
    int m_columns = 1;
    int m_rows = 1;
    std::array<xViewWidgetBase *, kMaxViews> m_views{};
    int m_viewCount = 1;
    bool m_showZappers = true;
    int m_zapperHidden = 0;
    QColor m_frameColor = QColor(255, 0, 0, 255);
    int m_finishToolbarType = 0;
    std::unique_ptr<TCrossSectionLayout> m_crossSections;
    bool m_hovered = false;
    QMenu *m_contextMenu = nullptr;
    int m_contextMenus = 0;
};
