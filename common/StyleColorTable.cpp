#include "common/StyleColorTable.h"

#include "common/Settings.h"

#include <memory>

namespace {
namespace style_color_table_detail {

std::unique_ptr<TStyleColorTable> g_table;

struct DefaultEntry {
    const char *name; // placeholder in style sheets
    const char *key;  // key in the "ColorScheme" group of options.ini
    const char *color;
};

// In table order. The last two default to the values just read for TextColor and InactiveTabs.
const DefaultEntry kDefaults[] = {
    {"text_color", "TextColor", "255, 255, 255"},
    {"selected_item", "SelectedItem", "41, 110, 179"},
    {"not_selected_item", "NotSelectedItem", "18, 33, 52"},
    {"inactive_tabs", "InactiveTabs", "29, 58, 90"},
    {"disabled_color", "DisabledColor", "26, 81, 136"},
    {"black_color", "BlackColor", "0, 0, 0"},
    {"bottom_border", "BottomBorderColor", "26, 81, 136"},
    {"progress_back", "ProgressBar", "41, 110, 179"},
    {"progress_chunk", "ProgressBand", "255, 255, 255"},
    {"toolbar_txt_color", "ToolbarTextColor", "255, 255, 255"},
    {"viewer_inact_tabs", "ViewerInactiveTabs", "29, 58, 90"},
};

} // namespace style_color_table_detail
} // namespace

using namespace style_color_table_detail;

TStyleColorTable::TStyleColorTable()
{
    QString *members[] = {&m_textColor,     &m_selectedItem,     &m_notSelectedItem,   &m_inactiveTabs,
                          &m_disabledColor, &m_blackColor,       &m_bottomBorder,      &m_progressBack,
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
    const QString group = QStringLiteral("ColorScheme");
    QString read[sizeof kDefaults / sizeof kDefaults[0]];
    for (size_t i = 0; i < sizeof kDefaults / sizeof kDefaults[0]; ++i) {
        QString fallback = QString::fromLatin1(kDefaults[i].color);
        if (qstrcmp(kDefaults[i].name, "toolbar_txt_color") == 0)
            fallback = read[0]; // TextColor as read
        else if (qstrcmp(kDefaults[i].name, "viewer_inact_tabs") == 0)
            fallback = read[3]; // InactiveTabs as read
        read[i] = ReadStringSetting(group, QLatin1String(kDefaults[i].key), fallback);
        *m_entries.value(QLatin1String(kDefaults[i].name)) = read[i];
    }
}

QColor StringToColor(const QString &text)
{
    QString compact = text;
    compact.remove(QLatin1Char(' '));
    const QStringList parts = compact.split(QLatin1Char(','), Qt::SkipEmptyParts);
    QColor color(0, 0, 0);
    const auto component = [&parts](int i) { return i < parts.size() ? parts.at(i).toInt() : 0; };
    color.setRgb(component(0) >= 0 && component(0) <= 255 ? component(0) : 0,
                 component(1) >= 0 && component(1) <= 255 ? component(1) : 0,
                 component(2) >= 0 && component(2) <= 255 ? component(2) : 0);
    return color;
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

TStyleColorTable *StyleColorTable()
{
    return g_table.get();
}

void DestroyStyleColorTable()
{
    g_table.reset();
}
