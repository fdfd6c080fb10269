#include "OrvanCAD/params/TToolSwitcher.h"

#include "OrvanCAD/params/ToolControlCalls.h"

#include <QSignalBlocker>

using namespace xToolControlCalls;

TToolSwitcher::TToolSwitcher(QObject *params, const QString &name, const ParameterMethodList &methods, QWidget *parent)
    : TSwitcher(parent), m_params(params), m_name(name), m_methods(Checked(methods, kCheckboxMethodCount))
{
    const int valueSlot = FindOwnSlot(this, "OnParameterChanged");
    const int visibleSlot = FindOwnSlot(this, "OnParameterVisibleChanged");
    const int enableSlot = FindOwnSlot(this, "OnParameterEnableChanged");
    setText(CallString(m_params, NameAt(m_methods, 3)));
    OnParameterChanged();
    if (!CallBool(m_params, NameAt(m_methods, 4)))
        hide();
    if (!CallBool(m_params, NameAt(m_methods, 6)))
        setEnabled(false);
    ConnectDirect(m_params, IndexAt(m_methods, 2), this, valueSlot);
    ConnectDirect(m_params, IndexAt(m_methods, 5), this, visibleSlot);
    ConnectDirect(m_params, IndexAt(m_methods, 7), this, enableSlot);
    connect(this, &QCheckBox::stateChanged, this, &TToolSwitcher::OnCheckStateChanged);
}

int TToolSwitcher::GetOrder() const
{
    return CallInt(m_params, NameAt(m_methods, 8));
}

void TToolSwitcher::OnParameterChanged()
{
    const bool value = CallBool(m_params, NameAt(m_methods, 0));
    const QSignalBlocker block(this);
    setChecked(value);
}

void TToolSwitcher::OnParameterVisibleChanged()
{
    setVisible(CallBool(m_params, NameAt(m_methods, 4)));
}

void TToolSwitcher::OnParameterEnableChanged()
{
    setEnabled(CallBool(m_params, NameAt(m_methods, 6)));
}

void TToolSwitcher::OnCheckStateChanged(int state)
{
    if (!signalsBlocked())
        CallWithBool(m_params, NameAt(m_methods, 1), state != Qt::Unchecked);
}
