// TLayoutManager: owns the presenter windows of the main window's desktop and switches the
// viewer between its layout types and desktop views.
//
// The presenter windows are made once (0 axial, 1 coronal / cross-section, 2 sagittal /
// tangent, 3 3D, 4 panoramic; 5 to 8 the second TMJ set on demand) and only moved,
// retyped, shown, hidden or parked afterwards. A parked window sits at (13000, 13000) with
// size 100 x 100 and stays shown, which keeps its render window alive; lookups that
// exclude hidden windows treat it as hidden. Each desktop view places the windows at
// fixed geometries computed from the desktop's size (TDesktopArrangement.cpp).
//
// A layout switch suspends drawing while it rebuilds the desktop and draws once at its
// end. GUI thread only.
#pragma once

#include "OrvanView/views/ViewBookmarks.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

#include <vtkMatrix4x4.h>
#include <vtkSmartPointer.h>

#include <array>
#include <vector>

class CXml;
class QObject;
class QWidget;
class TMainForm;
class TPresenterWindow;
class TPresenterWindow3D;
class xViewWidgetBase;
class xVolumeVTK;
class xMarkerVTK;
class TImplant;

class TLayoutManager
{
public:
    static constexpr int kParkedX = 13000;

    explicit TLayoutManager(TMainForm *mainForm);
    ~TLayoutManager();

    // Creates the presenter windows on the desktop widget and clears the desktop.
    void Init(QWidget *desktop);
    bool IsInitialised() const { return m_desktop != nullptr; }
    QWidget *desktop() const { return m_desktop; }

    // ---- layout types and desktop views
    // The layout switch; always 1.
    int SetLayoutType(int layoutType, int redraw, bool notifyWizard);
    int layoutType() const { return m_layoutType; }
    int GetLayoutType() const { return m_layoutType; }
    void SetDesktopView(int view, bool redraw);
    int desktopView() const { return m_desktopView; }
    int previousDesktopView() const { return m_previousDesktopView; }
    void ClearDesktopView();
    int GetDesktopViewForLayout() const;
    static int DesktopViewForLayout(int layoutType, int current);
    int GetInitialLayoutType() const;
    // CAD document type of a layout type (0: not a CAD layout).
    static int CADTypeOfLayout(int layoutType);
    static bool IsCurveDependentView(int view);
    static bool IsPanoramicDesktopView(int view);
    static bool HasCrossSectionZapper(int desktopView);
    bool IsPanoramicLayout() const;
    bool IsAirwaysDrawView() const { return m_desktopView == 22; }
    bool IsMPRDesktopView() const { return m_desktopView >= 1 && m_desktopView <= 3; }
    bool IsCPROrImplantLayout() const;
    void ToggleFullscreen(TPresenterWindow *presenter);
    void CreateTMJPresenterWindows();
    int GetTMJBaseIndex() const { return m_tmjBase; }

    // ---- desktop arrangement
    void ArrangeDesktop();
    void OnResize();
    void SetWizardPaneVisible(bool visible);
    bool IsWizardPaneVisible() const { return m_wizardPaneVisible; }
    void RefreshDesktopViews();
    void RenderVisible2DViews();
    void ApplyCrossSectionDefaults(TPresenterWindow *window);
    void SetCrossSectionGrid(TPresenterWindow *window, int rows, int columns);
    void SaveCrossSectionGrid(TPresenterWindow *window);
    int crossSectionRows() const { return m_crossRows; }
    int crossSectionColumns() const { return m_crossColumns; }

    // ---- lookups (null when no window shows the view type)
    TPresenterWindow *GetPresenterWindow(int viewType, bool includeHidden) const;
    xViewWidgetBase *GetViewWidget(int viewType) const;
    TPresenterWindow3D *Get3DPresenter() const;
    xVolumeVTK *GetVolume(bool includeHidden = true) const;
    TPresenterWindow *GetFullscreenPresenter() const;
    // The TMJ window at the TMJ base index plus the offset (0 to 3); null without the set.
    TPresenterWindow *GetPresenterAt(int offset) const;
    // Makes the four windows from the index on the presenter group (the TMJ set's index).
    void SetPresenterGroupIndex(int index) { m_tmjBase = index; }
    int presenterGroupIndex() const { return m_tmjBase; }
    QList<TPresenterWindow *> GetPresenters() const;
    QList<TPresenterWindow *> GetVisiblePresenters() const;
    static bool IsParked(const QWidget *window);

