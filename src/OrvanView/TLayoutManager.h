// TLayoutManager: creates the presenter windows of the planning workspace and places the
// ones of the current layout in the main form's desktop grid; hands out presenters and
// views by view type and refreshes them.
//
// Layouts: 2 MPR (axial, coronal, sagittal, 3D), 3 to 7 panoramic (panoramic across the
// top; axial, coronal and 3D below), 8 implant (a coronal series of three across the
// top; axial, sagittal and 3D below), every other type the 3D view alone. A presenter
// first shown is fitted to its size. GUI thread only.
#pragma once

#include <QList>
#include <QSet>

#include <array>
#include <vector>

class QGridLayout;
class QWidget;
class TPresenterWindow;
class TPresenterWindow3D;
class xViewWidgetBase;
class xVolumeVTK;

class TLayoutManager
{
public:
    explicit TLayoutManager(QWidget *mainForm);
    ~TLayoutManager();

    // Creates the presenters (axial, coronal, sagittal, panoramic, 3D) in the desktop.
    void Init(QWidget *desktop);
    bool IsInitialised() const { return m_desktop != nullptr; }

    // Switches to the layout; logs "START::TLayoutManager::SetLayoutType <name> <type>"
    // and the matching "END::" line.
    void SetLayoutType(int layoutType, int updateViews, int storeState);
    int layoutType() const { return m_layoutType; }
    void SetDesktopView(int desktopView) { m_desktopView = desktopView; }
    int desktopView() const { return m_desktopView; }
    static bool HasCrossSectionZapper(int desktopView);
    // A panoramic layout with a panoramic curve (no curve exists yet).
    bool IsPanoramicLayout() const;

    // The presenter showing a view type; with includeHidden also a hidden one; else null.
    TPresenterWindow *GetPresenterWindow(int viewType, int includeHidden) const;
    xViewWidgetBase *GetViewWidget(int viewType) const;
    TPresenterWindow3D *Get3DPresenter() const;
    xVolumeVTK *GetVolume() const;
    QList<TPresenterWindow *> GetPresenters() const;
    QList<TPresenterWindow *> GetVisiblePresenters() const;
    // The presenter at the current group index plus the offset (0 to 3), null beyond the
    // presenters.
    TPresenterWindow *GetPresenterAt(int offset) const;
    void SetPresenterGroupIndex(int index) { m_groupIndex = index; }
    int presenterGroupIndex() const { return m_groupIndex; }

    // With a view: renders that view; with null: updates every visible presenter.
    void UpdateViews(xViewWidgetBase *view);
    void UpdateVisiblePresenters();
    // A view's camera changed: the layout's marker representations for that view follow.
    void OnViewCameraChanged(xViewWidgetBase *view);
    // A view's state changed (0 shown, 1 hidden, 2 changed, 3 destroyed).
    void OnViewState(xViewWidgetBase *view, int code);
    // Adds a marker at the world point under a display position of the view.
    void AddMarker(int x, int y, xViewWidgetBase *view);
    const std::vector<std::array<double, 3>> &GetMarkers() const { return m_markers; }

    int cameraNotices() const { return m_cameraNotices; }

private:
    void Arrange(int layoutType);

    QWidget *m_mainForm;
    QWidget *m_desktop = nullptr;
    QGridLayout *m_grid = nullptr;
    QList<TPresenterWindow *> m_presenters;
    QSet<TPresenterWindow *> m_fitted;
    std::vector<std::array<double, 3>> m_markers;
    int m_layoutType = 0;
    int m_desktopView = 0;
    int m_cameraNotices = 0;
    int m_groupIndex = 0;
};
