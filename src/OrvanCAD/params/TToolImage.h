// Panel control of a picture (path) parameter: the picture file, relative to the program's
// folder, scaled to the control's width. The unscaled picture is kept and rescaled on every
// resize and show, so repeated resizing loses nothing. The path is read once at construction.
//
// List positions: 0 Get<P>Path, 1 Get<P>Alignment, 2 Get<P>Visible, 3 Notify<P>VisibleChanged,
// 4 Get<P>Order. A list of another length is not bound.
//
// Thread safety: GUI thread only; the parameter object must outlive the control.
#pragma once

#include "OrvanCAD/params/ParameterMethodList.h"

#include <QLabel>
#include <QPixmap>

class TToolImage : public QLabel
{
    Q_OBJECT

public:
    TToolImage(QObject *params, const QString &name, const ParameterMethodList &methods, QWidget *parent);

    int GetOrder() const;
    const QPixmap &GetUnscaledPixmap() const { return m_pixmap; }

public Q_SLOTS:
    void OnFunctionVisibleChanged();

protected:
    bool event(QEvent *event) override;

private:
    QObject *m_params;
    QString m_name;
    QPixmap m_pixmap;
    ParameterMethodList m_methods;
};
