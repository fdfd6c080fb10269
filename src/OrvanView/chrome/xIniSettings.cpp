#include "OrvanView/chrome/xIniSettings.h"

#include "common/Settings.h"

#include <cmath>

namespace {
namespace ini_settings_detail {

bool ToDouble(const xIniSettings::Value &value, double &out)
{
    if (const int *i = std::get_if<int>(&value))
        out = *i;
    else if (const double *d = std::get_if<double>(&value))
        out = *d;
    else if (const float *f = std::get_if<float>(&value))
        out = *f;
    else
        return false;
    return true;
}

} // namespace ini_settings_detail
} // namespace

using namespace ini_settings_detail;

xIniSettings &xIniSettings::Instance()
{
    static xIniSettings settings;
    return settings;
}

xIniSettings::xIniSettings()
{
    Reload();
}

void xIniSettings::Reload()
{
    m_values = {};
    m_names = {};
    AddSetting(GuidesTolerance, QStringLiteral("Guides"), QStringLiteral("Tolerance"), 0.12);
    AddSetting(ModelToolsTolerance, QStringLiteral("ModelTools"), QStringLiteral("Tolerance"), 0.12);
}

void xIniSettings::AddSetting(TSetting id, const QString &group, const QString &key, double defaultValue)
{
    if (m_names.find(id) == m_names.end())
        m_names.emplace(id, std::make_pair(group, key));
    if (m_values.find(id) == m_values.end())
        m_values.emplace(id, Value(ReadDoubleSetting(group, key, defaultValue)));
}

bool xIniSettings::GetValue(TSetting id, double &out) const
{
    const auto it = m_values.find(id);
    if (it == m_values.end())
        return false;
    ToDouble(it->second, out);
    return true;
}

bool xIniSettings::SetValue(TSetting id, double value, const std::any &sender)
{
    const auto it = m_values.find(id);
    if (it == m_values.end())
        return false;
    double stored = 0;
    if (!ToDouble(it->second, stored))
        return true;
    if (stored == value) // false whenever either is NaN: a NaN always counts as a change
        return true;
    it->second = value;
    SaveSetting(id);
    const std::any senderCopy = sender;
    NotifyCallbacks<const TSetting &, const std::any &>(id, senderCopy);
    return true;
}

void xIniSettings::SaveSetting(TSetting id) const
{
    const auto value = m_values.find(id);
    const auto name = m_names.find(id);
    if (value == m_values.end() || name == m_names.end())
        return;
    const QString &group = name->second.first;
    const QString &key = name->second.second;
    if (const int *i = std::get_if<int>(&value->second))
        WriteIntSetting(group, key, *i);
    else if (const double *d = std::get_if<double>(&value->second))
        WriteDoubleSetting(group, key, *d);
    else if (const float *f = std::get_if<float>(&value->second))
        WriteDoubleSetting(group, key, double(*f));
}
