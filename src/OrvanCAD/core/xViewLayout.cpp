#include "OrvanCAD/core/xViewLayout.h"

#include "OrvanCAD/core/xColorScheme.h"
#include "OrvanCAD/core/xFrameWidget.h"
#include "OrvanCAD/core/xInputMode.h"
#include "OrvanCAD/core/xViewWidget.h"
#include "OrvanCAD/core/xWidget.h"

#include <climits>

xViewLayout::xViewLayout(int layoutType, QWidget *parent) : m_layoutType(layoutType), m_parent(parent)
{
    for (int kind : {0, 5, 1, 2, 3})
        CreateView(kind, parent);
    for (auto &entry : m_frames)
        entry.second->hide();
}

xViewLayout::~xViewLayout()
{
    m_frames.clear();
}

std::unique_ptr<xViewLayout> *xViewLayout::Instance()
{
    static std::unique_ptr<xViewLayout> instance;
    return &instance;
}

x3DViewWidget *xViewLayout::GetMain3DView()
{
    xViewLayout *layout = Get();
    return layout ? layout->Get3DView(0) : nullptr;
}

std::vector<int> xViewLayout::GetLayoutViewKinds(int layoutType)
{
    switch (layoutType) {
    case 0:
        return {0};
    case 1:
        return {2};
    case 2:
        return {1};
    case 3:
        return {3};
    case 4:
        return {5};
    case 5:
        return {0, 3, 2, 1};
    case 6:
        return {0, 1, 2, 3};
    case 7:
        return {0, 5, 3, 2, 1};
    case 8:
        return {1, 2, 3};
    case 9:
        return {0, 3, 2, 1};
    case 10:
        return {0, 3, 2};
    case 11:
        return {0, 2, 5};
    case 12:
        return {0, 7};
    case 13:
        return {0, 7};
    case 14:
        return {9};
    default:
        return {};
    }
}

bool xViewLayout::IsDentalCurveLayout(int layoutType)
{
    return layoutType == 4 || layoutType == 7 || layoutType == 9 || layoutType == 10 || layoutType == 11;
}

void xViewLayout::CreateView(int kind, QWidget *parent)
{
    if (m_frames.count(kind))
        return;
    m_frames[kind] = std::make_unique<xFrameWidget>(kind, parent);
}

void xViewLayout::RemoveView(int kind)
{
    const auto it = m_frames.find(kind);
    if (it == m_frames.end())
        return;
    if (m_maximized == it->second.get())
        m_maximized = nullptr;
    m_frames.erase(it);
}

xFrameWidget *xViewLayout::FindView(int kind) const
{
    const auto it = m_frames.find(kind);
    return it == m_frames.end() ? nullptr : it->second.get();
}

xViewWidget *xViewLayout::GetView(int kind) const
{
    xFrameWidget *frame = FindView(kind);
    return frame ? frame->GetView() : nullptr;
}

x3DViewWidget *xViewLayout::Get3DView(int kind) const
{
    return qobject_cast<x3DViewWidget *>(GetView(kind));
}

xSpinningProgressIndicator *xViewLayout::GetBusyIndicator(int kind) const
{
    xFrameWidget *frame = FindView(kind);
    return frame ? qobject_cast<xSpinningProgressIndicator *>(frame->GetBusyIndicator()) : nullptr;
}

void xViewLayout::SetAccessoryVisible(int kind, bool visible)
{
    xFrameWidget *frame = FindView(kind);
    if (frame && frame->GetOrientationCube())
        frame->GetOrientationCube()->setVisible(visible);
}

vtkRenderer *xViewLayout::FindRendererOfActor(vtkActor *actor) const
{
    for (const auto &entry : m_frames)
        if (vtkRenderer *renderer = entry.second->FindRendererOfActor(actor))
            return renderer;
    return nullptr;
}

QWidget *xViewLayout::GetTopLeftFrame() const
{
    if (m_maximized)
        return m_maximized;
    const std::vector<int> kinds = GetLayoutViewKinds(m_layoutType);
    QWidget *best = nullptr;
    int bestLeft = INT_MAX, bestTop = INT_MAX;
    for (const auto &entry : m_frames) {
        if (std::find(kinds.begin(), kinds.end(), entry.first) == kinds.end())
            continue;
        const QPoint position = entry.second->pos();
        if (position.x() < bestLeft && position.y() < bestTop) {
            best = entry.second.get();
            bestLeft = position.x();
            bestTop = position.y();
        }
    }
    return best;
}

