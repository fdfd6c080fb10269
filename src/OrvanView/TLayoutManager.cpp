#include "OrvanView/TLayoutManager.h"

#include "OrvanCAD/core/xCADVolume.h"
#include "OrvanCAD/core/xDocument.h"
#include "OrvanView/cadfacade/xOrvanCAD.h"
#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/tools/xActiveTool.h"
#include "OrvanView/ViewerNameTables.h"
#include "OrvanView/chrome/THelpSystem.h"
#include "OrvanView/chrome/TUpperToolbar.h"
#include "OrvanView/objects/TObject3D.h"
#include "OrvanView/panels/TMainTabWidget.h"
#include "OrvanView/presenters/TPresenterWindow2D.h"
#include "OrvanView/presenters/TPresenterWindow3D.h"
#include "OrvanView/views/xViewWidget3D.h"
#include "OrvanView/views/xViewWidgetBase.h"
#include "OrvanView/volumerender/xVolumeVTK.h"
#include "common/ConfirmDialog.h"
#include "common/MessageDialogs.h"
#include "common/Settings.h"
#include "common/SimpleLogger.h"

#include <QApplication>
#include <vtkMatrix4x4.h>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <vtkImageData.h>

namespace {
namespace layout_detail {

QString LayoutText(const char *text)
{
    return QCoreApplication::translate("TLayoutManager", text);
}

// Re-arranges the desktop whenever the desktop widget changes its size.
class ResizeFilter : public QObject
{
public:
    ResizeFilter(TLayoutManager *manager, QObject *parent) : QObject(parent), m_manager(manager) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            m_manager->OnResize();
        return QObject::eventFilter(watched, event);
    }

private:
    TLayoutManager *m_manager;
};

bool HasPanoramicCurve(const TMainForm *form)
{
    return form && form->items3D() && form->items3D()->FindByType(kCPRCurveObject) != nullptr;
}

} // namespace layout_detail
} // namespace

using namespace layout_detail;

TLayoutManager::TLayoutManager(TMainForm *mainForm)
    : m_mainForm(mainForm), m_userMatrix(vtkSmartPointer<vtkMatrix4x4>::New()),
      m_actorMatrix(vtkSmartPointer<vtkMatrix4x4>::New())
{
    m_startInTrim = ReadIntSetting(QString(), QStringLiteral("Use_3D_as_default_layout"), 1);
}

TLayoutManager::~TLayoutManager()
{
    ClearRegistrationPoints(true);
    ClearRegistrationPoints(false);
    if (TMainTabWidget *tabs = m_mainForm ? m_mainForm->sideTabs() : nullptr)
        tabs->DeactivateCurrentWizard();
    xOrvanCAD::Instance()->StopCADModule();
    if (m_desktop && m_resizeFilter)
        m_desktop->removeEventFilter(m_resizeFilter);
    delete m_resizeFilter;
    // The windows are children of the desktop widget; those still standing go with it.
    for (TPresenterWindow *presenter : m_presenters)
        if (m_desktop)
            delete presenter;
}

void TLayoutManager::Init(QWidget *desktop)
{
    if (m_desktop)
        return;
    LogLine(QStringLiteral("TLayoutManager::Init()->Start"));
    m_desktop = desktop;
    xOrvanCAD::Instance()->SetMainWindowWidget(desktop);
    for (int i = 0; i < 3; ++i)
        m_presenters.append(new TPresenterWindow2D(desktop));
    LogLine(QStringLiteral("TLayoutManager::Init()->new TPresenterWindow3D"));
    m_presenters.append(new TPresenterWindow3D(desktop));
    m_presenters.append(new TPresenterWindow2D(desktop));
    LogLine(QStringLiteral("TLayoutManager::Init()->CreatePresenterWindow(_AXIAL)"));
    for (int i = 0; i < 3; ++i)
        m_presenters[i]->CreateView(i);
    LogLine(QStringLiteral("TLayoutManager::Init()->CreatePresenterWindow(_3D)"));
    m_presenters[3]->CreateView(3);
    m_presenters[4]->CreateView(4);
    static_cast<TPresenterWindow3D *>(m_presenters[3])->AttachCrossSectionZapper();
    LogLine(QStringLiteral("TLayoutManager::Init()->UpdateToolbar"));
    for (int i = 0; i < 3; ++i)
        m_presenters[i]->UpdateToolbars();
    LogLine(QStringLiteral("TLayoutManager::Init()->presenterWindows[4]"));
    m_presenters[4]->UpdateToolbars();
    m_presenters[4]->hide();
    m_firstShow = 1;
    m_resizeFilter = new ResizeFilter(this, nullptr);
    desktop->installEventFilter(m_resizeFilter);
    LogLine(QStringLiteral("TLayoutManager::Init()->End"));
    ClearDesktopView();
}

