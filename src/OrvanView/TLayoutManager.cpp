#include "OrvanView/TLayoutManager.h"

#include "OrvanView/ViewerNameTables.h"
#include "OrvanView/presenters/TPresenterWindow2D.h"
#include "OrvanView/presenters/TPresenterWindow3D.h"
#include "OrvanView/views/xViewWidgetBase.h"
#include "common/SimpleLogger.h"

#include <QGridLayout>
#include <QWidget>

TLayoutManager::TLayoutManager(QWidget *mainForm) : m_mainForm(mainForm)
{}

TLayoutManager::~TLayoutManager() = default;

void TLayoutManager::Init(QWidget *desktop)
{
    if (m_desktop)
        return;
    m_desktop = desktop;
    m_grid = new QGridLayout(desktop);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(2);
    for (int type : {0, 1, 2, 4}) {
        auto *presenter = new TPresenterWindow2D(desktop);
        presenter->CreateView(type);
        presenter->hide();
        m_presenters.append(presenter);
    }
    auto *presenter3D = new TPresenterWindow3D(desktop);
    presenter3D->CreateView(3);
    presenter3D->hide();
    m_presenters.append(presenter3D);
    presenter3D->AttachCrossSectionZapper();
}

bool TLayoutManager::HasCrossSectionZapper(int desktopView)
{
    for (int view : {10, 11, 12, 13, 14, 21, 23, 24, 27})
        if (view == desktopView)
            return true;
    return false;
}

bool TLayoutManager::IsPanoramicLayout() const
{
    return false; // a panoramic-curve layout needs a panoramic curve, which no object draws yet
}

void TLayoutManager::Arrange(int layoutType)
{
    if (!m_grid)
        return;
    for (TPresenterWindow *presenter : m_presenters) {
        m_grid->removeWidget(presenter);
        presenter->hide();
    }
    for (int r = 0; r < 3; ++r)
        m_grid->setRowStretch(r, 0);
    for (int c = 0; c < 3; ++c)
        m_grid->setColumnStretch(c, 0);
    auto place = [this](int viewType, int row, int column, int columnSpan) {
        if (TPresenterWindow *presenter = GetPresenterWindow(viewType, 1)) {
            m_grid->addWidget(presenter, row, column, 1, columnSpan);
            m_grid->setRowStretch(row, 1);
            m_grid->setColumnStretch(column, 1);
            presenter->show();
        }
    };
    auto *coronal = static_cast<TPresenterWindow2D *>(GetPresenterWindow(1, 1));
    if (layoutType == 8) {
        if (coronal && coronal->GetViewCount() == 1)
            coronal->CreateCrossSections(3, 1);
    } else if (coronal && coronal->GetViewCount() > 1) {
        coronal->ClearCrossSections();
    }
    if (layoutType == 2) {
        place(0, 0, 0, 1);
        place(1, 0, 1, 1);
        place(2, 1, 0, 1);
        place(3, 1, 1, 1);
    } else if (layoutType >= 3 && layoutType <= 7) {
        place(4, 0, 0, 3);
        place(0, 1, 0, 1);
        place(1, 1, 1, 1);
        place(3, 1, 2, 1);
    } else if (layoutType == 8) {
        place(1, 0, 0, 3);
        place(0, 1, 0, 1);
        place(2, 1, 1, 1);
        place(3, 1, 2, 1);
    } else {
        place(3, 0, 0, 1);
    }
    m_grid->activate();
}

void TLayoutManager::SetLayoutType(int layoutType, int updateViews, int storeState)
{
    Q_UNUSED(storeState);
    const QString name = QLatin1String(GetLayoutTypeName(layoutType));
    LogLine(QStringLiteral("START::TLayoutManager::SetLayoutType %1 %2").arg(name).arg(layoutType));
    m_layoutType = layoutType;
    Arrange(layoutType);
    for (TPresenterWindow *presenter : GetVisiblePresenters())
        if (!presenter->KeepsViewInLayout(layoutType))
            m_fitted.remove(presenter);
    if (updateViews)
        UpdateVisiblePresenters();
    LogLine(QStringLiteral("END::TLayoutManager::SetLayoutType %1 %2").arg(name).arg(layoutType));
}

TPresenterWindow *TLayoutManager::GetPresenterWindow(int viewType, int includeHidden) const
{
    for (TPresenterWindow *presenter : m_presenters) {
        xViewWidgetBase *view = presenter->GetView(0);
        const int type = presenter->GetViewCount() > 1
                             ? static_cast<TPresenterWindow2D *>(presenter)->GetSeriesViewType()
                             : (view ? view->GetViewType() : -1);
        if (type == viewType && (includeHidden || presenter->isVisible()))
            return presenter;
    }
    return nullptr;
}

xViewWidgetBase *TLayoutManager::GetViewWidget(int viewType) const
{
    TPresenterWindow *presenter = GetPresenterWindow(viewType, 1);
    return presenter ? presenter->GetCurrentView() : nullptr;
}

TPresenterWindow3D *TLayoutManager::Get3DPresenter() const
{
    for (TPresenterWindow *presenter : m_presenters)
        if (auto *presenter3D = qobject_cast<TPresenterWindow3D *>(presenter))
            return presenter3D;
    return nullptr;
}

xVolumeVTK *TLayoutManager::GetVolume() const
{
    TPresenterWindow3D *presenter = Get3DPresenter();
    xViewWidgetBase *view = presenter ? presenter->GetCurrentView() : nullptr;
    return view ? view->GetVolumeRepresentation() : nullptr;
}

QList<TPresenterWindow *> TLayoutManager::GetPresenters() const
{
    return m_presenters;
}

QList<TPresenterWindow *> TLayoutManager::GetVisiblePresenters() const
{
    QList<TPresenterWindow *> visible;
    for (TPresenterWindow *presenter : m_presenters)
        if (presenter->isVisible())
            visible.append(presenter);
    return visible;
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
    for (TPresenterWindow *presenter : GetVisiblePresenters()) {
        // A presenter first shown at its size is fitted to it.
        if (!m_fitted.contains(presenter) && presenter->width() > 10 && presenter->height() > 10) {
            presenter->FitViews();
            m_fitted.insert(presenter);
        }
        presenter->UpdateViews();
    }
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

TPresenterWindow *TLayoutManager::GetPresenterAt(int offset) const
{
    if (offset < 0 || offset > 3)
        return nullptr;
    const int index = m_groupIndex + offset;
    return index >= 0 && index < m_presenters.size() ? m_presenters.at(index) : nullptr;
}