template <class F> void xViewLayout::ForEachView(xViewWidget *only, F function) const
{
    for (const auto &entry : m_frames) {
        xViewWidget *view = entry.second->GetView();
        if (view && (!only || only == view))
            function(view);
    }
}

void xViewLayout::RenderViews(xViewWidget *view)
{
    ForEachView(view, [](xViewWidget *v) { v->Render(); });
}

void xViewLayout::UpdateViews(bool resetCamera, xViewWidget *view)
{
    ForEachView(view, [resetCamera](xViewWidget *v) { v->Update(resetCamera); });
}

void xViewLayout::UpdateView(xViewWidget *view)
{
    ForEachView(view, [](xViewWidget *v) { v->UpdateView(); });
}

void xViewLayout::FlushViewResize(xViewWidget *view)
{
    ForEachView(view, [](xViewWidget *v) { v->FlushViewResize(); });
}

void xViewLayout::SetViewsEnabled(bool enabled, xViewWidget *view)
{
    ForEachView(view, [enabled](xViewWidget *v) { v->setEnabled(enabled); });
}

void xViewLayout::ResetAndZoomViews(double zoomFactor, xViewWidget *view)
{
    ForEachView(view, [zoomFactor](xViewWidget *v) { v->ResetAndZoom(zoomFactor); });
}

void xViewLayout::ResetCamerasToBounds(const double bounds[6], xViewWidget *view)
{
    ForEachView(view, [bounds](xViewWidget *v) { v->ResetCameraToBounds(bounds); });
}

void xViewLayout::ChangeWindowLevel(double windowDelta, double levelDelta)
{
    ForEachView(nullptr, [=](xViewWidget *v) { v->ChangeWindowLevel(windowDelta, levelDelta); });
}

void xViewLayout::CenterViewsOn(const double *point)
{
    if (!point)
        return;
    ForEachView(nullptr, [point](xViewWidget *v) { v->CenterOn(point); });
}

bool xViewLayout::RemovePropFromViews(vtkProp *prop)
{
    bool found = false;
    ForEachView(nullptr, [&](xViewWidget *v) { found = v->RemoveProp(prop) || found; });
    if (xInputMode *input = xInputMode::Get())
        if (auto *pick = dynamic_cast<xPickWidget *>(input->GetPickWidgetRef().get()))
            pick->RemovePickableProp(prop);
    return found;
}

void xViewLayout::SetLayoutType(int type, bool render, void *sender)
{
    if (!m_updatesEnabled)
        return;
    const int oldType = m_layoutType;
    m_layoutType = type;
    m_maximized = nullptr;
    ShowLayoutViews();
    PlaceViews();
    if (render)
        RenderViews(nullptr);
    if (xInputMode *input = xInputMode::Get())
        input->xViewLayoutChangeSource::NotifyAll(&IxViewLayoutChangeEvent::OnLayoutTypeChanged, sender, type, oldType);
}

void xViewLayout::ShowLayoutViews()
{
    for (auto &entry : m_frames)
        entry.second->hide();
    if (!m_show)
        return;
    for (int kind : GetLayoutViewKinds(m_layoutType))
        if (xFrameWidget *frame = FindView(kind))
            frame->show();
}

void xViewLayout::SetArea(int left, int top, int width, int height, bool show)
{
    m_area = std::make_unique<QRect>(left, top, width, height);
    PlaceViews();
    if (!show)
        return;
    for (int kind : GetLayoutViewKinds(m_layoutType))
        if (xFrameWidget *frame = FindView(kind); frame && !frame->isVisible())
            frame->show();
}

