#include "OrvanCAD/core/xParamsWidget.h"

xParamsWidget::xParamsWidget(const QString &name, std::unique_ptr<QObject> params)
    : m_name(name), m_params(std::move(params))
{}

xParamsWidget::~xParamsWidget() = default;

std::vector<xParamsListEntry> xParamsWidget::GetParams() const
{
    if (!m_params)
        return {};
    return {xParamsListEntry{m_name, m_params.get(), false, false}};
}
