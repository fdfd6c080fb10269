#include "OrvanCAD/params/TToolCombobox.h"

#include "OrvanCAD/params/ToolControlCalls.h"
#include "common/StyleSheet.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace xToolControlCalls;

TToolCombobox::TToolCombobox(QObject *params, const QString &name, const ParameterMethodList &methods, QWidget *parent)
    : QWidget(parent), m_params(params), m_name(name), m_methods(Checked(methods, kSelectionMethodCount)),
      m_caption(new QLabel(this)), m_combo(new QComboBox(this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_caption);
    layout->addWidget(m_combo);
    LoadStyleSheet(QStringLiteral("settings_stylesheet.txt"), m_combo);

    const int selectionSlot = FindOwnSlot(this, "OnParameterChanged");
    const int visibleSlot = FindOwnSlot(this, "OnParameterVisibleChanged");
    const int enableSlot = FindOwnSlot(this, "OnParameterEnableChanged");
    const int allSlot = FindOwnSlot(this, "OnParameterAllChangedChanged");
    OnParameterAllChangedChanged();
    ConnectDirect(m_params, IndexAt(m_methods, 2), this, selectionSlot);
    ConnectDirect(m_params, IndexAt(m_methods, 7), this, visibleSlot);
    ConnectDirect(m_params, IndexAt(m_methods, 9), this, enableSlot);
    ConnectDirect(m_params, IndexAt(m_methods, 10), this, allSlot);
    connect(m_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &TToolCombobox::OnCurrentIndexChanged);
    if (!CallBool(m_params, NameAt(m_methods, 6)))
        hide();
    setEnabled(CallBool(m_params, NameAt(m_methods, 8)));
}

int TToolCombobox::GetOrder() const
{
    return CallInt(m_params, NameAt(m_methods, 11));
}

void TToolCombobox::OnParameterAllChangedChanged()
{
    const QSignalBlocker block(m_combo);
    m_caption->setText(CallString(m_params, NameAt(m_methods, 3)));
    const std::vector<int> values = CallIntList(m_params, NameAt(m_methods, 4));
    const std::vector<QString> texts = CallStringList(m_params, NameAt(m_methods, 5));
    const int selected = CallInt(m_params, NameAt(m_methods, 0));
    m_combo->clear();
    if (!values.empty() && values.size() == texts.size()) {
        for (std::size_t i = 0; i < values.size(); ++i)
            m_combo->addItem(texts[i], QVariant(values[i]));
    }
    if (selected >= 0 && selected < m_combo->count())
        m_combo->setCurrentIndex(selected);
}

void TToolCombobox::OnParameterChanged()
{
    const QSignalBlocker block(m_combo);
    const int selected = CallInt(m_params, NameAt(m_methods, 0));
    if (selected >= 0 && selected < m_combo->count())
        m_combo->setCurrentIndex(selected);
}

void TToolCombobox::OnParameterVisibleChanged()
{
    setVisible(CallBool(m_params, NameAt(m_methods, 6)));
}

void TToolCombobox::OnParameterEnableChanged()
{
    setEnabled(CallBool(m_params, NameAt(m_methods, 8)));
}

void TToolCombobox::OnCurrentIndexChanged(int index)
{
    if (!signalsBlocked())
        CallWithInt(m_params, NameAt(m_methods, 1), index);
}
