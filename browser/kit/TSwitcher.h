// An on/off switch drawn in place of a check box, for yes/no options in dialogs and tool
// panels (the tool panels' parameter switch derives from it). The checked state is the
// switch state (any state other than Unchecked counts as on). A mouse press toggles it at
// once; the check box's own press handling is not run, so the switch reacts on press, not
// on release. Its minimum height is 30 design pixels.
//
// Mode (fixed at construction): 2 with the one-argument constructor; the two-argument form
// also sets the size policy to Preferred in both directions.
//   1: the words "OFF" and "ON" on either side of the track;
//   2: a short track with the check box's text to its right;
//   other: a wide track alone.
// Only the track, the knob and those texts are drawn (no indicator). The knob is green when
// on, white when off, grey with a white outline when disabled.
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
    void paintEvent(QPaintEvent *event) override;

private:
    int m_mode = 2;
};
