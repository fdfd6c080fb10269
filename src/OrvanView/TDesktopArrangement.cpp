// The geometry of the main window's desktop: where each desktop view places the presenter
// windows, and the cross-section grid of the cross-section window with its per-view
// defaults in "CROSS_DEFAULTS".
//
// Sizes are computed in double precision and truncated where stored; a desktop smaller
// than the margins gives sizes that are clamped at 0.
#include "OrvanView/TLayoutManager.h"

#include "OrvanCAD/core/xViewLayout.h"
#include "OrvanView/cadfacade/xOrvanCAD.h"
#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerNameTables.h"
#include "OrvanView/chrome/TUpperToolbar.h"
#include "OrvanView/panels/TMainTabWidget.h"
#include "OrvanView/presenters/TCrossSectionLayout.h"
#include "OrvanView/presenters/TPresenterWindow2D.h"
#include "OrvanView/views/xViewWidget3D.h"
#include "OrvanView/volume/TRawData.h"
#include "OrvanView/volumerender/xVolumeVTK.h"
#include "common/ScreenScaling.h"
#include "common/Settings.h"

#include <QWidget>

#include <algorithm>

namespace {
namespace arrangement_detail {

const QString kCrossDefaults = QStringLiteral("CROSS_DEFAULTS");

QString DeskName(int view)
{
    return QLatin1String(GetDeskLayoutName(view));
}

} // namespace arrangement_detail
} // namespace

using namespace arrangement_detail;

void TLayoutManager::Park(TPresenterWindow *window)
{
    if (!window)
        return;
    window->setGeometry(kParkedX, kParkedX, 100, 100);
    window->show();
}

void TLayoutManager::Place(int index, int x, int y, int width, int height, int retype)
{
    TPresenterWindow *window = Window(index);
    if (!window)
        return;
    if (retype >= 0)
        if (xViewWidgetBase *view = window->GetCurrentView(); view && view->GetViewType() != retype) {
            for (int i = 0; i < window->GetViewCount(); ++i)
                if (xViewWidgetBase *member = window->GetView(i))
                    member->SetViewType(retype);
            view->ResetPlane();
            m_fitted.remove(window);
        }
    window->setGeometry(x, y, std::max(0, width), std::max(0, height));
}

void TLayoutManager::ShowWindows(std::initializer_list<int> indices)
{
    for (int index : indices)
        if (TPresenterWindow *window = Window(index))
            window->show();
}

void TLayoutManager::PlaceHint(int index)
{
    TUpperToolbar *toolbar = m_mainForm ? m_mainForm->upperToolbar() : nullptr;
    TPresenterWindow *window = Window(index);
    if (toolbar && window)
        toolbar->MoveHintInto(window);
}

