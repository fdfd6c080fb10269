#include "common/StyleSheet.h"

#include "common/ScreenScaling.h"
#include "common/StyleColorTable.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>

#include <cmath>

namespace {
namespace style_sheet_detail {

struct SizeRule {
    const char *property;
    const char *pattern;
};

// Order matters: the max-/min- forms go before "adj-width"/"adj-height", which would also
// match their tails.
const SizeRule kSizeRules[] = {
    {"max-width", "max-adj-width: ([0-9]+)px"}, {"max-height", "max-adj-height: ([0-9]+)px"},
    {"min-width", "min-adj-width: ([0-9]+)px"}, {"min-height", "min-adj-height: ([0-9]+)px"},
    {"font-size", "adj-font-size: ([0-9]+)px"}, {"width", "adj-width: ([0-9]+)px"},
    {"height", "adj-height: ([0-9]+)px"},
};
const SizeRule kShellRules[] = {{"right", "adj-right: ([0-9]+)px"}};
// Margins keep their design value on every screen.
const SizeRule kAdjustedRules[] = {{"margin-right", "adj-margin-right: ([0-9]+)px"},
                                   {"margin-bottom", "adj-margin-bottom: ([0-9]+)px"}};

int RoundHalfUp(double x)
{
    return static_cast<int>(std::floor(x + 0.5));
}

int ScaleForProperty(int n, const QString &property)
{
    const QSize screen = PrimaryScreenSize();
    if (property == QLatin1String("width"))
        return RoundHalfUp(n / 1920.0 * screen.width());
    if (property == QLatin1String("height"))
        return RoundHalfUp(n / 1080.0 * screen.height());
    if (property == QLatin1String("font-size")) {
        const double factor = screen.height() / 1080.0;
        return RoundHalfUp(n * factor);
    }
    if (property == QLatin1String("max-width") || property == QLatin1String("min-width") ||
        property == QLatin1String("right"))
        return ScaleToScreenWidth(n);
    if (property == QLatin1String("max-height") || property == QLatin1String("min-height"))
        return ScaleToScreenHeight(n);
    return n;
}

QString ApplicationFolder()
{
    return QCoreApplication::applicationDirPath();
}

} // namespace style_sheet_detail
} // namespace

using namespace style_sheet_detail;

void ScaleStyleSheetSizes(QString &sheet, const QString &pattern, const QString &property)
{
    const QRegularExpression expression(pattern);
    QStringList matches;
    QStringList digits;
    for (auto it = expression.globalMatch(sheet); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        matches << match.captured(0);
        digits << match.captured(1);
    }
    const bool adjust = ScreenScalingSwitch() == 1;
    for (int i = 0; i < matches.size(); ++i) {
        bool ok = false;
        int n = digits[i].toInt(&ok);
        if (!ok)
            n = -1;
        if (adjust)
            n = ScaleForProperty(n, property);
        sheet.replace(matches[i], QStringLiteral("%1: %2px").arg(property).arg(n));
    }
}

QString BuildStyleSheet(const QByteArray &templateBytes, StyleSheetSizeRules rules)
{
    const int end = templateBytes.indexOf('\0');
    QString sheet = QString::fromLatin1(templateBytes.constData(), end < 0 ? templateBytes.size() : end);
    const QString appDir = ApplicationFolder();
    sheet.replace(QStringLiteral("%appDir%"), appDir);
    for (const SizeRule &rule : kSizeRules)
        ScaleStyleSheetSizes(sheet, QString::fromLatin1(rule.pattern), QString::fromLatin1(rule.property));
    if (rules == StyleSheetSizeRules::Shell) {
        for (const SizeRule &rule : kShellRules)
            ScaleStyleSheetSizes(sheet, QString::fromLatin1(rule.pattern), QString::fromLatin1(rule.property));
    } else {
        for (const SizeRule &rule : kAdjustedRules)
            ScaleStyleSheetSizes(sheet, QString::fromLatin1(rule.pattern), QString::fromLatin1(rule.property));
    }
    if (const TStyleColorTable *table = StyleColorTable()) {
        const auto &entries = table->Entries(); // ascending by name: not_selected_item before selected_item
        for (auto it = entries.cbegin(); it != entries.cend(); ++it)
            sheet.replace(it.key(), *it.value());
    }
    sheet.replace(QStringLiteral("%appDir%"), appDir);
    return sheet;
}

bool LoadStyleSheet(const QString &fileName, QWidget *widget)
{
    QFile file(ApplicationFolder() + QStringLiteral("/../Resources/") + fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString sheet = BuildStyleSheet(file.readAll());
    if (widget)
        widget->setStyleSheet(sheet);
    return true;
}