void TLayoutManager::CreateTMJPresenterWindows()
{
    if (m_tmjBase >= 0 || !m_desktop)
        return;
    m_tmjBase = m_presenters.size();
    for (int k = 0; k < 3; ++k)
        m_presenters.append(new TPresenterWindow2D(m_desktop));
    m_presenters.append(new TPresenterWindow3D(m_desktop));
    for (int k = 0; k < 4; ++k) {
        TPresenterWindow *window = m_presenters[m_tmjBase + k];
        window->CreateView(k);
        window->hide();
        if (k < 3)
            window->UpdateToolbars();
    }
}

// ---------------------------------------------------------------- tables

int TLayoutManager::DesktopViewForLayout(int type, int current)
{
    auto setting = [](int layoutType, int fallback) {
        return ReadIntSetting(QStringLiteral("DesktopViews"), QLatin1String(GetLayoutTypeName(layoutType)), fallback);
    };
    switch (type) {
    case 8: return setting(8, 10);
    case 9: return setting(9, 25);
    case 11: return setting(11, 2);
    case 12: return setting(12, 4);
    case 13: return setting(13, 4);
    case 15: return 20;
    case 16: return 21;
    case 17: return setting(17, 3);
    case 18: return 26;
    case 27: return setting(27, 11);
    case 28: return setting(28, 3);
    case 29: return setting(29, 4);
    case 32: return setting(32, 23);
    case 35: return 3;
    default: break;
    }
    return CADTypeOfLayout(type) != 0 ? 4 : current;
}

int TLayoutManager::GetDesktopViewForLayout() const
{
    return DesktopViewForLayout(m_layoutType, m_desktopView);
}

int TLayoutManager::CADTypeOfLayout(int type)
{
    return xOrvanCAD::CADTypeOfPage(type);
}

int TLayoutManager::GetInitialLayoutType() const
{
    if (ReadIntSetting(QStringLiteral("MainSettings"), QStringLiteral("FreeFormMode"), 0) != 0)
        return 31;
    return m_startInTrim != 0 ? 12 : 2;
}

bool TLayoutManager::IsCurveDependentView(int view)
{
    return (view >= 10 && view <= 14) || view == 21 || view == 23 || view == 24 || view == 27;
}

bool TLayoutManager::IsPanoramicDesktopView(int view)
{
    return view == 5 || (view >= 9 && view <= 18) || view == 21 || view == 23 || view == 24 || view == 27;
}

bool TLayoutManager::HasCrossSectionZapper(int desktopView)
{
    return IsCurveDependentView(desktopView);
}

bool TLayoutManager::IsPanoramicLayout() const
{
    if (m_desktopView == 22)
        return true;
    return HasPanoramicCurve(m_mainForm) && IsPanoramicDesktopView(m_desktopView);
}

bool TLayoutManager::IsCPROrImplantLayout() const
{
    return m_layoutType == 3 || m_layoutType == 4 || m_layoutType == 8 || m_layoutType == 32;
}

// ---------------------------------------------------------------- lookups

bool TLayoutManager::IsParked(const QWidget *window)
{
    return window && window->x() == kParkedX;
}