void TLayoutManager::ArrangeDesktop()
{
    if (!m_desktop)
        return;
    TMainTabWidget *tabs = m_mainForm ? m_mainForm->sideTabs() : nullptr;
    if (tabs) {
        tabs->show();
        tabs->SetWizardPaneVisible(m_wizardPaneVisible);
    }
    const double W = m_desktop->width();
    const double H = m_desktop->height();
    const int iW = int(W), iH = int(H);

    if (TPresenterWindow *full = GetFullscreenPresenter()) {
        full->setGeometry(4, 0, std::max(0, iW - 4), std::max(0, iH));
        if (full != Window(3))
            Park(Window(3));
        if (CADTypeOfLayout(m_layoutType) != 0) {
            full->hide(); // the CAD views take the desktop
            if (xViewLayout *cad = xOrvanCAD::Instance()->IsCADActive() ? xViewLayout::Get() : nullptr)
                cad->SetArea(4, 0, std::max(0, iW - 4), std::max(0, iH), true);
        } else {
            full->show();
        }
    } else {
        for (TPresenterWindow *window : m_presenters) {
            const int type = window->GetViewType();
            if (type != 3 && type != 4 && window->GetViewCount() > 1)
                window->ClearCrossSections();
        }
        const int v = m_desktopView;
        if (v == 1 || v == 2) {
            const int a = int((W - 6) / 2), b = int((H - 2) / 2);
            if (v == 1) {
                Park(Window(3));
                Place(0, 4, 0, a, iH);
                Place(1, a + 6, 0, a, b, 1);
                Place(2, a + 6, b + 2, a, b, 2);
                ShowWindows({0, 1, 2});
            } else {
                Place(3, 4, 0, a, b);
                Place(0, 4, b + 2, a, b);
                Place(2, a + 6, b + 2, a, b, 2);
                Place(1, a + 6, 0, a, b, 1);
                ShowWindows({0, 1, 2, 3});
            }
            SetCrossSectionGrid(Window(1), 1, 1);
            PlaceHint(v == 1 ? 0 : 2);
            if (v == 2)
                RenderVisible2DViews();
        } else if (v == 3) {
            const int r = int((H - 4) / 3), c = int((W - 6) * 2 / 3);
            Place(0, c + 6, 0, (iW - 6) - c, r);
            Place(1, c + 6, r + 2, (iW - 6) - c, r, 1);
            Place(2, c + 6, 2 * (r + 2), (iW - 6) - c, iH - 2 * (r + 2), 2);
            Place(3, 4, 0, c, iH);
            ShowWindows({0, 1, 2, 3});
            SetCrossSectionGrid(Window(1), 1, 1);
            PlaceHint(3);
        } else if (v == 10) {
            const int c = int((W - 6) * 2 / 3), b = int((H - 2) / 2);
            Place(1, c + 6, 0, (iW - 6) - c, b, 5);
            Place(0, c + 6, b + 2, (iW - 6) - c, b);
            Place(3, 4, 0, c, iH);
            ShowWindows({3, 1, 0});
            PlaceHint(3);
            ApplyCrossSectionDefaults(Window(1));
        } else if (v == 11 || v == 27) {
            const int c = int((W - 6) / 2), b = int((H - 2) / 2);
            Place(1, c + 6, 0, (iW - 6) - c, b, 5);
            Place(4, 4, b + 2, iW - 4, b);
            Place(3, 4, 0, c, b);
            ShowWindows({3, 1, 4});
            PlaceHint(3);
            if (v == 11) {
                ApplyCrossSectionDefaults(Window(1));
            } else {
                SetCrossSectionGrid(Window(1), 3, 1);
                if (xViewWidgetBase *panoramic = Window(4)->GetCurrentView())
                    if (TRawData *raw = TRawData::Current())
                        panoramic->SetRenderMode(2, raw->MMToVoxels(20.0));
            }
        } else if (v == 12 || v == 13) {
            const int r = int((H - 4) / 3), c = int((W - 6) * 2 / 3);
            Place(1, c + 6, 0, (iW - 6) - c, r, 5);
            Place(2, c + 6, r + 2, (iW - 6) - c, r, 6);
            Place(0, c + 6, 2 * (r + 2), (iW - 6) - c, iH - 2 * (r + 2));
            if (v == 12) {
                Place(3, 4, 0, c, iH);
                ShowWindows({3, 1, 2, 0});
            } else {
                Place(3, 4, 0, c, 2 * (r + 2));
                Place(4, 4, 2 * (r + 2), c, iH - 2 * (r + 2));
                ShowWindows({3, 1, 2, 0, 4});
            }
            PlaceHint(3);
            ApplyCrossSectionDefaults(Window(1));
        } else if (v == 14) {
            const int c = int((W - 6) / 2);
            const double g = H - 2;
            Place(1, 4, int(2 * g / 3 + 2), iW - 4, int(g / 3));
            Place(0, c + 6, 0, (iW - 6) - c, int(2 * g / 3));
            Place(3, 4, 0, c, int(2 * g / 3));
            ShowWindows({3, 1, 0});
            PlaceHint(3);
            SetCrossSectionGrid(Window(1), 5, 1);
        } else if (v == 15 || v == 16) {
            const int L = int(2 * W / 5);
            Place(1, L + 4, 0, iW - L - 4, int(H / 2), 5);
            Place(4, L + 4, int(H / 2), iW - L - 4, int(H / 2 + 1));
            Place(v == 15 ? 3 : 0, 4, 0, L - 2, iH);
            if (v == 15)
                ShowWindows({3, 1, 4});
            else
                ShowWindows({0, 1, 4});
            PlaceHint(v == 15 ? 3 : 0);
            ApplyCrossSectionDefaults(Window(1));
        } else if (v == 17 || v == 18) {
            const int L = int(W / 2);
            Place(1, L + 4, 0, iW - L - 4, int(H / 2), 5);
            if (v == 17)
                Place(2, L + 4, int(H / 2), iW - L - 4, int(H / 2 + 1), 6);
            else
                Place(0, L + 4, int(H / 2), iW - L - 4, int(H / 2 + 1));
            Place(3, 4, 0, L - 2, iH);
            if (v == 17)
                ShowWindows({3, 1, 2});
            else
                ShowWindows({0, 1, 3});
            PlaceHint(3);
            ApplyCrossSectionDefaults(Window(1));
        } else if (v == 20) {
            const int a = int((W - 8) / 3), b = int((H - 2) / 2);
            Park(Window(3));
            Place(1, 4, 0, a, b, 1);
            Place(2, 2 * (a + 2) + 4, 0, a, b, 2);
            Place(0, a + 6, 0, a, b);
            Place(4, 4, b + 2, iW - 4, b);
            ShowWindows({0, 4, 1, 2});
            PlaceHint(4);
        } else if (v == 21) {
            const int b = int((H - 2) / 2);
            Place(1, 4, 0, iW - 6, b, 5);
            Place(4, 4, b + 2, iW - 4, b);
            ShowWindows({1, 4});
        } else if (v == 22) {
            const int m = int((W - 6) / 2), t = int((W - 6) - m), r = int((H - 4) / 3);
            Place(2, 4, 0, t, (iH - 4) - r);
            Place(4, 4, (iH - 4) - r + 2, iW - 4, r);
            Place(0, m + 6, 0, t, r);
            Place(3, m + 6, r + 2, t, r);
            ShowWindows({0, 3, 2, 4});
        } else if (v == 23 || v == 24) {
            ArrangePreview(v);
            ApplyCrossSectionDefaults(Window(1));
        } else if (v == 25) {
            CreateTMJPresenterWindows();
            const double q = W / 4;
            const int w = int(q - 4), h = int(H / 2), h1 = int(H / 2 + 1);
            Place(1, 4, 0, int(q - 2), h, 1);
            Place(2, 4, h, int(q - 2), h1, 2);
            Place(3, int(q + 4), 0, w, h);
            Place(0, int(q + 4), h, w, h1);
            const int base = m_tmjBase;
            Place(base + 3, int(W / 2 + 4), 0, w, h);
            Place(base + 0, int(W / 2 + 4), h, w, h1);
            Place(base + 1, int(3 * W / 4 + 4), 0, w, h);
            Place(base + 2, int(3 * W / 4 + 4), h, w, h1);
            ShowWindows({0, 1, 2, 3, base, base + 1, base + 2, base + 3});
            for (int index : {base + 3, 3})
                if (auto *view = qobject_cast<xViewWidget3D *>(Window(index)->GetCurrentView()))
                    view->SetFrontalView(1, false);
        } else if (v == 26) {
            // The scan presenter of the registration view takes the right half of the top row.
            const int a = int((W - 8) / 3), b = int((H - 2) / 2), d = int((W - 8) / 2);
            Place(0, 4, b + 2, a, b);
            Place(1, a + 6, b + 2, a, b, 1);
            Place(2, 2 * a + 6, b + 2, a, b, 2);
            Place(3, 4, 0, d, b);
            ShowWindows({0, 1, 2, 3});
            PlaceHint(2);
        }
    }

    for (int index : {0, 1, 2}) {
        TPresenterWindow *window = Window(index);
        if (window && window->isVisible() && !window->KeepsViewInLayout(m_previousDesktopView) && !m_updatesSuspended)
            RenderPresenter(window);
    }
    if (m_mainForm) {
        m_mainForm->UpdateToolbarButtons();
        if (TUpperToolbar *toolbar = m_mainForm->upperToolbar())
            toolbar->SetHintVisible(ReadIntSetting(QStringLiteral("MainSettings"), QStringLiteral("ShowHint"), 1) == 1);
    }
}

