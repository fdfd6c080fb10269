#include "OrvanCAD/core/xCursorWidget.h"

#include "OrvanCAD/core/x2DSliceIndicators.h"
#include "OrvanCAD/core/xDocumentState.h"
#include "OrvanCAD/core/xInputMode.h"
#include "OrvanCAD/core/xPickWidget.h"

#include <QCoreApplication>
#include <QObject>
#include <QPixmap>

namespace {
namespace cursor_widget_detail {

QCursor CentredCursor(const QString &name)
{
    const QPixmap picture(QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/cursors/") + name);
    if (picture.isNull())
        return QCursor(Qt::CrossCursor);
    return QCursor(picture, picture.width() / 2, picture.height() / 2);
}

xPickWidget *PickWidget()
{
    xInputMode *input = xInputMode::Get();
    return input ? dynamic_cast<xPickWidget *>(input->GetPickWidgetRef().get()) : nullptr;
}

void RenderAll()
{
    if (xDocumentState *state = xDocumentState::Get())
        state->RenderViews(nullptr);
}

} // namespace cursor_widget_detail
} // namespace

xCursorWidget::xCursorWidget() : m_lineCursor(cursor_widget_detail::CentredCursor(QStringLiteral("CURSOR-03a.png")))
{}

QString xCursorWidget::GetName() const
{
    return QObject::tr("Cursor Widget");
}

QCursor xCursorWidget::ContrastCursor()
{
    return cursor_widget_detail::CentredCursor(QStringLiteral("CURSOR-08.png"));
}

bool xCursorWidget::IsContrastActive(xViewWidget *view) const
{
    const int kind = view ? view->GetViewKind() : 3;
    return (m_ctrlHeld || m_contrastMode) && kind >= 1 && kind <= 5;
}

void xCursorWidget::GiveCursor(xViewWidget *view)
{
    if (!view)
        return;
    if (m_pendingCursor)
        view->SetViewCursor(*m_pendingCursor);
    else
        view->ClearViewCursor();
}

void xCursorWidget::Forget(xViewWidget *view)
{
    if (!m_indicatorView)
        return;
    m_indicatorView->ClearHighlight();
    m_indicatorView = nullptr;
    m_pendingCursor.reset();
    if (view)
        view->ClearViewCursor();
    cursor_widget_detail::RenderAll();
}

bool xCursorWidget::OnMouseMove(int x, int y, int modifiers, xViewWidget *view)
{
    using namespace cursor_widget_detail;
    auto *indicators = dynamic_cast<x2DSliceIndicators *>(view);
    if (!indicators) {
        Forget(view);
        return false;
    }
    if (m_leftPressed) {
        xPickWidget *pick = PickWidget();
        if (m_partIndex == -1 || !pick || !m_indicatorView)
            return false;
        const double *point = pick->GetPickedPoint();
        if (!m_dragging) {
            std::copy(point, point + 3, m_previous);
            m_indicatorView->DragStart(m_partIndex, m_previous);
            m_dragging = true;
        } else {
            const double current[3] = {point[0], point[1], point[2]};
            m_indicatorView->Drag(m_partIndex, m_previous, current, modifiers);
            std::copy(current, current + 3, m_previous);
            RenderAll();
        }
        GiveCursor(view);
        return true;
    }
    m_partIndex = -1;
    int part = -1;
    if (modifiers == 0 && indicators->HitTest(x, y, part)) {
        if (m_indicatorView && m_indicatorView != indicators)
            m_indicatorView->ClearHighlight();
        m_indicatorView = indicators;
        m_partIndex = part;
        indicators->Highlight(part);
        m_pendingCursor = part >= 4 ? m_lineCursor : QCursor(Qt::PointingHandCursor);
        GiveCursor(view);
        RenderAll();
        return true;
    }
    if (m_contrastMode || m_ctrlHeld) {
        m_pendingCursor = ContrastCursor();
        GiveCursor(view);
        return false;
    }
    Forget(view);
    return false;
}

bool xCursorWidget::OnLeftButtonDown(int x, int y, int modifiers, xViewWidget *view)
{
    m_leftPressed = true;
    return OnMouseMove(x, y, modifiers, view);
}

bool xCursorWidget::OnLeftButtonUp(int, int, int, xViewWidget *view)
{
    m_leftPressed = false;
    m_dragging = false;
    const bool partUnderWay = m_partIndex != -1;
    m_partIndex = -1;
    const bool contrast = m_contrastMode || m_ctrlHeld;
    if (contrast)
        m_pendingCursor = ContrastCursor();
    else
        m_pendingCursor.reset();
    GiveCursor(view);
    return partUnderWay || contrast;
}

bool xCursorWidget::OnKeyPress(const QString &key, bool, int modifiers, xViewWidget *view)
{
    // Qt reports the press of Ctrl itself without the Ctrl modifier.
    const bool ctrl = modifiers == 3 || key == QLatin1String("Control_L") || key == QLatin1String("Control_R");
    if (!ctrl || !view || view->GetViewKind() == 0)
        return false;
    m_ctrlHeld = true;
    m_pendingCursor = ContrastCursor();
    GiveCursor(view);
    return true;
}

bool xCursorWidget::OnKeyRelease(const QString &, bool, int, xViewWidget *view)
{
    m_ctrlHeld = false;
    m_pendingCursor.reset();
    if (view)
        view->ClearViewCursor();
    return false;
}
