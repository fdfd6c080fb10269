// The small bars of the planning presenters: the view toolbars (slice views, panoramic
// view, 3D view), the zappers (the slice slider strips along a presenter's right edge),
// the finish toolbar of curves and polygons and the implant layout slider.
//
// Every control acts on the presenter that holds the bar (or the presenter a zapper is
// bound to). GUI thread only.
#pragma once

#include <QPointer>
#include <QWidget>

class QMenu;
class QPushButton;
class QSlider;
class TImageSlider;
class QToolButton;
class TPresenterWindow;
class TPresenterWindow2D;

// Common look of the bars: they brighten while the mouse is over their presenter.
class TViewToolbar : public QWidget
{
    Q_OBJECT
public:
    explicit TViewToolbar(QWidget *parent);
    void SetHovered(bool hovered);
    bool IsHovered() const { return m_hovered; }
    virtual void UpdateState() {}

protected:
    QToolButton *AddButton(const QString &text, const QString &name);

private:
    bool m_hovered = false;
};

// The toolbar of a slice presenter: contrast menu, fit and 1:1, implant-layout button.
class TMPRToolbar : public TViewToolbar
{
    Q_OBJECT
public:
    explicit TMPRToolbar(TPresenterWindow *presenter);
    QMenu *GetContrastMenu() const { return m_contrastMenu; }
    void ShowImplantLayoutButton(bool show);
    QToolButton *GetImplantLayoutButton() const { return m_implantLayout; }
    void UpdateState() override;

public Q_SLOTS:
    // "defaultContrast", "autoContrast" or "setdefaultContrast" (the action's object name).
    void contrastMenuSlot(QAction *action);

protected:
    TPresenterWindow *m_presenter;
    QMenu *m_contrastMenu;
    QToolButton *m_implantLayout = nullptr;
};

// The toolbar of the panoramic presenter: contrast menu and fit.
class TCPRToolbar : public TMPRToolbar
{
    Q_OBJECT
public:
    explicit TCPRToolbar(TPresenterWindow *presenter);
};

// The toolbar of the 3D presenter: the menu of standard orientations (also the cube's
// menu) and a camera reset.
class T3DToolbar : public TViewToolbar
{
    Q_OBJECT
public:
    explicit T3DToolbar(TPresenterWindow *presenter);
    QMenu *GetOrientationMenu() const { return m_orientationMenu; }

private:
    TPresenterWindow *m_presenter;
    QMenu *m_orientationMenu;
};

// The slice slider of a slice presenter, in tenths of a millimetre from the near edge of
// the volume along the view's normal; bound to another presenter it moves that one's
// slice (the 3D presenter's cross-section zapper).
class TMPRZapperToolbar : public TViewToolbar
{
    Q_OBJECT
public:
    TMPRZapperToolbar(TPresenterWindow *parent, TPresenterWindow2D *bound);
    void SetHintText(const QString &text);
    QSlider *GetSlider() const { return m_slider; }
    TPresenterWindow2D *GetBoundPresenter() const;
    void UpdateState() override;

private:
    void SliderMoved(int value);
    QSlider *m_slider;
    QPointer<TPresenterWindow2D> m_bound;
};

// The slider of the panoramic presenter: the current position along the curve (enabled
// while the panoramic view shows a curve).
class TCPRZapperToolbar : public TViewToolbar
{
    Q_OBJECT
public:
    explicit TCPRZapperToolbar(TPresenterWindow *parent);
    QSlider *GetSlider() const { return m_slider; }
    void UpdateState() override;

private:
    void SliderMoved(int value);
    TPresenterWindow *m_presenter;
    QSlider *m_slider;
};

// A finish button and "Cancel", shown while a curve or polygon can be finished.
class TFinishToolbar : public TViewToolbar
{
    Q_OBJECT
public:
    TFinishToolbar(QWidget *parent, const QString &finishText);
    QPushButton *GetFinishButton() const { return m_finish; }

Q_SIGNALS:
    void cancelled();

private:
    QPushButton *m_finish;
};

// The angle slider over the lower edge of the implant layouts' 2D views: -89 to 89
// degrees of the dental coordinate control's cross-section turn. valueChanged relays the
// inner slider's; a click on the handle that does not move it emits resetSignal. A move
// shows the hint. Disabled while there is no dental coordinate control.
class TImplantLayoutSlider : public QWidget
{
    Q_OBJECT
public:
    explicit TImplantLayoutSlider(QWidget *parentView);
    // Sets the angle with the slider's signals blocked.
    void SetAngle(int value);
    void SetValueSilently(int value) { SetAngle(value); }
    TImageSlider *GetSlider() const { return m_slider; }
    QSize sizeHint() const override { return QSize(200, 20); }

Q_SIGNALS:
    void valueChanged(int value);
    void resetSignal();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    bool IsOverHandle(const QPoint &position) const;

    TImageSlider *m_slider;
    int m_pressValue = 0;
    int m_releaseValue = 0;
};
