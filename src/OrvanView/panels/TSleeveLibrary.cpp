#include "OrvanView/panels/TSleeveLibrary.h"

#include "OrvanView/panels/TModelLibrary.h"

#include <QSettings>
#include <QStringList>

#include <map>

namespace {
namespace sleeve_library_detail {

const QString kSeparator = QStringLiteral("__");

// The whole byte string as text (QString::fromLatin1 of a QByteArray stops at a NUL byte).
QString Latin1(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.constData(), bytes.size());
}

float Number(const QSettings &file, const QString &key)
{
    return float(file.value(key, 0.0).toDouble());
}

QByteArray Text(const QSettings &file, const QString &key, const QString &defaultValue)
{
    return file.value(key, defaultValue).toString().toLatin1();
}

bool Flag(const QSettings &file, const QString &key)
{
    return file.value(key, 0.0).toDouble() != 0;
}

TSleeveInfo ReadPinSleeve(QSettings &file, const QString &section)
{
    TSleeveInfo s;
    s.implantSleeve = false;
    file.beginGroup(section);
    s.sellingCode = Text(file, QStringLiteral("selling_code"), QString());
    s.outerDiameter = Number(file, QStringLiteral("dExtSleevePin"));
    s.innerDiameter = Number(file, QStringLiteral("dIntSleevePin"));
    s.sleeveLength = Number(file, QStringLiteral("lSlSleevePin"));
    s.sleeveHeight = Number(file, QStringLiteral("lPinSleeve"));
    s.stlGuid = Text(file, QStringLiteral("stl_guid"), QString());
    s.stlNegativeGuid = Text(file, QStringLiteral("stl_negative_guid"), QString());
    file.endGroup();
    s.name = section.toLatin1();
    return s;
}

// Manufacturer and sleeve name of a section; false: the section is skipped.
bool SplitSection(const QString &section, bool implantFile, QString &manufacturer, QString &name)
{
    const QStringList parts = section.split(kSeparator, Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (parts.size() == 2) {
        manufacturer = parts[0];
        name = parts[1];
        return true;
    }
    if (implantFile && !section.endsWith(QLatin1String("[CUSTOM]")))
        return false;
    manufacturer = QStringLiteral("CUSTOM");
    name = section;
    return true;
}

TSleeveLibrary::SleeveMap ReadFile(const QString &path, bool implantFile)
{
    TSleeveLibrary::SleeveMap sleeves;
    QSettings file(path, QSettings::IniFormat);
    const QStringList sections = file.childGroups();
    for (const QString &section : sections) {
        QString manufacturer, name;
        if (!SplitSection(section, implantFile, manufacturer, name))
            continue;
        TSleeveInfo s = implantFile ? TSleeveLibrary::ReadSleeve(file, section) : ReadPinSleeve(file, section);
        s.manufacturer = manufacturer.toLatin1();
        s.model = name.toLatin1();
        sleeves[manufacturer].append(s);
    }
    return sleeves;
}

bool Find(const TSleeveLibrary::SleeveMap &map, const QString &text, TSleeveInfo &sleeve)
{
    const QStringList parts = text.split(kSeparator, Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (parts.size() != 2)
        return false;
    const auto list = map.constFind(parts[0]);
    if (list == map.constEnd())
        return false;
    for (const TSleeveInfo &candidate : *list)
        if (Latin1(candidate.model) == parts[1]) {
            sleeve = candidate;
            return true;
        }
    return false;
}

} // namespace sleeve_library_detail
} // namespace

using namespace sleeve_library_detail;

TSleeveLibrary::TSleeveLibrary(const QString &folder_, const QString &stlLibraryFolder_)
    : folder(folder_), stlLibraryFolder(stlLibraryFolder_)
{
    RegisterLibraryMetaTypes();
    for (const char *name : {"sleeves.imp", "sleeves_custom.imp"})
        Merge(implantSleeves, ReadImplantSleeves(folder + QLatin1Char('/') + QLatin1String(name)));
    for (const char *name : {"sleeves.pin", "sleeves_custom.pin"})
        Merge(pinSleeves, ReadPinSleeves(folder + QLatin1Char('/') + QLatin1String(name)));
}

TSleeveLibrary::SleeveMap TSleeveLibrary::ReadImplantSleeves(const QString &path)
{
    return ReadFile(path, true);
}

TSleeveLibrary::SleeveMap TSleeveLibrary::ReadPinSleeves(const QString &path)
{
    return ReadFile(path, false);
}

TSleeveInfo TSleeveLibrary::ReadSleeve(QSettings &file, const QString &section)
{
    TSleeveInfo s;
    file.beginGroup(section);
    s.sellingCode = Text(file, QStringLiteral("selling_code"), QString());
    s.outerDiameter = Number(file, QStringLiteral("dExtSleeve"));
    s.innerDiameter = Number(file, QStringLiteral("dIntSleeve"));
    s.hexagonDiameter = Number(file, QStringLiteral("hexagon_diameterGuide"));
    if (Flag(file, QStringLiteral("cylinder_hexagonGuide")))
        s.hexagonDiameter = -s.hexagonDiameter;
    s.sleeveLength = Number(file, QStringLiteral("lSlSleeve"));
    s.lipHeight = Number(file, QStringLiteral("lip_heightGuide"));
    s.cutSize = Number(file, QStringLiteral("cut_sizeGuide"));
    if (Flag(file, QStringLiteral("double_cutGuide")))
        s.cutSize = -s.cutSize;
    s.sleeveHeight = Number(file, QStringLiteral("hSlSleeve"));
    s.reductionSystemSize = Number(file, QStringLiteral("reductionSystemSleeve"));
    s.rotationAll = Number(file, QStringLiteral("rotation_allGuide"));
    s.rotationCut = Number(file, QStringLiteral("rotation_cutGuide"));
    s.drillSizes = Text(file, QStringLiteral("drillLengthSleeve"), QStringLiteral("0"));
    s.stlGuid = Text(file, QStringLiteral("stl_guid"), QString());
    s.stlNegativeGuid = Text(file, QStringLiteral("stl_negative_guid"), QString());
    file.endGroup();
    s.name = section.toLatin1();
    return s;
}

void TSleeveLibrary::Merge(SleeveMap &target, const SleeveMap &added)
{
    SleeveMap result;
    auto take = [&result](const SleeveMap &map) {
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            SleeveVector &list = result[it.key()];
            list += *it;
        }
    };
    take(target);
    take(added);
    for (SleeveVector &list : result) {
        std::map<QByteArray, TSleeveInfo> byKey; // the first record of a key stays
        for (const TSleeveInfo &s : list)
            byKey.emplace(s.name, s);
        list.clear();
        for (const auto &entry : byKey)
            list.append(entry.second);
    }
    target = result;
}

bool TSleeveLibrary::FindImplantSleeve(const QString &text, TSleeveInfo &sleeve) const
{
    return Find(implantSleeves, text, sleeve);
}

bool TSleeveLibrary::FindPinSleeve(const QString &text, TSleeveInfo &sleeve) const
{
    return Find(pinSleeves, text, sleeve);
}