TPresenterWindow *TLayoutManager::Window(int index) const
{
    return index >= 0 && index < m_presenters.size() ? m_presenters[index] : nullptr;
}

TPresenterWindow *TLayoutManager::GetPresenterWindow(int viewType, bool includeHidden) const
{
    for (TPresenterWindow *presenter : m_presenters) {
        xViewWidgetBase *view = presenter->GetCurrentView();
        if (!view || view->GetViewType() != viewType)
            continue;
        if (presenter->isVisible() && !IsParked(presenter))
            return presenter;
        if (includeHidden)
            return presenter;
    }
    if (!includeHidden)
        return nullptr;
    // Windows 1 and 2 change between coronal / cross-section and sagittal / tangent.
    if (viewType == 1 || viewType == 5)
        return Window(1);
    if (viewType == 2 || viewType == 6)
        return Window(2);
    return nullptr;
}

xViewWidgetBase *TLayoutManager::GetViewWidget(int viewType) const
{
    TPresenterWindow *presenter = GetPresenterWindow(viewType, true);
    return presenter ? presenter->GetCurrentView() : nullptr;
}

TPresenterWindow3D *TLayoutManager::Get3DPresenter() const
{
    const bool includeHidden = !m_mainForm || m_mainForm->startUpDone == 0;
    return qobject_cast<TPresenterWindow3D *>(GetPresenterWindow(3, includeHidden));
}

xVolumeVTK *TLayoutManager::GetVolume(bool includeHidden) const
{
    TPresenterWindow *presenter = GetPresenterWindow(3, includeHidden);
    xViewWidgetBase *view = presenter ? presenter->GetCurrentView() : nullptr;
    return view ? view->GetVolumeRepresentation() : nullptr;
}

TPresenterWindow *TLayoutManager::GetFullscreenPresenter() const
{
    int type = -1;
    switch (m_desktopView) {
    case 4: type = 3; break;
    case 5: type = 4; break;
    case 6: type = 0; break;
    case 7: type = 1; break;
    case 8: type = 2; break;
    case 9: type = 5; break;
    case 28: type = 6; break;
    default: return nullptr;
    }
    return GetPresenterWindow(type, true);
}

TPresenterWindow *TLayoutManager::GetPresenterAt(int offset) const
{
    if (m_tmjBase < 0 || offset < 0 || offset > 3)
        return nullptr;
    return Window(m_tmjBase + offset);
}

QList<TPresenterWindow *> TLayoutManager::GetPresenters() const
{
    return m_presenters;
}

QList<TPresenterWindow *> TLayoutManager::GetVisiblePresenters() const
{
    QList<TPresenterWindow *> visible;
    for (TPresenterWindow *presenter : m_presenters)
        if (presenter->isVisible() && !IsParked(presenter))
            visible.append(presenter);
    return visible;
}

// ---------------------------------------------------------------- desktop views

void TLayoutManager::ClearDesktopView()
{
    LogLine(QStringLiteral("TLayoutManager::ClearDesktopView START"));
    if (m_desktopView == 27)
        if (xViewWidgetBase *panoramic = GetViewWidget(4))
            panoramic->SetRenderMode(0, 0.0);
    if (m_mainForm && m_mainForm->items3D())
        m_mainForm->items3D()->ClearSelection(false);
    LogLine(QStringLiteral("TLayoutManager::SetVisible START 0"));
    for (int i = 0; i < m_presenters.size(); ++i) {
        LogLine(QStringLiteral("TLayoutManager::SetVisible setting ...  %1").arg(i));
        m_presenters[i]->hide();
    }
    LogLine(QStringLiteral("TLayoutManager::SetVisible END"));
    LogLine(QStringLiteral("TLayoutManager::ClearDesktopView END"));
}