    // ---- drawing
    // With a view: renders that view; with null: updates every visible presenter.
    void UpdateViews(xViewWidgetBase *view);
    // Draws every visible window (parked ones included) unless updates are suspended.
    void UpdateVisiblePresenters();
    bool AreUpdatesSuspended() const { return m_updatesSuspended != 0; }
    // A view's camera changed: the layout's marker representations for that view follow.
    void OnViewCameraChanged(xViewWidgetBase *view);
    // A view's state changed (0 shown, 1 hidden, 2 changed, 3 destroyed).
    void OnViewState(xViewWidgetBase *view, int code);
    // Adds a marker at the world point under a display position of the view.
    void AddMarker(int x, int y, xViewWidgetBase *view);
    const std::vector<std::array<double, 3>> &GetMarkers() const { return m_markers; }
    int cameraNotices() const { return m_cameraNotices; }
    // Number of presenter draws since construction (each window counts once per draw).
    int drawCount() const { return m_drawCount; }
    // Draws of each window by the last layout switch.
    const QHash<TPresenterWindow *, int> &drawsOfLastSwitch() const { return m_switchDraws; }

    // ---- STL files (TLayoutManagerSTL.cpp)
    // Asks for an STL file ("Select 3D Object" in "CP_IMPORT_FOLDER", else the folder last
    // used) and copies it into the data folder's "tmp/"; the copy's path, the chosen file's
    // own path when the copy failed (reported), empty when cancelled.
    QString ChooseSTLFile();

    // ---- STL registration and scan matching (TLayoutManagerRegistration.cpp)
    // The scan object the matching moves; its present pose becomes the saved pose, in
    // which the scan's own registration points are taken. Null ends the registration.
    void SetRegistrationResult(TImplant *object);
    TImplant *GetRegistrationResult() const;
    // A registration point: on the scan in its saved pose (stlSide) or on the volume, in
    // scene units; a marker labelled with its number (colour table of 16) shows it in the
    // view when one is given. The adding is an undo step "Add Marker".
    void AddRegistrationPoint(const double point[3], bool stlSide, xViewWidgetBase *view);
    // Adds the volume point under the display position of the view (nothing without a hit).
    void AddRegistrationMarker(double x, double y, xViewWidgetBase *view);
    void DeleteLastRegistrationPoint(bool stlSide);
    void ClearRegistrationPoints(bool stlSide);
    int GetRegistrationPointCount(bool stlSide) const;
    // The index-th point of the side (null outside the list).
    xMarkerVTK *GetRegistrationMarker(int index, bool stlSide) const;
    // Sets the scan back to its saved pose and moves it by the rigid transform of the point
    // pairs (no undo step); without a pair best fit is disabled.
    void MatchByRegistrationPoints();
    // Refines the scan's present pose against the volume's surface around the registration
    // points (cubes of half size radiusMm); one undo step "Best Fit". Nothing for a zero
    // radius or without points.
    void MatchBestFit(double radiusMm);
    bool IsBestFitEnabled() const { return m_bestFitEnabled; }
    // Volume point to the scan's file coordinates: ((p - STL offset) / smallest spacing),
    // then the inverse actor matrix, then the user matrix.
    void ToSTLCoordinates(const double in[3], double out[3]) const;
    // The double-scan step, once per study: finds the volume's markers, writes them to
    // "<project folder>double_scan.markers" (with the volume origin in "<file>.xml") and
    // tells the user how many were found.
    void DetectDoubleScanMarkersOnce();
    bool AreDoubleScanMarkersDetected() const { return m_doubleScanMarkersDetected; }

    // ---- wizard step flow (TLayoutManagerSteps.cpp, TLayoutManagerCADSteps.cpp)
    // Next: finishes the current step, checks that it may be left and switches to the
    // following layout type; the step code goes unchanged to the design job's step
    // operations (0 from the Next button).
    void WizardNext(int stepCode);
    // Back: retraces the chain, deleting the objects of the step left (after one question
    // when something drawn would go); with a surface output path the window closes.
    void WizardBack();
    // Opens the current step's tutorial video, offering the import when it is missing.
    void WizardTutorial();
    // "<data folder>/tutorials/WizardN.mp4" of a layout type; empty for a step without one.
    static QString TutorialFile(int layoutType);
    // The viewer's data folder + "/tutorials/".
    static QString TutorialFolder();
    // Filter mode 0 on every presenter window but the 3D and panoramic ones.
    void ResetFilterModes();
    // Every visible presenter updates its toolbars; answers the number of presenter windows.
    int UpdateToolbars();