void TLayoutManager::ArrangePreview(int view)
{
    // The component library panel is not part of this workspace: the preview places its
    // views over the desktop.
    TMainTabWidget *tabs = m_mainForm ? m_mainForm->sideTabs() : nullptr;
    if (tabs) {
        tabs->SetWizardPaneVisible(false);
        tabs->hide();
    }
    const double W = m_desktop->width(), H = m_desktop->height();
    const int f = ScaleToScreenWidth(18);
    const double v = int((W - 2 * f) * 0.2), w = int((W - 2 * f) * 0.4), u = int((W - 2 * f) * 0.4);
    const int D = ScaleToScreenHeight(50), E = ScaleToScreenHeight(10);
    const double g = f + 4, k = v + g;
    Q_UNUSED(g);
    if (view == 23) {
        Place(2, int(w + k + 4), int(H / 2 - D), int(u), int(H / 2), 6);
        Place(1, int(k + 2), int(H / 2 - D), int(w), int(H / 2), 5);
        ShowWindows({1, 2});
        Window(1)->raise();
        Window(2)->raise();
    } else {
        Place(3, int(w + k), int(H / 2 - D), int(u), int(H / 2 - E));
        Place(1, int(k), int(H / 2 - D), int(w), int(H / 2 - E), 5);
        ShowWindows({1, 3});
        Window(1)->raise();
        Window(3)->raise();
    }
}

