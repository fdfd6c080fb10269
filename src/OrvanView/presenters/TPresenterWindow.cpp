#include "OrvanView/presenters/TPresenterWindow.h"

#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/chrome/TViewToolbars.h"
#include "OrvanView/objects/TObject3D.h"
#include "OrvanView/presenters/TCrossSectionLayout.h"
#include "OrvanView/views/xCInteractorStyle.h"
#include "OrvanView/views/xViewWidgetBase.h"
#include "common/Settings.h"

#include <QContextMenuEvent>
#include <QPushButton>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>

#include <vtkRenderWindowInteractor.h>

TPresenterWindow::TPresenterWindow(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_crossSections(std::make_unique<TCrossSectionLayout>())
{
    m_showZappers = ReadIntSetting(QStringLiteral("MainSettings"), QStringLiteral("ShowZappers"), 1) == 1;
    setMouseTracking(true);
}

TPresenterWindow::~TPresenterWindow()
{
    for (int i = 0; i < m_viewCount; ++i) {
        delete m_views[std::size_t(i)];
        m_views[std::size_t(i)] = nullptr;
    }
}

TPresenterWindow *TPresenterWindow::OfView(const xViewWidgetBase *view)
{
    return view ? qobject_cast<TPresenterWindow *>(view->parentWidget()) : nullptr;
}

// ---------------------------------------------------------------- views

xViewWidgetBase *TPresenterWindow::GetCurrentView() const
{
    return m_views[std::size_t(m_viewCount / 2)];
}

xViewWidgetBase *TPresenterWindow::GetView(int index) const
{
    return index >= 0 && index < m_viewCount ? m_views[std::size_t(index)] : nullptr;
}

xViewWidgetBase *TPresenterWindow::Get3DView() const
{
    xViewWidgetBase *first = m_views[0];
    if (first && (first->GetViewType() == 3 || first->GetViewType() == 7 || first->GetViewType() == 8))
        return first;
    return nullptr;
}

int TPresenterWindow::IndexOfView(const xViewWidgetBase *view) const
{
    for (int i = 0; i < m_viewCount; ++i)
        if (m_views[std::size_t(i)] == view)
            return i;
    return -1;
}

int TPresenterWindow::GetViewType() const
{
    const xViewWidgetBase *view = GetCurrentView();
    return view ? view->GetViewType() : 0;
}

void TPresenterWindow::GetCurrentOrigin(double out[3]) const
{
    if (xViewWidgetBase *view = GetCurrentView())
        view->GetOrigin(out);
}

void TPresenterWindow::GetCurrentNormal(double out[3]) const
{
    if (xViewWidgetBase *view = GetCurrentView())
        view->GetNormal(out);
}

TFinishToolbar *TPresenterWindow::GetFinishToolbar() const
{
    return m_finishToolbar;
}

QString TPresenterWindow::GetLayoutName() const
{
    return QString::number(m_columns) + QLatin1Char('x') + QString::number(m_rows);
}

bool TPresenterWindow::KeepsViewInLayout(int layoutType) const
{
    const xViewWidgetBase *view = GetCurrentView();
    const int type = view ? view->GetViewType() : 0;
    auto in = [layoutType](std::initializer_list<int> types) {
        return std::find(types.begin(), types.end(), layoutType) != types.end();
    };
    switch (type) {
    case 0:
        return in({1, 2, 3, 6, 10, 12, 13, 14, 16, 18, 20, 22});
    case 1:
        return in({1, 2, 3, 7, 20});
    case 2:
        return in({1, 2, 3, 8, 20});
    case 5:
        return in({9, 10, 11, 12, 13, 15, 16, 17, 18, 23, 24});
    case 6:
        return in({12, 13, 17, 23, 28});
    default:
        return true;
    }
}

void TPresenterWindow::RebuildSliceMappers()
{
    for (int i = 0; i < m_viewCount; ++i)
        if (xViewWidgetBase *view = m_views[std::size_t(i)])
            view->RebuildSliceMapper();
}

void TPresenterWindow::ChangeWindowLevel(double dx, double dy)
{
    for (int i = 0; i < m_viewCount; ++i)
        if (xViewWidgetBase *view = m_views[std::size_t(i)])
            view->ChangeWindowLevel(dx, dy);
    if (!isVisible())
        return;
    for (int i = 0; i < m_viewCount; ++i)
        if (xViewWidgetBase *view = m_views[std::size_t(i)])
            view->UpdateView(true);
}

void TPresenterWindow::ShowBackgroundImage()
{
    if (xViewWidgetBase *view = GetCurrentView(); view && view->GetViewType() == 3)
        view->ShowBackgroundImage();
}

void TPresenterWindow::RemoveBackgroundImage()
{
    if (xViewWidgetBase *view = GetCurrentView(); view && view->GetViewType() == 3)
        view->RemoveBackgroundImage();
}

// ---------------------------------------------------------------- frame and layout

void TPresenterWindow::SetFrameColor(const QColor &color)
{
    m_frameColor = color;
    repaint();
}

void TPresenterWindow::LayoutViews(int width, int height)
{
    const QRect inner(1, 1, width - 2, height - 2);
    const int cw = inner.width() / m_columns;
    const int ch = inner.height() / m_rows;
    const int gx = (inner.width() - m_columns * cw) / (m_columns + 1);
    const int gy = (inner.height() - m_rows * ch) / (m_rows + 1);
    int top = inner.top();
    int index = 0;
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_columns; ++c, ++index)
            if (xViewWidgetBase *view = GetView(index))
                view->setGeometry(inner.left() + c * (gx + cw + 1), top, cw - m_columns + 1, ch - m_rows + 1);
        top += gy + 1 + ch;
    }
    PlaceCubeIndicators();
}