void TLayoutManager::SetDesktopView(int view, bool redraw)
{
    m_previousDesktopView = m_desktopView;
    LogLine(QStringLiteral("TLayoutManager::SetDesktopView %1").arg(view));
    TMainTabWidget *tabs = m_mainForm ? m_mainForm->sideTabs() : nullptr;
    const bool tabsVisible = tabs ? tabs->isVisibleTo(m_mainForm) : m_wizardPaneVisible;
    if (view == m_desktopView && tabsVisible == m_wizardPaneVisible) {
        if (m_mainForm)
            m_mainForm->UpdateToolbarButtons();
        LogLine(QStringLiteral("TLayoutManager::SetDesktopView return nothing changed"));
        return;
    }
    ClearDesktopView();
    LogLine(QStringLiteral("TLayoutManager::SetDesktopView ClearDesktopView"));
    if (IsCurveDependentView(view) && !HasPanoramicCurve(m_mainForm))
        view = 2;
    m_desktopView = view;
    ArrangeDesktop();
    if (m_mainForm)
        m_mainForm->SetupViewControls();
    if (redraw) {
        LogLine(QStringLiteral("TLayoutManager::SetDesktopView callDraw"));
        UpdateVisiblePresenters();
    }
}

void TLayoutManager::ToggleFullscreen(TPresenterWindow *presenter)
{
    if (GetFullscreenPresenter()) {
        SetDesktopView(m_returnDesktopView, true);
        return;
    }
    m_returnDesktopView = m_desktopView;
    const std::pair<int, bool> lookups[] = {{3, true}, {4, true}, {0, true}, {5, false},
                                            {6, false}, {1, true}, {2, true}};
    const int views[] = {4, 5, 6, 9, 28, 7, 8};
    for (int i = 0; i < 7; ++i)
        if (presenter && presenter == GetPresenterWindow(lookups[i].first, lookups[i].second)) {
            SetDesktopView(views[i], true);
            return;
        }
}

// ---------------------------------------------------------------- layout switch

void TLayoutManager::CloseOldStep(int old, int type)
{
    TItem3DCollection *items = m_mainForm ? m_mainForm->items3D() : nullptr;
    if (old == 15 && type != 15) {
        for (int viewType : {2, 1})
            if (xViewWidgetBase *view = GetViewWidget(viewType))
                view->SetRenderMode(0, 0.0);
        // Leaving the drawing step ends the curve drawing as the finish button does.
        if (m_mainForm && m_mainForm->toolManager() && m_mainForm->toolManager()->GetToolMode() == 2)
            m_mainForm->FinishCPRCurve();
    } else if (old == 13) {
        if (m_mainForm)
            m_mainForm->pathTracerImage = 0;
    } else if (old == 17) {
        m_layoutType = type;
    } else if (old == 16 && items) {
        // Nerves that were left with fewer than two points are not nerves.
        for (int subtype : {23, 22})
            while (TObject3D *nerve = items->FindByTypeAndSubType(kNerveObject, subtype)) {
                if (nerve->ShapePointCount() >= 2)
                    break;
                items->DeleteItem(nerve, true);
            }
    }
}

void TLayoutManager::LeaveCADModuleAsking()
{
    if (xOrvanCAD::Instance()->GetCADType() == 3 && m_mainForm) {
        // A Yes whose save did not happen (name dialog cancelled, write failed) must not
        // drop the changes: say so and ask again.
        while (ShowQuestionDialog(LayoutText("Do you want to save the changes before exiting the CAD module?"),
                                  LayoutText("Save CAD Project?"), true, m_mainForm, true) == kDialogYes) {
            if (m_mainForm->SaveProjectFile(QString()))
                break;
            ShowWarning(LayoutText("Save CAD Project?"), LayoutText("The project was not saved."));
        }
    }
    if (TMainTabWidget *tabs = m_mainForm ? m_mainForm->sideTabs() : nullptr)
        tabs->DeactivateCurrentWizard(); // the CAD panel is left before its context goes
    xOrvanCAD::Instance()->StopCADModule();
    if (xVolumeVTK *volume = GetVolume())
        volume->SetRenderPending(1);
    ArrangeDesktop();
}

