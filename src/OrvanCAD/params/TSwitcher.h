// An on/off switch in place of a check box, for yes/no options in dialogs and tool panels.
// The checked state is the switch state (any state other than Unchecked counts as on). A
// mouse press toggles it at once; the check box's own press handling is not run, so the
// switch reacts on press, not on release. Its minimum height is 30 design pixels.
//
// Mode (fixed at construction): 2 with the one-argument constructor; the two-argument form
// also sets the size policy to Preferred in both directions. Drawing follows the check box
// style for now: the mode is kept for the painted switch look.
//
// Thread safety: GUI thread only.
#pragma once

#include <QCheckBox>

class TSwitcher : public QCheckBox
{
public:
    explicit TSwitcher(QWidget *parent = nullptr);
    TSwitcher(int mode, QWidget *parent);

    int Mode() const { return m_mode; }
    QSize minimumSizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    int m_mode = 2;
};