void TPresenterWindow::Relayout(int width, int height)
{
    if (m_zapper) {
        const int innerWidth = width - 2, innerHeight = height - 2;
        m_zapper->setGeometry(innerWidth - 46, innerHeight / 4, 37, innerHeight / 2);
        m_zapper->raise();
    }
    LayoutViews(width, height);
}

void TPresenterWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Relayout(event->size().width(), event->size().height());
}

void TPresenterWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_viewCount <= 1) {
        const QColor color = m_hovered ? m_frameColor : m_frameColor.darker(150);
        painter.setPen(QPen(color, 1));
        painter.drawRect(0, 0, width() - 1, height() - 1);
        return;
    }
    for (int i = 0; i < m_viewCount; ++i) {
        xViewWidgetBase *view = m_views[std::size_t(i)];
        if (!view)
            continue;
        double c[4];
        view->GetViewColor(c);
        QColor color(int(c[0] * 255), int(c[1] * 255), int(c[2] * 255));
        if (!m_hovered)
            color = color.darker(150);
        painter.setPen(QPen(color, 1));
        const QRect g = view->geometry();
        painter.drawRect(g.x() - 1, g.y() - 1, g.width() + 1, g.height() + 1);
    }
}

void TPresenterWindow::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
    m_hovered = true;
    update();
    if (auto *toolbar = qobject_cast<TViewToolbar *>(m_toolbar.data()))
        toolbar->SetHovered(true);
    if (m_finishToolbar)
        m_finishToolbar->SetHovered(true);
}

void TPresenterWindow::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    update();
    if (auto *toolbar = qobject_cast<TViewToolbar *>(m_toolbar.data()))
        if (!toolbar->geometry().contains(mapFromGlobal(QCursor::pos())))
            toolbar->SetHovered(false);
    if (m_finishToolbar)
        m_finishToolbar->SetHovered(false);
}

void TPresenterWindow::contextMenuEvent(QContextMenuEvent *event)
{
    PopupContextMenu(event->globalPos());
}

// ---------------------------------------------------------------- toolbars

void TPresenterWindow::SetToolbarsVisible(bool toolbar, bool zapper)
{
    if (m_zapper) {
        m_zapper->setVisible(zapper);
        m_zapperHidden = zapper ? 0 : 1;
    }
    if (m_toolbar)
        m_toolbar->setVisible(toolbar);
    Relayout(width(), height());
}

void TPresenterWindow::ShowFinishToolbar(int type, bool show)
{
    if (type == m_finishToolbarType && show)
        return;
    if (type == m_finishToolbarType || type == 0) {
        if (m_finishToolbar) {
            m_finishToolbar->hide();
            m_finishToolbar->deleteLater();
            m_finishToolbar = nullptr;
        }
        m_finishToolbarType = 0;
        if (m_toolbar)
            m_toolbar->show();
        return;
    }
    if (!show)
        return;
    if (m_finishToolbar) {
        m_finishToolbar->hide();
        m_finishToolbar->deleteLater();
        m_finishToolbar = nullptr;
    }
    if (m_toolbar)
        m_toolbar->hide();
    TMainForm *form = ViewerMainForm();
    if (type == 9) {
        m_finishToolbar = new TFinishToolbar(this, tr("Finish Curve"));
        if (form)
            connect(m_finishToolbar->GetFinishButton(), SIGNAL(clicked()), form, SLOT(FinishCPRCurve()));
    } else {
        m_finishToolbar = new TFinishToolbar(this, tr("Finish Polygon"));
        if (form)
            connect(m_finishToolbar->GetFinishButton(), SIGNAL(clicked()), form, SLOT(FinishPoly()));
    }
    connect(m_finishToolbar, &TFinishToolbar::cancelled, this, [this] { ShowFinishToolbar(0, false); });
    m_finishToolbar->adjustSize();
    if (xViewWidgetBase *first = m_views[0]) {
        const QRect g = first->geometry();
        const QRect button = m_finishToolbar->GetFinishButton()->geometry();
        m_finishToolbar->move(g.right() - button.right(), g.bottom() - 26 - m_finishToolbar->height());
    }
    m_finishToolbar->show();
    m_finishToolbar->raise();
    m_finishToolbarType = type;
}