void TLayoutManager::EnterCADLayout(int type)
{
    xOrvanCAD *cad = xOrvanCAD::Instance();
    const int cadType = CADTypeOfLayout(type);
    if (cad->IsCADActive() && cad->GetCADType() == cadType) {
        cad->StartTool(0);
        cad->NotifyLayoutChanged(type);
        return;
    }
    cad->StopCADModule(); // another CAD type was active
    int arrangement = 0;
    if (cadType == 4 || cadType == 5)
        if (xVolumeVTK *volume = GetVolume())
            volume->LoadDefaultTemplate(QStringLiteral("Bones"));
    if (cadType == 5) {
        TObject3D *curve = m_mainForm ? m_mainForm->items3D()->FindByType(kCPRCurveObject) : nullptr;
        arrangement = curve && curve->ShapePointCount() > 2 ? 7 : 6;
    } else if (cadType == 6) {
        arrangement = 9;
    }
    xVolumeVTK *volume = GetVolume();
    if (volume && m_savedVolumeVisibility < 0) {
        m_savedVolumeVisibility = volume->IsVisible();
        volume->GetWindowLevel(m_savedWindow, m_savedLevel);
    }
    if (volume)
        volume->SetVisible(0);
    cad->StartCADModule(m_mainForm, arrangement, volume ? volume->GetVolume() : nullptr);
    ArrangeDesktop(); // gives the CAD views the desktop
    cad->SetCADViewArrangement(arrangement);
    cad->CreateSidePanels();
    // The camera frames the CT: its bounds in CAD millimetres.
    xCADVolume *record = xDocument::GetVolumeRef()->get();
    vtkImageData *image = record ? record->GetImage() : nullptr;
    cad->ResetMain3DCamera(image ? image->GetBounds() : nullptr);
    cad->ResetSlicePosition();
    if (cadType == xOrvanCAD::CAD_EDIT_STL_ONLY && m_mainForm && !m_mainForm->stlFileName.isEmpty())
        cad->AddMeshFromFile(m_mainForm->stlFileName);
    cad->NotifyLayoutChanged(type);
}

