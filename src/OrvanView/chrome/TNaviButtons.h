// TNaviButtons: the step buttons of a 3D item in a 2D view. When the mouse comes near a
// selected item, four arrows (and, for implants, grow and shrink buttons and a rotation
// slider with its angle field) stand around it; the panel moves nothing itself, it reports
// the pressed button's role (0 grow, 1 shrink, 2 down, 3 up, 4 left, 5 right) or the
// slider's angle through its signals, and the owning item carries the change out.
//
// The buttons are children of the view they are shown in; TakeBackButtons makes the panel
// their parent again before a view goes, so that they outlive it. Settings (group
// "ImplantStepTool"): "StepValue" (default 0.5 mm) the move step, "ShowSteps" (default 1)
// 0 keeps the panel from ever appearing. GUI thread only.
#pragma once

#include <QPointer>
#include <QWidget>

#include <array>

class QToolButton;
class TAnimSlider;
class TItem3D;
class TLineEdit;

class TNaviButtons : public QWidget
{
    Q_OBJECT
public:
    enum Role { Grow = 0, Shrink = 1, Down = 2, Up = 3, Left = 4, Right = 5 };

    explicit TNaviButtons(TItem3D *item);
    ~TNaviButtons() override;

    // Creates the eight child widgets once, hidden.
    void CreateButtons();
    bool CanShow(bool hit) const { return m_showSteps != 0 && hit; }
    // Whether the mouse lies in the hit area around the object (both in device pixels).
    bool HitTest(const QPoint &mouse, const QPoint &object);
    // Places and shows the buttons around the position (logical pixels, y downward) in
    // the view, which must be the current view widget; only while expanded.
    void ShowAt(QWidget *view, const QPoint &position, bool showRotation, bool showSizeButtons, bool largeRing);
    void HideButtons();
    void TakeBackButtons();

    void SetStepValue(double step) { m_stepValue = step; }
    double GetStepValue() const { return m_stepValue; }
    void SetViewWidget(QWidget *view) { m_view = view; }
    QWidget *GetViewWidget() const { return m_view; }
    void SetShowSteps(int show) { m_showSteps = show; }
    void SetExpanded(bool expanded) { m_expanded = expanded; }
    bool IsExpanded() const { return m_expanded; }
    bool IsShown() const { return m_shown; }
    void SetMode(int mode) { m_mode = mode; }
    QToolButton *GetButton(int role) const;
    TAnimSlider *GetSlider() const;
    TLineEdit *GetAngleField() const;

Q_SIGNALS:
    void naviButtonSignal(int buttonRole);
    void naviRotationSignal(int value);
    void naviRotatePressed();

public Q_SLOTS:
    void mouseLeftButtons();
    void rotateSliderMoved(int value);
    void naviButtonPressed();
    void rotateSliderPressed();

private:
    QList<QWidget *> Children() const;

    int m_showSteps = 1;
    bool m_shown = false;
    // Guarded: a view that goes without TakeBackButtons takes its children with it.
    std::array<QPointer<QToolButton>, 6> m_buttons; // by role
    QPointer<TAnimSlider> m_slider;
    QPointer<TLineEdit> m_angle;
    QPointer<QWidget> m_view;
    double m_stepValue = 0.5;
    TItem3D *m_item;
    bool m_rotationShown = false;
    bool m_expanded = false;
    bool m_created = false;
    bool m_largeRing = false;
    int m_mode = 0;
};
