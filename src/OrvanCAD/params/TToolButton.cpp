#include "OrvanCAD/params/TToolButton.h"

#include "OrvanCAD/params/ToolControlCalls.h"

using namespace xToolControlCalls;

TToolButton::TToolButton(QObject *params, const QString &name, const ParameterMethodList &methods, QWidget *parent)
    : QToolButton(parent), m_params(params), m_name(name), m_methods(Checked(methods, kButtonMethodCount))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    const int stateSlot = FindOwnSlot(this, "OnStateChanged");
    const int visibleSlot = FindOwnSlot(this, "OnFunctionVisibleChanged");
    const int enableSlot = FindOwnSlot(this, "OnFunctionEnableChanged");
    setText(CallString(m_params, NameAt(m_methods, 1)));
    connect(this, &QToolButton::released, this, &TToolButton::OnReleased);
    ConnectDirect(m_params, IndexAt(m_methods, 3), this, stateSlot);
    ConnectDirect(m_params, IndexAt(m_methods, 5), this, visibleSlot);
    ConnectDirect(m_params, IndexAt(m_methods, 7), this, enableSlot);
    setCheckable(true);
    OnStateChanged();
    if (!CallBool(m_params, NameAt(m_methods, 4)))
        hide();
    if (!CallBool(m_params, NameAt(m_methods, 6)))
        setEnabled(false);
}

int TToolButton::GetOrder() const
{
    return CallInt(m_params, NameAt(m_methods, 8));
}

void TToolButton::OnStateChanged()
{
    setChecked(CallBool(m_params, NameAt(m_methods, 2)));
}

void TToolButton::OnFunctionVisibleChanged()
{
    setVisible(CallBool(m_params, NameAt(m_methods, 4)));
}

void TToolButton::OnFunctionEnableChanged()
{
    setEnabled(CallBool(m_params, NameAt(m_methods, 6)));
}

void TToolButton::OnReleased()
{
    setChecked(false);
    CallVoid(m_params, NameAt(m_methods, 0));
}
