#include "OrvanView/GuiUtilities.h"

#include "OrvanView/TSleeveInfo.h"
#include "common/CXml.h"
#include "common/Settings.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QMenu>
#include <QProgressBar>

#include <cmath>
#include <memory>

namespace {
namespace gui_utilities_detail {

struct FontSlot {
    std::unique_ptr<QFont> font;
    const char *nameKey;
    const char *sizeKey;
    int defaultSize;
};

FontSlot g_fonts[4] = {
    {nullptr, "name_small", "size_small", 12},
    {nullptr, "name_medium", "size_medium", 15},
    {nullptr, "name_large", "size_large", 18},
    {nullptr, "name_measurement", "size_measurement", 15},
};
constexpr int kMeasurement = 3;

const QString kFontGroup = QStringLiteral("Font");

bool SameFloat(float a, float b)
{
    const float difference = a - b;
    return double(std::fabs(difference)) < 1e-5; // false for NaN
}

} // namespace gui_utilities_detail
} // namespace

using namespace gui_utilities_detail;

QFont *GuiFontSmall()
{
    return g_fonts[0].font.get();
}
QFont *GuiFontMedium()
{
    return g_fonts[1].font.get();
}
QFont *GuiFontLarge()
{
    return g_fonts[2].font.get();
}
QFont *GuiFontMeasurement()
{
    return g_fonts[kMeasurement].font.get();
}

void SetGuiFontMeasurement(const QFont &font)
{
    g_fonts[kMeasurement].font = std::make_unique<QFont>(font);
}

void InitGuiFonts()
{
    QString families[4];
    int sizes[4];
    for (int i = 0; i < 4; ++i) {
        families[i] = ReadStringSetting(kFontGroup, QLatin1String(g_fonts[i].nameKey), QStringLiteral("helvetica"));
        sizes[i] = ReadIntSetting(kFontGroup, QLatin1String(g_fonts[i].sizeKey), g_fonts[i].defaultSize);
    }
    const bool mediumBold = ReadIntSetting(kFontGroup, QStringLiteral("medium_bold"), 0) != 0;
    const bool mediumItalic = ReadIntSetting(kFontGroup, QStringLiteral("medium_italic"), 0) != 0;
    const bool measurementBold = ReadIntSetting(kFontGroup, QStringLiteral("measurement_bold"), 0) != 0;
    const bool measurementItalic = ReadIntSetting(kFontGroup, QStringLiteral("measurement_italic"), 0) != 0;

    for (int i = 0; i < 4; ++i) {
        if (!g_fonts[i].font)
            g_fonts[i].font = std::make_unique<QFont>(families[i], sizes[i]);
        const bool bold = i == kMeasurement ? measurementBold : mediumBold;
        const bool italic = i == kMeasurement ? measurementItalic : mediumItalic;
        g_fonts[i].font->setWeight(bold ? 75 : 50);
        g_fonts[i].font->setItalic(italic);
    }
}

void SaveGuiFonts()
{
    for (const FontSlot &slot : g_fonts) {
        if (slot.font)
            WriteIntSetting(kFontGroup, QLatin1String(slot.sizeKey), slot.font->pointSize());
    }
    for (const FontSlot &slot : g_fonts) {
        if (slot.font)
            WriteStringSetting(kFontGroup, QLatin1String(slot.nameKey), slot.font->family());
    }
    if (const QFont *medium = GuiFontMedium()) {
        WriteIntSetting(kFontGroup, QStringLiteral("medium_bold"), medium->weight() > 57 ? 1 : 0);
        WriteIntSetting(kFontGroup, QStringLiteral("medium_italic"), medium->style() != QFont::StyleNormal ? 1 : 0);
    }
    if (const QFont *measurement = GuiFontMeasurement()) {
        WriteIntSetting(kFontGroup, QStringLiteral("measurement_bold"), measurement->weight() > 57 ? 1 : 0);
        WriteIntSetting(kFontGroup, QStringLiteral("measurement_italic"),
                        measurement->style() != QFont::StyleNormal ? 1 : 0);
    }
}

void DeleteGuiFonts()
{
    for (FontSlot &slot : g_fonts)
        slot.font.reset();
}

QAction *AddGroupMenuAction(QMenu *menu, const QIcon &icon, const QString &text, int data, QActionGroup *group)
{
    auto *action = new QAction(icon, text, menu);
    action->setData(data);
    menu->addAction(action);
    menu->addSeparator();
    if (group) {
        action->setCheckable(true);
        group->addAction(action);
    }
    return action;
}

void CheckActionByData(QActionGroup *group, int value)
{
    for (QAction *action : group->actions()) {
        if (action->data().toInt() == value) {
            action->setChecked(true);
            return;
        }
    }
}