int TLayoutManager::SetLayoutType(int type, int redraw, bool notifyWizard)
{
    const int old = m_layoutType;
    const QString name = QLatin1String(GetLayoutTypeName(type));
    LogLine(QStringLiteral("START::TLayoutManager::SetLayoutType %1 %2").arg(name).arg(type));
    m_switchDraws.clear();
    CloseOldStep(old, type);
    m_layoutType = type;
    if (type == 16)
        if (xViewWidgetBase *panoramic = GetViewWidget(4))
            panoramic->SetRenderMode(0, 0.0);
    if (m_mainForm)
        m_mainForm->ClearUndoStack();
    QApplication::setOverrideCursor(Qt::BusyCursor);
    m_updatesSuspended = 1;
    if (type == 9)
        CreateTMJPresenterWindows();
    // The implant step shows the panoramic scout in the 3D view; other steps do not.
    if (auto *view3D = qobject_cast<xViewWidget3D *>(GetViewWidget(3)))
        view3D->SetScoutMode(type == 8 ? ReadIntSetting(QStringLiteral("Volume"), QStringLiteral("ScoutMode"), 2) : 0);

    if (CADTypeOfLayout(type) == 0 && xOrvanCAD::Instance()->IsCADActive())
        LeaveCADModuleAsking();

    const int view = GetDesktopViewForLayout();
    LogLine(QStringLiteral("TLayoutManager::SetLayoutType SetDesktopView%1").arg(view));
    SetDesktopView(view, false);
    RefreshDesktopViews();
    if (m_mainForm)
        m_mainForm->AssignViewControls(); // the desktop view may have stayed: the layout type changed
    LogLine(QStringLiteral("TLayoutManager::SetLayoutType AFTER SetDesktopView%1").arg(view));

    if (type == 17)
        if (xVolumeVTK *volume = GetVolume())
            volume->LoadDefaultTemplate(QStringLiteral("bones"));
    if (type == 35)
        DetectDoubleScanMarkersOnce();
    if (type == 16)
        if (xViewWidgetBase *cross = Window(1) ? Window(1)->GetCurrentView() : nullptr) {
            cross->SetRenderMode(0, 0.0);
            cross->UpdateView(false);
        }
    TMainTabWidget *tabs = m_mainForm ? m_mainForm->sideTabs() : nullptr;
    if (tabs) {
        tabs->SetButtonsEnabled(true);
        LogLine(QStringLiteral("before wizardChanged"));
        if (notifyWizard)
            tabs->wizardChanged(type);
        LogLine(QStringLiteral("after wizardChanged"));
    }

    if (CADTypeOfLayout(type) != 0) {
        EnterCADLayout(type);
    } else if (m_savedVolumeVisibility >= 0) {
        if (xVolumeVTK *volume = GetVolume()) {
            if (volume->IsVisible() != m_savedVolumeVisibility)
                volume->SetVisible(m_savedVolumeVisibility);
            int window = 0, level = 0;
            volume->GetWindowLevel(window, level);
            if (window != m_savedWindow || level != m_savedLevel)
                volume->SetWindowLevel(m_savedWindow, m_savedLevel);
        }
        m_savedVolumeVisibility = -1;
    }
    if (tabs && (type == 73 || type == 75))
        tabs->SetButtonsEnabled(false);

    m_updatesSuspended = 0;
    if (m_firstShow) {
        LogLine(QStringLiteral("TLayoutManager::SetLayoutType showForTheFirstTime %1").arg(m_firstShow));
        m_firstShow = 0;
        UpdateVisiblePresenters();
    } else if (redraw) {
        LogLine(QStringLiteral("TLayoutManager::SetLayoutType callDraw %1").arg(redraw));
        UpdateVisiblePresenters();
    }
    QApplication::restoreOverrideCursor();
    LogLine(QStringLiteral("END::TLayoutManager::SetLayoutType %1 %2").arg(name).arg(type));
    if (m_mainForm && m_mainForm->helpSystem())
        m_mainForm->helpSystem()->SetLayoutType(type);
    m_previousDesktopView = m_returnDesktopView = m_desktopView;
    return 1;
}

// ---------------------------------------------------------------- drawing

void TLayoutManager::DrawPresenter(TPresenterWindow *presenter)
{
    // A window first shown at its place is fitted to its size.
    if (!IsParked(presenter) && !m_fitted.contains(presenter) && presenter->width() > 10 &&
        presenter->height() > 10) {
        presenter->FitViews();
        m_fitted.insert(presenter);
    }
    presenter->UpdateViews();
    ++m_drawCount;
    ++m_switchDraws[presenter];
}

void TLayoutManager::RenderPresenter(TPresenterWindow *presenter)
{
    if (!presenter)
        return;
    presenter->RenderViews();
    ++m_drawCount;
    ++m_switchDraws[presenter];
}

void TLayoutManager::UpdateViews(xViewWidgetBase *view)
{
    if (view) {
        view->UpdateView(true);
        return;
    }
    UpdateVisiblePresenters();
}

void TLayoutManager::UpdateVisiblePresenters()
{
    if (m_updatesSuspended)
        return;
    for (TPresenterWindow *presenter : m_presenters)
        if (presenter->isVisible())
            DrawPresenter(presenter);
    if (m_mainForm && m_mainForm->isVisible())
        m_mainForm->update();
}

void TLayoutManager::OnViewCameraChanged(xViewWidgetBase *)
{
    // No marker representations exist yet that would follow the camera.
    ++m_cameraNotices;
}

void TLayoutManager::OnViewState(xViewWidgetBase *, int)
{}

void TLayoutManager::AddMarker(int x, int y, xViewWidgetBase *view)
{
    double point[3];
    if (!view || view->PickPoint(x, y, point, nullptr, 1) < 0)
        return;
    m_markers.push_back({point[0], point[1], point[2]});
    UpdateVisiblePresenters();
}