void TLayoutManager::OnResize()
{
    ArrangeDesktop();
    RefreshDesktopViews();
    UpdateVisiblePresenters();
}

void TLayoutManager::SetWizardPaneVisible(bool visible)
{
    if (visible == m_wizardPaneVisible)
        return;
    m_wizardPaneVisible = visible;
    SaveCrossSectionGrid(GetPresenterWindow(5, true));
    ArrangeDesktop();
    UpdateVisiblePresenters();
}

void TLayoutManager::RenderVisible2DViews()
{
    // A layout switch draws every window once at its end.
    if (m_updatesSuspended)
        return;
    for (TPresenterWindow *window : m_presenters)
        if (window->isVisible() && !IsParked(window) && window->GetViewType() != 3)
            RenderPresenter(window);
}

void TLayoutManager::RefreshDesktopViews()
{
    if (GetFullscreenPresenter())
        return;
    const int v = m_desktopView;
    if (v == 1 || v == 2 || v == 3) {
        RenderVisible2DViews();
    } else if (v == 10 || v == 12 || v == 16 || v == 18) {
        if (!m_updatesSuspended && Window(0))
            RenderPresenter(Window(0));
    } else if (v == 27) {
        if (!m_updatesSuspended && Window(4))
            RenderPresenter(Window(4));
    } else if (v == 14) {
        RenderVisible2DViews();
        SetCrossSectionGrid(Window(1), 5, 1);
    }
}

void TLayoutManager::ApplyCrossSectionDefaults(TPresenterWindow *window)
{
    if (!window || window->GetViewType() != 5)
        return;
    const QString name = DeskName(m_desktopView);
    m_crossRows = ReadIntSetting(kCrossDefaults, name + QStringLiteral("ROW"), 1);
    m_crossColumns = ReadIntSetting(kCrossDefaults, name + QStringLiteral("COL"), 1);
    SetCrossSectionGrid(window, m_crossRows, m_crossColumns);
}

void TLayoutManager::SetCrossSectionGrid(TPresenterWindow *window, int rows, int columns)
{
    TPresenterWindow *target = IsPanoramicLayout() ? GetPresenterWindow(5, true) : window;
    auto *target2D = qobject_cast<TPresenterWindow2D *>(target);
    if (!target2D)
        return;
    if (!target2D->HasLayout(rows, columns) || target2D->GetViewCount() != rows * columns) {
        double windowLevel[2] = {0, 0};
        target2D->GetCurrentWindowLevel(windowLevel);
        target2D->ClearCrossSections();
        target2D->CreateCrossSections(columns, rows);
        target2D->SetWindowLevel(windowLevel[0], windowLevel[1]);
        if (TRawData *raw = TRawData::Current())
            target2D->SetCrossSectionSpacing(
                raw->MMToVoxels(ReadDoubleSetting(QString(), QStringLiteral("CrossSectionSpacing"), 1.0)));
    }
    if (!m_updatesSuspended) {
        RenderPresenter(target2D);
        target2D->RefreshViews();
    }
    SaveCrossSectionGrid(target2D);
}

void TLayoutManager::SaveCrossSectionGrid(TPresenterWindow *window)
{
    if (!window || window->isHidden() || IsParked(window) || window->GetViewType() != 5)
        return;
    m_crossRows = window->GetRows();
    m_crossColumns = window->GetColumns();
    if (auto *window2D = qobject_cast<TPresenterWindow2D *>(window))
        if (TCrossSectionLayout *series = window2D->GetCrossSectionLayout())
            m_crossSliceDistance = series->GetSpacing();
    const QString name = DeskName(m_desktopView);
    WriteIntSetting(kCrossDefaults, name + QStringLiteral("ROW"), m_crossRows);
    WriteIntSetting(kCrossDefaults, name + QStringLiteral("COL"), m_crossColumns);
}
