// Panel control of a text parameter: a line of text that follows Notify<P>TextChanged.
//
// List positions: 0 Get<P>Text, 1 Notify<P>TextChanged, 2 Get<P>Visible,
// 3 Notify<P>VisibleChanged, 4 Get<P>Order. A list of another length is not bound.
//
// Thread safety: GUI thread only; the parameter object must outlive the control.
#pragma once

#include "OrvanCAD/params/ParameterMethodList.h"

#include <QLabel>

class TToolLabel : public QLabel
{
    Q_OBJECT

public:
    TToolLabel(QObject *params, const QString &name, const ParameterMethodList &methods, QWidget *parent);

    int GetOrder() const;

public Q_SLOTS:
    void OnFunctionChanged();
    void OnFunctionVisibleChanged();

private:
    QObject *m_params;
    QString m_name;
    ParameterMethodList m_methods;
};
