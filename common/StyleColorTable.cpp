#include "common/StyleColorTable.h"

#include "common/Settings.h"

#include <memory>

namespace {
namespace style_color_table_detail {

std::unique_ptr<TStyleColorTable> g_table;

struct DefaultEntry {
    const char *name;
    const char *color;
};

const DefaultEntry kDefaults[] = {
    {"text_color", "255, 255, 255"},     {"selected_item", "41, 110, 179"},  {"not_selected_item", "18, 33, 52"},
    {"inactive_tabs", "29, 58, 90"},     {"disabled_color", "128, 128, 128"}, {"black_color", "0, 0, 0"},
    {"bottom_border", "26, 81, 136"},    {"progress_back", "18, 33, 52"},     {"progress_chunk", "41, 110, 179"},
    {"toolbar_txt_color", "255, 255, 255"}, {"viewer_inact_tabs", "29, 58, 90"},
};

} // namespace style_color_table_detail
} // namespace

using namespace style_color_table_detail;

TStyleColorTable::TStyleColorTable()
{
    QString *members[] = {&m_textColor,     &m_selectedItem, &m_notSelectedItem, &m_inactiveTabs,
                          &m_disabledColor, &m_blackColor,   &m_bottomBorder,    &m_progressBack,
                          &m_progressChunk, &m_toolbarTextColor, &m_viewerInactiveTabs};
    for (size_t i = 0; i < sizeof kDefaults / sizeof kDefaults[0]; ++i) {
        *members[i] = QString::fromLatin1(kDefaults[i].color);
        m_entries.insert(QString::fromLatin1(kDefaults[i].name), members[i]);
    }
}

QString TStyleColorTable::DefaultColor(const QString &placeholder)
{
    for (const DefaultEntry &entry : kDefaults)
        if (placeholder == QLatin1String(entry.name))
            return QString::fromLatin1(entry.color);
    return QString();
}

void TStyleColorTable::LoadColorScheme()
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        *it.value() = ReadStringSetting(QStringLiteral("ColorScheme"), it.key(), DefaultColor(it.key()));
}

QString TStyleColorTable::Color(const QString &placeholder) const
{
    const auto it = m_entries.find(placeholder);
    return it == m_entries.end() ? QString() : *it.value();
}

void TStyleColorTable::SetColor(const QString &placeholder, const QString &text)
{
    const auto it = m_entries.find(placeholder);
    if (it != m_entries.end())
        *it.value() = text;
}

TStyleColorTable *CreateStyleColorTable()
{
    if (!g_table)
        g_table = std::make_unique<TStyleColorTable>();
    return g_table.get();
}

TStyleColorTable *StyleColorTable() { return g_table.get(); }

void DestroyStyleColorTable() { g_table.reset(); }
