#include "OrvanView/collections/TControl3DCollection.h"

#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/presenters/TPresenterWindow2D.h"
#include "OrvanView/views/xViewWidgetBase.h"
#include "OrvanView/volume/TRawData.h"

#include <cmath>

namespace {
namespace controls_detail {

TLayoutManager *Layout()
{
    TMainForm *form = ViewerMainForm();
    return form ? form->layoutManager() : nullptr;
}

} // namespace controls_detail
} // namespace

// ---------------------------------------------------------------- coordinate system

TCoordinateSystem::TCoordinateSystem()
{
    m_updateTimer.setSingleShot(true);
    m_updateTimer.setInterval(500);
    connect(&m_updateTimer, &QTimer::timeout, this, [] {
        if (TLayoutManager *layout = controls_detail::Layout())
            layout->UpdateVisiblePresenters();
    });
}

bool TCoordinateSystem::Serves(const xViewWidgetBase *view) const
{
    TLayoutManager *layout = controls_detail::Layout();
    TPresenterWindow *presenter = TPresenterWindow::OfView(view);
    return layout && presenter && layout->GetPresenters().contains(presenter);
}

int TCoordinateSystem::Scroll(int step, xViewWidgetBase *view)
{
    if (!Serves(view))
        return 0;
    if (view->GetViewType() == 4)
        return 0; // the panoramic view scrolls the dental cross-section, which needs a curve
    TRawData *volume = view->GetVolume();
    auto *presenter = qobject_cast<TPresenterWindow2D *>(TPresenterWindow::OfView(view));
    if (!volume || !presenter)
        return 0;
    double origin[3], normal[3];
    view->GetOrigin(origin);
    view->GetNormal(normal);
    const double length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    if (!(length > 0))
        return 0;
    for (double &c : normal)
        c /= length;
    const double slice = volume->StepLengthInView(normal);
    for (int a = 0; a < 3; ++a)
        origin[a] += step * slice * normal[a];
    presenter->SetCrossSectionCentre(origin);
    presenter->RenderViews();
    presenter->UpdateToolbars();
    m_updateTimer.start();
    return 0;
}

void TCoordinateSystem::MoveTo(const double point[3], xViewWidgetBase *view)
{
    TLayoutManager *layout = controls_detail::Layout();
    if (!layout)
        return;
    TPresenterWindow *own = TPresenterWindow::OfView(view);
    for (TPresenterWindow *presenter : layout->GetPresenters()) {
        if (presenter == own)
            continue;
        presenter->SetCrossSectionCentre(point);
        presenter->UpdateToolbars();
    }
}

void TCoordinateSystem::Rotate(double angle, xViewWidgetBase *view)
{
    TLayoutManager *layout = controls_detail::Layout();
    if (!layout || !view)
        return;
    double normal[3];
    view->GetNormal(normal);
    TPresenterWindow *own = TPresenterWindow::OfView(view);
    for (TPresenterWindow *presenter : layout->GetPresenters())
        if (presenter != own)
            presenter->RotatePlanes(angle, normal);
    layout->UpdateVisiblePresenters();
}

void TCoordinateSystem::Reset()
{
    TLayoutManager *layout = controls_detail::Layout();
    if (!layout)
        return;
    for (TPresenterWindow *presenter : layout->GetPresenters()) {
        for (int i = 0; i < presenter->GetViewCount(); ++i)
            if (xViewWidgetBase *view = presenter->GetView(i))
                view->ResetPlane();
        presenter->FitViews();
    }
}

// ---------------------------------------------------------------- contrast

void TContrastControl::AdjustByDrag(double window, double level, xViewWidgetBase *view)
{
    if (view && view->GetViewType() == 3) {
        view->ChangeWindowLevel(window, level);
        view->UpdateView(true);
        return;
    }
    TLayoutManager *layout = controls_detail::Layout();
    if (!layout)
        return;
    for (TPresenterWindow *presenter : layout->GetPresenters())
        if (!presenter->Get3DView())
            presenter->ChangeWindowLevel(window, level);
}

// ---------------------------------------------------------------- collection

TControl3DCollection::TControl3DCollection()
    : m_coordinateSystem(std::make_unique<TCoordinateSystem>()), m_contrast(std::make_unique<TContrastControl>())
{}

TControl3DCollection::~TControl3DCollection() = default;

TCoordinateSystem *TControl3DCollection::GetActiveCoordinateSystem(const xViewWidgetBase *) const
{
    return m_coordinateSystem->IsActive() ? m_coordinateSystem.get() : nullptr;
}

void TControl3DCollection::RotateCoordinateSystem(double angle, xViewWidgetBase *view)
{
    m_coordinateSystem->Rotate(angle, view);
}

void TControl3DCollection::ResetCoordinateSystem()
{
    m_coordinateSystem->Reset();
}
