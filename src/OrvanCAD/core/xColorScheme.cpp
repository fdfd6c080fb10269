#include "OrvanCAD/core/xColorScheme.h"

#include "common/Settings.h"

#include <QStringList>

#include <algorithm>

namespace {
namespace color_scheme_detail {

xColorScheme::Color FromBytes(int red, int green, int blue)
{
    return {red / 255.0f, green / 255.0f, blue / 255.0f, 1.0f};
}

int ToByte(float value)
{
    return static_cast<int>(std::clamp(value * 255.0f, 0.0f, 255.0f));
}

// "r, g, b" from a setting; the default text when the setting is absent or malformed.
bool ParseColorText(const QString &text, int rgb[3])
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 3)
        return false;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        rgb[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return false;
    }
    return true;
}

void ReadColorText(const QString &group, const QString &key, const int fallback[3], int rgb[3])
{
    const QString fallbackText = QStringLiteral("%1, %2, %3").arg(fallback[0]).arg(fallback[1]).arg(fallback[2]);
    if (!ParseColorText(ReadStringSetting(group, key, fallbackText), rgb))
        std::copy(fallback, fallback + 3, rgb);
}

} // namespace color_scheme_detail
} // namespace

xColorScheme::xColorScheme()
{
    using color_scheme_detail::FromBytes;
    m_colors[ArrowColor] = FromBytes(229, 158, 47);
    m_colors[ArrowHoverColor] = FromBytes(0, 255, 0);
    m_colors[ArrowActiveColor] = FromBytes(255, 255, 102);
    m_colors[SpareColor] = FromBytes(178, 120, 64);
    m_colors[PanelBackground] = FromBytes(41, 110, 179);
    m_colors[PanelText] = FromBytes(255, 255, 255);
    m_colors[Background3DStart] = FromBytes(41, 110, 179);
    m_colors[Background3DEnd] = FromBytes(8, 18, 28);
    m_colors[Background2DStart] = FromBytes(0, 0, 0);
    m_colors[Background2DEnd] = FromBytes(0, 0, 0);
    m_colors[LabelText] = FromBytes(255, 255, 255);
    m_colors[LabelSecond] = FromBytes(0, 0, 0);
    m_colors[HandleHighlight] = FromBytes(255, 255, 102);
    m_colors[TelescopicColor] = FromBytes(253, 106, 2);
    // The ".xstl" pass phrase is a setting; files are read back with the same value.
    xstlPassPhrase = ReadStringSetting(QStringLiteral("CADSettings"), QStringLiteral("XSTL_PASSPHRASE"),
                                       QStringLiteral("MoonlightOverQuietHarbors"));
}

xColorScheme &xColorScheme::Instance()
{
    static xColorScheme instance; // one-time initialisation is thread-safe
    return instance;
}

void xColorScheme::GetColor8(ColorField field, int rgb[3]) const
{
    for (int i = 0; i < 3; ++i)
        rgb[i] = color_scheme_detail::ToByte(m_colors[field][i]);
}

QColor xColorScheme::GetQColor(ColorField field) const
{
    int rgb[3];
    GetColor8(field, rgb);
    return QColor(rgb[0], rgb[1], rgb[2]);
}

void xColorScheme::SetColor8(ColorField field, int red, int green, int blue)
{
    m_colors[field] = color_scheme_detail::FromBytes(red, green, blue);
}

void xColorScheme::SetProgressColors(const QColor &background, const QColor &text)
{
    SetColor8(PanelBackground, background.red(), background.green(), background.blue());
    SetColor8(PanelText, text.red(), text.green(), text.blue());
}

void xColorScheme::RefreshFromSettings()
{
    using color_scheme_detail::ReadColorText;
    const QString scheme = QStringLiteral("ColorScheme");
    const QString cad = QStringLiteral("CADSettings");
    const int defaultStart[3] = {41, 110, 179}, defaultEnd[3] = {8, 18, 28};
    const int defaultProgress[3] = {41, 110, 179}, defaultBand[3] = {255, 255, 255};
    int start[3], end[3], progress[3], band[3];
    ReadColorText(scheme, QStringLiteral("BackgroundStart"), defaultStart, start);
    ReadColorText(scheme, QStringLiteral("BackgroundEnd"), defaultEnd, end);
    ReadColorText(scheme, QStringLiteral("ProgressBar"), defaultProgress, progress);
    ReadColorText(scheme, QStringLiteral("ProgressBarBand"), defaultBand, band);
    if (ReadIntSetting(cad, QStringLiteral("CUSTOM_BACKGROUND"), 0) == 1) {
        // The custom colours are three keys each ("_red", "_green", "_blue").
        const QColor customStart =
            ReadColorSetting(cad, QStringLiteral("START_BACKGROUND"), QColor(start[0], start[1], start[2]));
        const QColor customEnd = ReadColorSetting(cad, QStringLiteral("END_BACKGROUND"), QColor(end[0], end[1], end[2]));
        start[0] = customStart.red(), start[1] = customStart.green(), start[2] = customStart.blue();
        end[0] = customEnd.red(), end[1] = customEnd.green(), end[2] = customEnd.blue();
    }
    SetColor8(Background3DStart, start[0], start[1], start[2]);
    SetColor8(Background3DEnd, end[0], end[1], end[2]);
    SetColor8(PanelBackground, progress[0], progress[1], progress[2]);
    SetColor8(PanelText, band[0], band[1], band[2]);
    SetColor8(Background2DStart, 0, 0, 0);
    SetColor8(Background2DEnd, 0, 0, 0);
    viewSpacing = 2;
    frameCornerSize = 55;
}
