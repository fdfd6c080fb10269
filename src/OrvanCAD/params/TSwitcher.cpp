#include "OrvanCAD/params/TSwitcher.h"

#include "common/ScreenScaling.h"

#include <QMouseEvent>

TSwitcher::TSwitcher(QWidget *parent) : QCheckBox(parent)
{}

TSwitcher::TSwitcher(int mode, QWidget *parent) : QCheckBox(parent), m_mode(mode)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize TSwitcher::minimumSizeHint() const
{
    return QSize(QCheckBox::minimumSizeHint().width(), ScaleToScreenHeight(30));
}

void TSwitcher::mousePressEvent(QMouseEvent *event)
{
    toggle();
    event->accept();
}
