// Panel control of a checkbox parameter: an on/off switch with the parameter's label. Values
// loaded from the parameter object (Notify<P>Changed) are shown with the switch's signals
// blocked, so they never call Set<P> back; a press by the user toggles the switch at once
// and calls Set<P>(bool) once with the new state.
//
// List positions (the value list of a bool parameter): 0 Get<P>Value, 1 Set<P>(bool),
// 2 Notify<P>Changed, 3 Get<P>Label, 4 Get<P>Visible, 5 Notify<P>VisibleChanged,
// 6 Get<P>Enable, 7 Notify<P>EnableChanged, 8 Get<P>Order. A list of another length is not bound.
//
// Thread safety: GUI thread only; the parameter object must outlive the control.
#pragma once

#include "OrvanCAD/params/ParameterMethodList.h"
#include "browser/kit/TSwitcher.h"

class TToolSwitcher : public TSwitcher
{
    Q_OBJECT

public:
    TToolSwitcher(QObject *params, const QString &name, const ParameterMethodList &methods, QWidget *parent);

    int GetOrder() const;

public Q_SLOTS:
    void OnParameterChanged();
    void OnParameterVisibleChanged();
    void OnParameterEnableChanged();

private:
    void OnCheckStateChanged(int state);

    QObject *m_params;
    QString m_name;
    ParameterMethodList m_methods;
};
