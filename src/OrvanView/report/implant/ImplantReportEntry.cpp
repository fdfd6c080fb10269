#include "OrvanView/report/implant/ImplantReportEntry.h"

#include "common/CXml.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>

namespace {

QString Tr(const char *text)
{
    return QCoreApplication::translate("TImplantReportAdvanced", text);
}

QString Text(const CXml &data, const QString &key)
{
    QString text;
    data.GetLocal8BitString(key.toLocal8Bit().constData(), text);
    return text;
}

QPointF SchemePosition(const CXml &data, const QString &key)
{
    double xy[2] = {0, 0};
    if (data.GetDoubleArray(key.toLatin1().constData(), xy, 2) != 0)
        return QPointF(0, 0);
    return QPointF(xy[0], xy[1]);
}

} // namespace

QString WithoutGeneric(const QString &text)
{
    static const QRegularExpression generic(QStringLiteral("generic "), QRegularExpression::CaseInsensitiveOption);
    QString result = text;
    return result.remove(generic);
}

QString WithPhiSign(const QString &text)
{
    QString result = text;
    return result.replace(QStringLiteral("phi"), QString(QChar(0x03A6)));
}

QString WithCode(const QString &text, const QString &code)
{
    return code.isEmpty() ? text : text + QStringLiteral("\n[") + code + QLatin1Char(']');
}

int PresentEntryCount(const CXml &data, const QString &kind)
{
    int count = 0;
    data.GetInt(kind + QStringLiteral("_COUNT"), count);
    int present = 0;
    while (present < count && data.TagExists(kind + QLatin1Char('_') + QString::number(present)))
        ++present;
    return present;
}

ImplantReportEntry ReadImplantEntry(const CXml &data, int index, const QString &customType)
{
    ImplantReportEntry entry;
    entry.prefix = QStringLiteral("IMPLANT_%1::").arg(index);
    const QString &p = entry.prefix;
    entry.number = Text(data, p + QStringLiteral("NUMBER"));
    entry.model = WithoutGeneric(Text(data, p + QStringLiteral("MODEL")));
    entry.abutmentSize = Text(data, p + QStringLiteral("ABUTMENT_NAME")).remove(QChar(0x00C2));
    int custom = 0;
    data.GetInt(p + QStringLiteral("IS_CUSTOM"), custom);
    entry.manufacturer = custom == 1 ? customType : Text(data, p + QStringLiteral("MANUFACTURER"));
    entry.size = WithPhiSign(Text(data, p + QStringLiteral("SIZE")));
    entry.abutment = WithoutGeneric(Text(data, p + QStringLiteral("ABUTMENT_MODEL")));
    entry.sleeve = Text(data, p + QStringLiteral("SLEEVE"));
    entry.sleeveTopHeight = Text(data, p + QStringLiteral("SLEEVE_TOP_HEIGHT"));
    entry.implantCode = Text(data, p + QStringLiteral("IMPLANT_SELLING_CODE"));
    entry.abutmentCode = Text(data, p + QStringLiteral("ABUTMENT_SELLING_CODE"));
    entry.sleeveCode = Text(data, p + QStringLiteral("SLEEVE_SELLING_CODE"));
    entry.schemePosition = SchemePosition(data, p + QStringLiteral("PLANNING_SCHEME::IMPLANT_POSITION"));
    data.GetInt(p + QStringLiteral("COLLISION_STATUS"), entry.collisionStatus);
    return entry;
}

ImplantReportEntry ReadPinEntry(const CXml &data, int index)
{
    ImplantReportEntry entry;
    entry.prefix = QStringLiteral("PIN_%1::").arg(index);
    const QString &p = entry.prefix;
    entry.number = Text(data, p + QStringLiteral("NUMBER"));
    entry.model = Text(data, p + QStringLiteral("MODEL"));
    entry.manufacturer = Text(data, p + QStringLiteral("MANUFACTURER"));
    entry.size = Text(data, p + QStringLiteral("SIZE"));
    entry.sleeve = Text(data, p + QStringLiteral("SLEEVE"));
    entry.schemePosition = SchemePosition(data, p + QStringLiteral("PLANNING_SCHEME::PIN_POSITION"));
    return entry;
}

QString CollisionText(int status)
{
    QString text;
    const std::pair<int, const char *> lines[] = {
        {kTooNearImplant, QT_TRANSLATE_NOOP("TImplantReportAdvanced", "Implant too near\nto another implant")},
        {kCollisionWithImplant, QT_TRANSLATE_NOOP("TImplantReportAdvanced", "Collision with implant")},
        {kSleeveCollision, QT_TRANSLATE_NOOP("TImplantReportAdvanced", "Collision between sleeves")},
        {kTooNearNerve, QT_TRANSLATE_NOOP("TImplantReportAdvanced", "Implant too near\nto the nerve")},
        {kSleeveAnatomyCollision, QT_TRANSLATE_NOOP("TImplantReportAdvanced", "Sleeve collision with\nanatomy")},
    };
    for (const auto &line : lines) {
        if (status & line.first)
            text += Tr(line.second) + QLatin1Char('\n');
    }
    return text.isEmpty() ? Tr("No collision") + QLatin1Char('\n') : text;
}

QColor CollisionColour(int status)
{
    if (status & (kCollisionWithImplant | kSleeveCollision | kTooNearNerve | kSleeveAnatomyCollision))
        return QColor(229, 123, 133);
    if (status & kTooNearImplant)
        return QColor(Qt::darkYellow);
    return QColor(213, 230, 169);
}

void OrderPins(std::vector<ImplantReportEntry *> &pins, int type)
{
    std::stable_sort(pins.begin(), pins.end(), [type](const ImplantReportEntry *a, const ImplantReportEntry *b) {
        return type > 0 ? a->schemePosition.x() < b->schemePosition.x()
                        : a->schemePosition.x() > b->schemePosition.x();
    });
    for (size_t i = 0; i + 1 < pins.size(); i += 2) {
        if (pins[i + 1]->schemePosition.y() < pins[i]->schemePosition.y())
            std::swap(pins[i], pins[i + 1]);
    }
    if (type == -1)
        std::reverse(pins.begin(), pins.end());
}
