#include "OrvanCAD/params/TToolLabel.h"

#include "OrvanCAD/params/ToolControlCalls.h"

using namespace xToolControlCalls;

TToolLabel::TToolLabel(QObject *params, const QString &name, const ParameterMethodList &methods, QWidget *parent)
    : QLabel(parent), m_params(params), m_name(name), m_methods(Checked(methods, kTextMethodCount))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    const int textSlot = FindOwnSlot(this, "OnFunctionChanged");
    const int visibleSlot = FindOwnSlot(this, "OnFunctionVisibleChanged");
    OnFunctionChanged();
    ConnectDirect(m_params, IndexAt(m_methods, 1), this, textSlot);
    ConnectDirect(m_params, IndexAt(m_methods, 3), this, visibleSlot);
    if (!CallBool(m_params, NameAt(m_methods, 2)))
        hide();
}

int TToolLabel::GetOrder() const
{
    return CallInt(m_params, NameAt(m_methods, 4));
}

void TToolLabel::OnFunctionChanged()
{
    setText(CallString(m_params, NameAt(m_methods, 0)));
}

void TToolLabel::OnFunctionVisibleChanged()
{
    setVisible(CallBool(m_params, NameAt(m_methods, 2)));
}
