#include "OrvanView/presenters/TPresenterWindow3D.h"

#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/chrome/TViewToolbars.h"
#include "OrvanView/presenters/TPresenterWindow2D.h"
#include "OrvanView/report/ViewerReport.h"
#include "OrvanView/views/TCubeIndicator.h"
#include "OrvanView/views/xViewWidget3D.h"
#include "OrvanView/volume/TRawData.h"
#include "common/Settings.h"
#include "common/SimpleLogger.h"

#include <QCloseEvent>
#include <QMainWindow>
#include <QSurfaceFormat>

TPresenterWindow3D::TPresenterWindow3D(QWidget *parent, Qt::WindowFlags flags) : TPresenterWindow(parent, flags)
{
    setStyleSheet(QStringLiteral("background-color: rgba(128, 128, 128, 100%);"));
}

TPresenterWindow3D::~TPresenterWindow3D() = default;

bool TPresenterWindow3D::CreateView(int viewType)
{
    InitPresenterWindow(viewType);
    SetFrameColor(Qt::white);
    return true;
}

int TPresenterWindow3D::InitPresenterWindow(int viewType)
{
    LogLine(QStringLiteral("InitPresenterWindow()->Start"));
    if (!m_views[0]) {
        auto *view =
            new xViewWidget3D(this, viewType, TRawData::Current(), Qt::WindowFlags(), QSurfaceFormat::defaultFormat());
        m_views[0] = view;
        LogLine(QStringLiteral("InitPresenterWindow()->Show"));
        if (viewType == 3 || viewType == 7 || viewType == 8)
            view->SetFrontalView(1, false);
        view->show();
        LogLine(QStringLiteral("InitPresenterWindow()->CreateCubeIndicator()"));
        LogLine(QStringLiteral("InitPresenterWindow()->ToolbarCreate"));
        m_toolbar = new T3DToolbar(this);
        LogLine(QStringLiteral("InitPresenterWindow()->ZapperToolbar()"));
        m_toolbar->setVisible(viewType == 3);
        if (viewType == 3)
            m_toolbar->raise();
    }
    LogLine(QStringLiteral("InitPresenterWindow()->End"));
    return 1;
}

void TPresenterWindow3D::AttachCrossSectionZapper()
{
    delete m_zapper;
    m_zapper = nullptr;
    TMainForm *form = ViewerMainForm();
    auto *coronal =
        form ? qobject_cast<TPresenterWindow2D *>(form->layoutManager()->GetPresenterWindow(1, 1)) : nullptr;
    if (!coronal)
        return;
    auto *zapper = new TMPRZapperToolbar(this, coronal);
    zapper->setFixedWidth(37);
    zapper->SetHintText(tr("Change cross section"));
    m_zapper = zapper;
    zapper->show();
}

void TPresenterWindow3D::UpdateToolbars()
{
    if (!m_zapper)
        return;
    TMainForm *form = ViewerMainForm();
    if (form && TLayoutManager::HasCrossSectionZapper(form->layoutManager()->desktopView())) {
        m_zapper->show();
        TPresenterWindow::UpdateToolbars();
    } else {
        m_zapper->hide();
    }
}

void TPresenterWindow3D::UpdateViews()
{
    if (xViewWidgetBase *view = m_views[0]) {
        view->UpdateView(true);
        if (m_zapper) {
            const QRect g = view->geometry();
            m_zapper->setGeometry(g.x() + g.width() - 46, g.y() + g.height() / 4, 37, g.height() / 2);
            m_zapper->raise();
        }
    }
    UpdateToolbars();
}

void TPresenterWindow3D::RenderViews()
{
    UpdateToolbars();
}

void TPresenterWindow3D::RefreshScout()
{
    auto *view = static_cast<xViewWidget3D *>(m_views[0]);
    if (view && view->GetScoutMode() != 0)
        view->SetScoutMode(view->GetScoutMode());
}

void TPresenterWindow3D::SetCrossSectionCentre(const double *)
{
    RefreshScout();
}

void TPresenterWindow3D::SetPlane(const double *, const double *, const double *, const double *)
{
    RefreshScout();
}

void TPresenterWindow3D::RotatePlanes(double, const double *)
{
    RefreshScout();
}

void TPresenterWindow3D::GrabImage(QImage &image)
{
    if (xViewWidgetBase *view = m_views[0])
        view->GrabImage(image);
}

void TPresenterWindow3D::PlaceCubeIndicators()
{
    if (xViewWidgetBase *view = m_views[0]) {
        view->PlaceCubeIndicator();
        if (TCubeIndicator *cube = view->GetCubeIndicator())
            if (auto *toolbar = qobject_cast<T3DToolbar *>(m_toolbar.data()))
                cube->SetMenu(toolbar->GetOrientationMenu());
    }
}

void TPresenterWindow3D::SaveCurrentImage(const QString &)
{
    ViewerReport *report = ViewerReport::Instance();
    if (report && m_views[0])
        m_views[0]->SaveImage(report->Document(), report->ImagePrefix(), report->ObjectPrefix());
}

void TPresenterWindow3D::SetVisible(bool visible)
{
    setVisible(visible);
    if (m_views[0])
        m_views[0]->setVisible(visible);
}

void TPresenterWindow3D::enterEvent(QEvent *event)
{
    update();
    TPresenterWindow::enterEvent(event);
}

void TPresenterWindow3D::leaveEvent(QEvent *event)
{
    update();
    TPresenterWindow::leaveEvent(event);
}

// ---------------------------------------------------------------- tool boxes

TToolbox::TToolbox(QMainWindow *mainWindow, const QString &title) : QDockWidget(title, mainWindow)
{
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    setAttribute(Qt::WA_DeleteOnClose);
    m_content = new QWidget;
    setWidget(m_content);
    mainWindow->addDockWidget(Qt::RightDockWidgetArea, this);
    setFloating(true); // docking would otherwise take it into the area
    m_content->raise();
    m_content->show();
}

void TToolbox::closeEvent(QCloseEvent *event)
{
    // Remembered under the title, where RestoreWindowPosition finds it next time.
    WriteIntSetting(windowTitle(), QStringLiteral("Left"), x());
    WriteIntSetting(windowTitle(), QStringLiteral("Top"), y());
    event->accept();
    QDockWidget::closeEvent(event);
}

TCPRToolbox::TCPRToolbox(QMainWindow *mainWindow) : TToolbox(mainWindow, tr("Panoramic Curve"))
{}

void TCPRToolbox::ShowToolbox()
{
    RestoreWindowPosition(this);
    GetContent()->show();
    show();
}