void TPresenterWindow::UpdateToolbars()
{
    if (auto *zapper = qobject_cast<TViewToolbar *>(m_zapper.data()))
        zapper->UpdateState();
    if (auto *toolbar = qobject_cast<TViewToolbar *>(m_toolbar.data()))
        toolbar->UpdateState();
    if (m_zapper) {
        const xViewWidgetBase *view = GetCurrentView();
        const bool scout = view && view->GetRenderMode() == 4;
        m_zapper->setVisible(!scout && !m_zapperHidden);
    }
    // No 2D item is drawn as a polygon yet: its finish toolbar stays away.
    ShowFinishToolbar(4, false);
    UpdateCurveFinishToolbar();
    if (m_finishToolbar)
        m_finishToolbar->UpdateState();
}

void TPresenterWindow::UpdateCurveFinishToolbar()
{
    TMainForm *form = ViewerMainForm();
    TObject3D *curve = form && form->items3D() ? form->items3D()->GetCPRCurve() : nullptr;
    TLayoutManager *layout = form ? form->layoutManager() : nullptr;
    const xViewWidgetBase *view = GetCurrentView();
    if (!curve || !layout || !view) {
        ShowFinishToolbar(9, false);
        return;
    }
    const bool drawing = curve->IsInCreation() != 0;
    const int viewType = view->GetViewType(), layoutType = layout->GetLayoutType();
    if (viewType == 4) {
        if (layoutType == 5)
            ShowFinishToolbar(9, drawing);
        return;
    }
    if (viewType == 3)
        return;
    // The custom-curve layout draws in the panoramic view; the dental one (4) and the
    // panoramic drawing step (15, whose settings panel is not built) on the axial slice.
    if (!drawing)
        ShowFinishToolbar(9, false);
    else if (viewType == 0 && (layoutType == 4 || layoutType == 15))
        ShowFinishToolbar(9, true);
}

// ---------------------------------------------------------------- linked interaction

void TPresenterWindow::StartLinkedZoom(int x, int y)
{
    for (int i = 0; i < m_viewCount; ++i) {
        xViewWidgetBase *view = m_views[std::size_t(i)];
        if (!view)
            continue;
        view->StartZoom(x, y);
        if (vtkRenderWindowInteractor *interactor = view->GetInteractor()) {
            interactor->SetEventPosition(x, y);
            interactor->SetLastEventPosition(x, y);
        }
        if (xCInteractorStyle *style = view->GetCInteractorStyle()) {
            style->EndInteraction();
            style->StartLinkedDolly();
        }
    }
}

void TPresenterWindow::StartLinkedPan(int x, int y)
{
    for (int i = 0; i < m_viewCount; ++i) {
        xViewWidgetBase *view = m_views[std::size_t(i)];
        xCInteractorStyle *style = view ? view->GetCInteractorStyle() : nullptr;
        if (!style)
            continue;
        style->SetInteractorEventPosition(x, y);
        style->EndInteraction();
        style->StartLinkedPan();
    }
}

void TPresenterWindow::EndLinkedInteraction()
{
    for (int i = 0; i < m_viewCount; ++i) {
        xViewWidgetBase *view = m_views[std::size_t(i)];
        if (!view)
            continue;
        if (xCInteractorStyle *style = view->GetCInteractorStyle())
            style->EndInteraction();
        view->HideZoomCross();
    }
}

void TPresenterWindow::ApplyLinkedMotion(int x0, int y0, int x1, int y1, xViewWidgetBase *sender)
{
    Q_UNUSED(sender);
    // Every view takes the same step, from (x0, y0) to (x1, y1).
    for (int i = 0; i < m_viewCount; ++i) {
        xViewWidgetBase *view = m_views[std::size_t(i)];
        xCInteractorStyle *style = view ? view->GetCInteractorStyle() : nullptr;
        vtkRenderWindowInteractor *interactor = view ? view->GetInteractor() : nullptr;
        if (!style || !interactor)
            continue;
        interactor->SetLastEventPosition(x0, y0);
        interactor->SetEventPosition(x1, y1);
        style->FindPokedRenderer(x0, y0);
        style->ApplyLinkedMotion(x1 - x0, y1 - y0);
    }
}

void TPresenterWindow::PopupContextMenu(const QPoint &globalPosition)
{
    // The presenter's menu: fitting and recentring its views.
    if (!m_contextMenu) {
        m_contextMenu = new QMenu(this);
        connect(m_contextMenu->addAction(tr("Fit to Window")), &QAction::triggered, this, [this] {
            FitViews();
            UpdateViews();
        });
        connect(m_contextMenu->addAction(tr("Reset View")), &QAction::triggered, this, [this] { ReloadViews(); });
    }
    ++m_contextMenus;
    m_contextMenu->popup(globalPosition);
}
