// The property checked on every input of the model and sleeve library readers: the input
// stands for every library file at once; whatever it holds, both libraries load, each
// model list is sorted by name without repeats, each manufacturer's sleeves are sorted by
// section without repeats and carry their manufacturer, and every sleeve whose section is
// "<manufacturer>__<name>" in Latin-1 is found by that text (the first of that name). Shared by the fuzz target and the unit
// test that replays the kept inputs.
#pragma once

#include "OrvanView/panels/TModelLibrary.h"
#include "OrvanView/panels/TSleeveLibrary.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace library_files_check {

inline bool ModelsHold(const QVector<TModelInfo> &models)
{
    for (int i = 1; i < models.size(); ++i)
        if (!(models[i - 1].name < models[i].name))
            return false;
    return true;
}

// The whole byte string (QString::fromLatin1 of a QByteArray stops at a NUL byte).
inline QString Latin1(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.constData(), bytes.size());
}

inline bool SleevesHold(const TSleeveLibrary &library, const TSleeveLibrary::SleeveMap &map, bool implant)
{
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const SleeveVector &list = *it;
        for (int i = 0; i < list.size(); ++i) {
            if (i > 0 && !(list[i - 1].name < list[i].name))
                return false;
            // Byte fields are the Latin-1 form of the section's text.
            if (list[i].manufacturer != it.key().toLatin1() || list[i].implantSleeve != implant)
                return false;
            const QString model = Latin1(list[i].model);
            const QString text = it.key() + QStringLiteral("__") + model;
            const bool lossless = Latin1(list[i].name) == text && text.toLatin1() == list[i].name;
            if (lossless && text.split(QStringLiteral("__")).size() == 2) {
                TSleeveInfo found;
                if (!(implant ? library.FindImplantSleeve(text, found) : library.FindPinSleeve(text, found)))
                    return false;
                if (found.model != list[i].model)
                    return false;
            }
        }
    }
    return true;
}

// False when the input breaks the property.
inline bool Holds(const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    if (!folder.isValid())
        return true;
    for (const char *name : {"models.imp", "models_custom.imp", "models.pin", "sleeves.imp", "sleeves.pin"}) {
        QFile file(folder.path() + QLatin1Char('/') + QLatin1String(name));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return true;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    const TModelLibrary models(folder.path());
    const TSleeveLibrary sleeves(folder.path(), QString());
    return ModelsHold(models.implantModels) && ModelsHold(models.pinModels) &&
           SleevesHold(sleeves, sleeves.implantSleeves, true) && SleevesHold(sleeves, sleeves.pinSleeves, false);
}

} // namespace library_files_check
