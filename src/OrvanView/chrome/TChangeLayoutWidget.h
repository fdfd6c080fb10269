// TChangeLayoutWidget: the layout chooser of the upper toolbar: a modal dialog offering
// the desktop views, the current one marked; views that follow the panoramic curve are
// offered only while a curve exists. GUI thread only.
#pragma once

#include <QDialog>

class TChangeLayoutWidget : public QDialog
{
    Q_OBJECT
public:
    TChangeLayoutWidget(int currentView, bool hasPanoramicCurve, QWidget *parent = nullptr);
    // The chosen desktop view, -1 until one is chosen.
    int chosenView() const { return m_chosen; }
    // Desktop views offered, in order.
    static QList<int> OfferedViews();

private:
    int m_chosen = -1;
};
