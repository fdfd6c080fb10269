#include "OrvanView/objects/ImplantRecordFields.h"

#include "common/CXml.h"

#include <algorithm>
#include <cmath>

namespace implant_records {

namespace {

struct SleeveText {
    const char *key;
    QByteArray TSleeveInfo::*field;
};
struct SleeveNumber {
    const char *key;
    float TSleeveInfo::*field;
};
const SleeveText kTexts[] = {{"SLEEVE_ORIGINAL_NAME", &TSleeveInfo::name},
                             {"SLEEVE_MANUFACTURER", &TSleeveInfo::manufacturer},
                             {"SLEEVE_MODEL", &TSleeveInfo::model},
                             {"SLEEVE_SELLING_CODE", &TSleeveInfo::sellingCode},
                             {"SLEEVE_DRILL_SIZES", &TSleeveInfo::drillSizes}};
// In writing order: the sizes up to the distance, then (after the two distance texts) the
// reduction system; the rotations close the record.
const SleeveNumber kSizes[] = {{"SLEEVE_DEXTERNAL", &TSleeveInfo::outerDiameter},
                               {"SLEEVE_DINTERNAL", &TSleeveInfo::innerDiameter},
                               {"SLEEVE_DHEXAGON", &TSleeveInfo::hexagonDiameter},
                               {"SLEEVE_LSLEEVE", &TSleeveInfo::sleeveLength},
                               {"SLEEVE_LLIP", &TSleeveInfo::lipHeight},
                               {"SLEEVE_LCUT", &TSleeveInfo::cutSize},
                               {"SLEEVE_DISTANCE_FROM_IMPLANT", &TSleeveInfo::sleeveHeight}};
const SleeveNumber kPrevious = {"SLEEVE_ORIGINAL_DISTANCE_FROM_IMPLANT", &TSleeveInfo::previousSleeveHeight};
const SleeveNumber kReduction = {"SLEEVE_REDUCTION_SYSTEM_SIZE", &TSleeveInfo::reductionSystemSize};
const SleeveNumber kRotations[] = {{"ROTATION_ALL", &TSleeveInfo::rotationAll},
                                   {"ROTATION_CUT", &TSleeveInfo::rotationCut}};

constexpr int kListScanLimit = 10000;

} // namespace

QByteArray Key(const QString &prefix, const char *key)
{
    return (prefix + QLatin1String(key)).toLocal8Bit();
}

void ReadText(CXml &document, const QString &prefix, const char *key, std::string &field)
{
    std::string value;
    document.GetString(Key(prefix, key).constData(), value);
    field = value;
}

void ReadNumber(CXml &document, const QString &prefix, const char *key, double &field)
{
    double value;
    if (document.GetDouble(Key(prefix, key).constData(), value) == 0 && std::isfinite(value))
        field = value;
}

void ReadNumber(CXml &document, const QString &prefix, const char *key, int &field)
{
    int value;
    if (document.GetInt(Key(prefix, key).constData(), value) == 0)
        field = value;
}

bool ReadTriple(CXml &document, const QString &prefix, const char *key, double out[3])
{
    double values[3];
    if (document.GetDoubleArray(Key(prefix, key).constData(), values, 3) != 0)
        return false;
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    std::copy(values, values + 3, out);
    return true;
}

bool ReadMatrix(CXml &document, const QString &prefix, const char *key, double out[16])
{
    double values[16];
    if (document.GetDoubleArray(Key(prefix, key).constData(), values, 16) != 0)
        return false;
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    std::copy(values, values + 16, out);
    return true;
}

QString PlainName(const QString &name)
{
    const int cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    const QString plain = name.mid(cut + 1);
    if (plain.isEmpty() || plain == QLatin1String(".") || plain == QLatin1String(".."))
        return QString();
    return plain;
}

void ReadModelFields(CXml &document, const QString &group, TImplantModelInfo &info)
{
    ReadText(document, group, "IMPLANT_ORIGINAL_NAME", info.IMPLANT_ORIGINAL_NAME);
    ReadText(document, group, "MODEL_NAME", info.MODEL_NAME);
    ReadText(document, group, "MANUFACTURER_NAME", info.MANUFACTURER_NAME);
    ReadText(document, group, "FILE_NAME", info.FILE_NAME);
    ReadText(document, group, "NAME", info.NAME);
    ReadText(document, group, "SAME_MANUFACTURER_IMPLANTS", info.SAME_MANUFACTURER_IMPLANTS);
    ReadText(document, group, "GUID", info.GUID);
    ReadNumber(document, group, "ORIENTATION", info.ORIENTATION);
    ReadNumber(document, group, "IMPLANT_CONECTOR_HEIGHT", info.IMPLANT_CONECTOR_HEIGHT);
    ReadText(document, group, "IMPLANT_SELLING_CODE", info.IMPLANT_SELLING_CODE);
    ReadNumber(document, group, "DIAMETER", info.DIAMETER);
    ReadNumber(document, group, "LENGTH", info.LENGTH);
    ReadNumber(document, group, "COLOR", info.COLOR);
}

void ReadPartFields(CXml &document, const QString &group, TPartModelInfo &info)
{
    ReadText(document, group, "MANUFACTURER_NAME", info.MANUFACTURER_NAME);
    ReadText(document, group, "MODEL_NAME", info.MODEL_NAME);
    ReadText(document, group, "FILE_NAME", info.FILE_NAME);
    ReadText(document, group, "NAME", info.NAME);
    ReadText(document, group, "GUID", info.GUID);
    ReadNumber(document, group, "COLOR", info.COLOR);
    ReadNumber(document, group, "ANGLE", info.ANGLE);
    ReadNumber(document, group, "CONNECTION_HEIGHT", info.CONNECTION_HEIGHT);
    ReadText(document, group, "ABUTMENT_SELLING_CODE", info.ABUTMENT_SELLING_CODE);
    ReadNumber(document, group, "ROTATION_Z", info.ROTATION_Z);
}

bool ReadSleeveRecord(CXml &document, const QString &prefix, TSleeveInfo &sleeve)
{
    if (!document.TagExists(Key(prefix, "SLEEVE_ORIGINAL_NAME").constData()))
        return false;
    TSleeveInfo s;
    for (const SleeveText &t : kTexts) {
        std::string value;
        if (document.GetString(Key(prefix, t.key).constData(), value) == 0)
            s.*t.field = QByteArray::fromStdString(value);
    }
    auto number = [&](const SleeveNumber &n) {
        float value;
        if (document.GetFloat(Key(prefix, n.key).constData(), value) == 0 && std::isfinite(value))
            s.*n.field = value;
    };
    for (const SleeveNumber &n : kSizes)
        number(n);
    number(kPrevious);
    number(kReduction);
    for (const SleeveNumber &n : kRotations)
        number(n);
    int flag;
    if (document.GetInt(Key(prefix, "SLEEVE_IMLANT").constData(), flag) == 0)
        s.implantSleeve = flag != 0;
    s.cylinderShape = document.GetInt(Key(prefix, "SLEEVE_CYLINDER_SHAPE").constData(), flag) == 0 && flag != 0;
    sleeve = s;
    return true;
}

void WriteSleeveRecord(CXml &document, const QString &prefix, const TSleeveInfo &s)
{
    auto text = [&](const char *key, const QByteArray &value) {
        document.SetString(Key(prefix, key).constData(), value.constData());
    };
    auto number = [&](const SleeveNumber &n) { text(n.key, QByteArray::number(double(s.*n.field), 'g', 6)); };
    // The two distance texts: fixed point with two decimals.
    auto fixed2 = [](double value) { return QByteArray::number(value, 'f', 2); };
    for (const SleeveText &t : kTexts)
        text(t.key, s.*t.field);
    for (const SleeveNumber &n : kSizes)
        number(n);
    const double d = s.sleeveHeight, o = s.previousSleeveHeight;
    if (o < 0) {
        text(kPrevious.key, fixed2(d));
        text("SLEEVE_DISTANCE_FROM_IMPLANT_OFFSET", fixed2(0));
    } else {
        text(kPrevious.key, fixed2(o));
        text("SLEEVE_DISTANCE_FROM_IMPLANT_OFFSET", fixed2(std::fabs(d - o) <= 1e-6 ? 0.0 : d - o));
    }
    number(kReduction);
    document.SetInt(Key(prefix, "SLEEVE_CYLINDER_SHAPE").constData(), s.cylinderShape ? 1 : 0);
    for (const SleeveNumber &n : kRotations)
        number(n);
}

bool ReadSameManufacturerList(CXml &document, const QString &prefix, QStringList &list)
{
    int count = 0;
    ReadNumber(document, prefix, "SAME_MANUFACTURER_IMPLANTS_COUNT", count);
    if (count < 1)
        return false;
    QStringList read;
    for (int i = 0; i < count; ++i) {
        const QByteArray key = (prefix + QStringLiteral("SAME_MANUFACTURER_IMPLANTS_%1").arg(i)).toLocal8Bit();
        QString entry;
        if (document.GetLocal8BitString(key.constData(), entry) != 0)
            entry.clear();
        // A huge count costs no more than the entries the document holds.
        if (i >= kListScanLimit && entry.isEmpty())
            break;
        read << entry;
    }
    list = read;
    return true;
}

} // namespace implant_records