    // ---- bookmarks (TLayoutBookmarks.cpp)
    // 1 added; 0 when an existing bookmark of that name was not to be overwritten.
    int AddBookmark(const QString &name, xViewWidgetBase *view);
    // Switches to the bookmark's layout and desktop view and restores every visible
    // window's state; a name no bookmark has changes nothing. Always 1.
    int ApplyBookmark(const QString &name);
    void RemoveBookmark(const QString &name);
    void ClearBookmarks();
    int GetBookmarkCount() const { return int(m_bookmarks.size()); }
    QString GetBookmarkName(int index) const;
    // Position of the first bookmark of that name (exact); the count when none.
    int FindBookmarkPosition(const QString &name) const;
    // Identifier of the first bookmark of that name; -1 when none.
    int FindBookmarkId(const QString &name) const;
    const std::vector<TLayoutBookmark> &bookmarks() const { return m_bookmarks; }
    // Project keys under a prefix: the bookmarks ("LAYOUT::") and the presenter windows'
    // states ("WINDOWS::"); counts read are bounded by the records present.
    void SaveLayouts(CXml &document, const QString &prefix);
    void LoadLayouts(const CXml &document, const QString &prefix);
    // Every presenter window's image-filter settings under prefix + "WIDGET_" + i + "::".
    void SaveFilterSettings(CXml &document, const QString &prefix);
    void LoadFilterSettings(const CXml &document, const QString &prefix);
    // The registration matrices: the user matrix under the prefix, the actor matrix under
    // prefix + "Actor", the STL offset under prefix + "STLOffset".
    void SaveUserMatrix(CXml &document, const QString &prefix);
    void LoadUserMatrix(const CXml &document, const QString &prefix);
    vtkMatrix4x4 *GetUserMatrix() const { return m_userMatrix; }
    vtkMatrix4x4 *GetActorMatrix() const { return m_actorMatrix; }
    double *GetSTLOffset() { return m_stlOffset; }

private:
    int NextPlanningLayout(int current, bool &stop);
    int PreviousPlanningLayout(int current, bool &stay);
    // The design job's next or previous step in a CAD layout; -1: no switch.
    int NextCADLayout(int current, int stepCode);
    int PreviousCADLayout(int current);
    int DecideCADLayout(int current, int decided);
    void LeaveModelTeethStep();
    int FinishRegistrationStep();
    void RemovePanoramicShapeIndicator();
    void RestoreRegistrationPose();
    void FinishMatching();
    void Park(TPresenterWindow *window);
    void Place(int index, int x, int y, int width, int height, int retype = -1);
    void ShowWindows(std::initializer_list<int> indices);
    void PlaceHint(int index);
    void ArrangePreview(int view);
    void DrawPresenter(TPresenterWindow *presenter);
    void RenderPresenter(TPresenterWindow *presenter);
    TPresenterWindow *Window(int index) const;
    void CloseOldStep(int oldType, int type);
    void LeaveCADModuleAsking();
    void EnterCADLayout(int type);

    TMainForm *m_mainForm;
    QPointer<QWidget> m_desktop;
    QObject *m_resizeFilter = nullptr;
    QList<TPresenterWindow *> m_presenters;
    QSet<TPresenterWindow *> m_fitted;
    std::vector<std::array<double, 3>> m_markers;
    int m_desktopView = 4;
    int m_previousDesktopView = 0;
    int m_returnDesktopView = 0;
    int m_layoutType = 0;
    int m_crossRows = 1;
    int m_crossColumns = 1;
    double m_crossSliceDistance = -1.0;
    int m_startInTrim = 1;
    int m_tmjBase = -1;
    int m_savedVolumeVisibility = -1;
    int m_savedWindow = 0;
    int m_savedLevel = 0;
    int m_updatesSuspended = 1;
    int m_firstShow = 0;
    bool m_wizardPaneVisible = true;
    int m_cameraNotices = 0;
    int m_drawCount = 0;
    QHash<TPresenterWindow *, int> m_switchDraws;
    std::vector<TLayoutBookmark> m_bookmarks;
    int m_bookmarkCounter = 0;
    QPointer<QObject> m_registrationResult; // a TImplant
    double m_savedPosition[3] = {0, 0, 0};
    double m_savedAxis[3] = {0, 0, 1};
    double m_savedReference[3] = {1, 0, 0};
    vtkSmartPointer<vtkMatrix4x4> m_savedPose; // the scan's actor matrix in its saved pose
    std::vector<xMarkerVTK *> m_volumePoints;  // owned
    std::vector<xMarkerVTK *> m_stlPoints;     // owned
    bool m_bestFitEnabled = false;
    bool m_doubleScanMarkersDetected = false;
    vtkSmartPointer<vtkMatrix4x4> m_userMatrix;
    vtkSmartPointer<vtkMatrix4x4> m_actorMatrix;
    double m_stlOffset[3] = {0, 0, 0};
};