void PopupMenuBelow(QMenu *menu, QWidget *widget)
{
    menu->popup(widget->mapToGlobal(QPoint(0, widget->height())));
}

void SetOverrideCursor(Qt::CursorShape shape)
{
    QApplication::restoreOverrideCursor();
    QApplication::setOverrideCursor(QCursor(shape));
}

void StepProgressBar(QProgressBar *bar, int step)
{
    if (!bar)
        return;
    bar->setValue(bar->value() + step);
    bar->repaint();
}

QString FormatMillimetres(double value, int decimals)
{
    return QStringLiteral("%1 mm").arg(value, 3, 'f', decimals, QLatin1Char(' '));
}

QString FileNameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

QString MapToothNumber(const QString &toothLabel, int useUSToothMapDefault)
{
    if (ReadIntSetting(QStringLiteral("MainSettings"), QStringLiteral("UseUSToothMap"), useUSToothMapDefault) == 1)
        return toothLabel;
    bool ok = false;
    const int fdi = toothLabel.toInt(&ok);
    if (!ok)
        return QString();
    const int quadrant = fdi / 10;
    const int n = fdi % 10;
    if (n < 1 || n > 8)
        return QString();
    switch (quadrant) {
    case 1:
        return QString::number(9 - n);
    case 2:
        return QString::number(8 + n);
    case 3:
        return QString::number(25 - n);
    case 4:
        return QString::number(24 + n);
    default:
        return QString();
    }
}

QString FindDefault3DTemplate(const QString &category)
{
    const QDir folder(SettingsFolder() + QStringLiteral("3D_Templates/") + category);
    if (!folder.exists())
        return QString();
    QString candidate;
    const QFileInfoList entries =
        folder.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        if (entry.isFile()) {
            if (entry.completeBaseName().contains(QLatin1String("Default"), Qt::CaseInsensitive))
                return entry.filePath();
            if (candidate.isEmpty())
                candidate = entry.filePath();
        } else if (entry.isDir() && candidate.isEmpty() && !entry.filePath().endsWith(QLatin1Char('.'))) {
            const QDir sub(entry.filePath());
            const QStringList files = sub.entryList(QDir::Files, QDir::NoSort);
            for (const QString &name : files) {
                if (name.compare(QLatin1String("Default.3dv"), Qt::CaseInsensitive) == 0) {
                    candidate = entry.filePath() + QStringLiteral("/Default.3dv");
                    break;
                }
            }
            if (candidate.isEmpty()) {
                const QStringList templates = sub.entryList({QStringLiteral("*.3dv")}, QDir::Files, QDir::NoSort);
                if (!templates.isEmpty())
                    candidate = entry.filePath() + QLatin1Char('/') + templates.first();
            }
        }
    }
    return candidate;
}

void LoadTransferFunctionPoints(const CXml &document, QVector<TTransferFunctionPoint> &points)
{
    points.resize(0); // keeps the capacity
    int count = 0;
    if (document.GetInt("DATA::POINT_COUNT", count) != 0 || count <= 0)
        return;
    TTransferFunctionPoint point;
    for (int i = 0; i < count; ++i) {
        const QByteArray key = "DATA::POINT_" + QByteArray::number(i) + "::";
        // A stored count reaches no further than the points the document holds.
        if (!document.TagExists(("DATA::POINT_" + QByteArray::number(i)).constData()))
            break;
        document.GetInt((key + "intensity").constData(), point.intensity);
        document.GetDouble((key + "alpha").constData(), point.alpha);
        document.GetDouble((key + "red").constData(), point.red);
        document.GetDouble((key + "green").constData(), point.green);
        document.GetDouble((key + "blue").constData(), point.blue);
        points.append(point);
    }
}

bool IsSameSleeveInfo(const TSleeveInfo &a, const TSleeveInfo &b)
{
    if (a.name != b.name || a.manufacturer != b.manufacturer || a.model != b.model)
        return false;
    if (a.implantSleeve != b.implantSleeve)
        return false;
    const float lengthsA[] = {a.outerDiameter, a.innerDiameter, a.hexagonDiameter, a.sleeveLength,
                              a.lipHeight,     a.cutSize,       a.sleeveHeight,    a.reductionSystemSize};
    const float lengthsB[] = {b.outerDiameter, b.innerDiameter, b.hexagonDiameter, b.sleeveLength,
                              b.lipHeight,     b.cutSize,       b.sleeveHeight,    b.reductionSystemSize};
    for (int i = 0; i < 8; ++i) {
        if (!SameFloat(lengthsA[i], lengthsB[i]))
            return false;
    }
    if (a.cylinderShape != b.cylinderShape || a.secondFlag != b.secondFlag)
        return false;
    if (!SameFloat(a.rotationAll, b.rotationAll) || !SameFloat(a.rotationCut, b.rotationCut))
        return false;
    return a.drillSizes == b.drillSizes;
}
