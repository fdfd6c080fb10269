// xCursorWidget: the standing tool that lets the user grab and drag the slice-indicator
// handles of the CAD slice views (with hover highlighting and cursors), and the contrast
// cursor: while Ctrl is held in a slice view, or while the contrast mode of the toolbar
// is on, it shows the contrast cursor and answers IsContrastActive, so that a left drag
// changes window and level.
//
// A drag takes its points from the pick widget: the first move with the left button held
// over a highlighted part starts the drag at the pick widget's last point, later moves
// drag the part from the previous to the newly picked point.
//
// Thread safety: GUI thread only.
#pragma once

#include "OrvanCAD/core/xWidget.h"

#include <QCursor>

#include <optional>

class x2DSliceIndicators;

class xCursorWidget : public xWidget
{
public:
    xCursorWidget();

    QString GetName() const override;
    using xWidget::OnKeyPress;
    using xWidget::OnKeyRelease;

    bool OnMouseMove(int x, int y, int modifiers, xViewWidget *view) override;
    bool OnLeftButtonDown(int x, int y, int modifiers, xViewWidget *view) override;
    bool OnLeftButtonUp(int x, int y, int modifiers, xViewWidget *view) override;
    bool OnKeyPress(const QString &key, bool autoRepeat, int modifiers, xViewWidget *view) override;
    bool OnKeyRelease(const QString &key, bool autoRepeat, int modifiers, xViewWidget *view) override;

    // The contrast button of the toolbar.
    void SetContrastMode(bool on) { m_contrastMode = on; }
    bool IsContrastMode() const { return m_contrastMode; }
    // Ctrl held or contrast mode, in a slice view (kinds 1 to 5; kind 3 without a view).
    bool IsContrastActive(xViewWidget *view) const;
    bool IsCtrlHeld() const { return m_ctrlHeld; }
    bool IsDragging() const { return m_dragging; }
    int GetPartIndex() const { return m_partIndex; }
    const std::optional<QCursor> &GetPendingCursor() const { return m_pendingCursor; }

private:
    void Forget(xViewWidget *view);
    void GiveCursor(xViewWidget *view);
    static QCursor ContrastCursor();

    x2DSliceIndicators *m_indicatorView = nullptr;
    bool m_dragging = false;
    double m_previous[3] = {0, 0, 0};
    int m_partIndex = -1;
    bool m_contrastMode = false;
    bool m_ctrlHeld = false;
    QCursor m_lineCursor;
    std::optional<QCursor> m_pendingCursor;
};
