// Panel control of a button (action) parameter: a checkable push button whose text is the
// action's label. A release unchecks the button and calls Invoke<P> once; the checked look
// then follows the parameter object's Get<P>State through Notify<P>StateChanged, so the
// button stays pressed only while the tool reports its mode active.
//
// List positions: 0 Invoke<P>, 1 GetInvoke<P>Label, 2 Get<P>State, 3 Notify<P>StateChanged,
// 4 Get<P>Visible, 5 Notify<P>VisibleChanged, 6 Get<P>Enable, 7 Notify<P>EnableChanged,
// 8 Get<P>Order. A list of another length is not bound.
//
// Thread safety: GUI thread only; the parameter object must outlive the control.
#pragma once

#include "OrvanCAD/params/ParameterMethodList.h"

#include <QToolButton>

class TToolButton : public QToolButton
{
    Q_OBJECT

public:
    TToolButton(QObject *params, const QString &name, const ParameterMethodList &methods, QWidget *parent);

    int GetOrder() const;

public Q_SLOTS:
    void OnStateChanged();
    void OnFunctionVisibleChanged();
    void OnFunctionEnableChanged();

private:
    void OnReleased();

    QObject *m_params;
    QString m_name;
    ParameterMethodList m_methods;
};
