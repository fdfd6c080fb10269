#include "OrvanView/panels/TModelLibrary.h"

#include "OrvanView/TSleeveInfo.h"

#include <QSettings>
#include <QStringList>

#include <map>

namespace {
namespace model_library_detail {

double Number(const QSettings &file, const QString &key, double defaultValue)
{
    return file.value(key, defaultValue).toDouble(); // unreadable text: 0
}

QVector<TModelInfo> ReadSections(const QString &path, TModelInfo (*read)(const QSettings &))
{
    QVector<TModelInfo> models;
    QSettings file(path, QSettings::IniFormat);
    const QStringList sections = file.childGroups();
    for (const QString &section : sections) {
        file.beginGroup(section);
        TModelInfo model = read(file);
        file.endGroup();
        model.name = section.toLatin1().toStdString();
        models.append(model);
    }
    return models;
}

TModelInfo ReadImplantModel(const QSettings &file)
{
    TModelInfo model;
    model.supportLength = 30.0;
    model.d1 = Number(file, QStringLiteral("d1Model"), 0);
    model.d2 = Number(file, QStringLiteral("d2Model"), 0);
    model.l1 = Number(file, QStringLiteral("l1Model"), 0);
    model.l2 = Number(file, QStringLiteral("l2Model"), 0);
    model.supportRadius = Number(file, QStringLiteral("supportRModel"), 6.2);
    model.cutSize = Number(file, QStringLiteral("cutSizeModel"), 0);
    // Read as an integer with the default 6.2 (= 6): stored sections without the key are
    // double cuts, and files rely on that.
    if (file.value(QStringLiteral("doubleCutModel"), 6.2).toInt() != 0)
        model.cutSize = -model.cutSize;
    model.bottomExtrusionRadius = Number(file, QStringLiteral("bottomExtrusionRModel"), 2.2);
    model.baseLength = 40.0;
    model.cutRotation = Number(file, QStringLiteral("rotation_cutModel"), 6.2);
    return model;
}

TModelInfo ReadPinModel(const QSettings &file)
{
    TModelInfo model;
    model.bottomExtrusionRadius = Number(file, QStringLiteral("dModelPin"), 0);
    model.baseLength = 40.0;
    return model;
}

} // namespace model_library_detail
} // namespace

using namespace model_library_detail;

TModelLibrary::TModelLibrary(const QString &folder_) : folder(folder_)
{
    RegisterLibraryMetaTypes();
    for (const char *name : {"models.imp", "models_custom.imp"})
        Merge(implantModels, ReadImplantModels(folder + QLatin1Char('/') + QLatin1String(name)));
    for (const char *name : {"models.pin", "models_custom.pin"})
        Merge(pinModels, ReadPinModels(folder + QLatin1Char('/') + QLatin1String(name)));
}

QVector<TModelInfo> TModelLibrary::ReadImplantModels(const QString &path)
{
    return ReadSections(path, ReadImplantModel);
}

QVector<TModelInfo> TModelLibrary::ReadPinModels(const QString &path)
{
    return ReadSections(path, ReadPinModel);
}

void TModelLibrary::Merge(QVector<TModelInfo> &target, const QVector<TModelInfo> &added)
{
    std::map<std::string, TModelInfo> byName; // byte order; the first record of a name stays
    for (const TModelInfo &model : target)
        byName.emplace(model.name, model);
    for (const TModelInfo &model : added)
        byName.emplace(model.name, model);
    target.clear();
    target.reserve(int(byName.size()));
    for (const auto &entry : byName)
        target.append(entry.second);
}

void RegisterLibraryMetaTypes()
{
    static const bool registered = [] {
        qRegisterMetaType<TModelInfo>("TModelInfo");
        qRegisterMetaType<PinInfo>("PinInfo");
        qRegisterMetaType<TSleeveInfo>("TSleeveInfo");
        qRegisterMetaType<SleeveVector>("SleeveVector");
        return true;
    }();
    (void)registered;
}