void xViewLayout::PlaceViews()
{
    if (m_hook && m_hook(m_layoutType))
        return;
    const QRect area = m_area ? *m_area : QRect();
    const int X = area.left(), Y = area.top(), W = area.width(), H = area.height();
    const int Y1 = Y + 1;
    const int s = xColorScheme::Instance().GetViewSpacing();
    auto place = [this](int kind, int left, int top, int width, int height) {
        if (xFrameWidget *frame = FindView(kind))
            frame->setGeometry(left, top, width, height);
    };
    const int W2 = W / 2, H2 = H / 2, W3 = W / 3, H3 = H / 3, W23 = (2 * W) / 3, H23 = (2 * H) / 3;
    switch (m_layoutType) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 14:
        for (int kind : GetLayoutViewKinds(m_layoutType))
            place(kind, X, Y1, W, H);
        break;
    case 5:
        place(0, X, Y1, W2 - 2 * s, H);
        place(3, X + W2, Y1, W2, H3 - s);
        place(2, X + W2, Y1 + H3 + s, W2, H3 - s);
        place(1, X + W2, Y1 + H23 + s, W2, H3 - s);
        break;
    case 6:
        place(0, X, Y1, W2 - 2 * s, H2 - s);
        place(2, X + W2, Y1, W2, H2 - s);
        place(3, X, Y1 + H2 + s, W2 - 2 * s, H2 - s);
        place(1, X + W2, Y1 + H2 + s, W2, H2 - s);
        break;
    case 7:
        place(0, X, Y1, W23 - 2 * s, H23 - s);
        place(5, X, Y1 + H23 + s, W23 - 2 * s, H3 - s);
        place(2, X + W23, Y1, W3, H3 - s);
        place(1, X + W23, Y1 + H3 + s, W3, H3 - s);
        place(3, X + W23, Y1 + H23 + s, W3, H3 - s);
        break;
    case 8:
        place(3, X, Y1, W2 - 2 * s, H);
        place(2, X + W2, Y1, W2, H2 - s);
        place(1, X + W2, Y1 + H2 + s, W2, H2 - s);
        break;
    case 9:
        place(0, X, Y1, W23 - 2 * s, H);
        place(2, X + W23, Y1, W3, H3 - s);
        place(1, X + W23, Y1 + H3 + s, W3, H3 - s);
        place(3, X + W23, Y1 + H23 + s, W3, H3 - s);
        break;
    case 10:
        place(0, X, Y1, W23 - 2 * s, H);
        place(2, X + W23, Y1, W3, H2 - s);
        place(3, X + W23, Y1 + H2 + s, W3, H2 - s);
        break;
    case 11:
        place(0, X, Y1, W2 - 2 * s, H2 - s);
        place(2, X + W2, Y1, W2, H2 - s);
        place(5, X, Y1 + H2 + s, W, H2 - s);
        break;
    case 12:
        place(0, X, Y1, W2 - 2 * s, H);
        place(7, X + W2, Y1, W2, H);
        break;
    case 13:
        place(7, X, Y1, W2 - 2 * s, H);
        place(0, X, Y1, W, H);
        break;
    default:
        break;
    }
    NotifyPlaced();
}

void xViewLayout::NotifyPlaced()
{
    if (xInputMode *input = xInputMode::Get())
        input->xViewLayoutChangeSource::NotifyAll(&IxViewLayoutChangeEvent::OnViewsPlaced, this, m_layoutType);
}

void xViewLayout::ToggleMaximize(QWidget *frame)
{
    if (!m_area)
        return;
    if (frame == m_maximized) {
        m_maximized = nullptr;
        ShowLayoutViews();
        PlaceViews();
        RenderViews(nullptr);
        return;
    }
    m_maximized = frame;
    for (auto &entry : m_frames)
        entry.second->hide();
    frame->setGeometry(m_area->left(), m_area->top() + 1, m_area->width(), m_area->height());
    frame->show();
    if (auto *frameWidget = qobject_cast<xFrameWidget *>(frame))
        if (xViewWidget *view = frameWidget->GetView())
            view->Render();
    if (m_hook && m_hook(m_layoutType))
        return;
    NotifyPlaced();
}

void xViewLayout::SetUpdatesEnabled(bool enabled)
{
    m_updatesEnabled = enabled;
    for (auto &entry : m_frames)
        entry.second->setUpdatesEnabled(enabled);
    if (xInputMode *input = xInputMode::Get())
        input->xViewLayoutChangeSource::NotifyAll(&IxViewLayoutChangeEvent::OnUpdatesSwitched, this, enabled);
}
