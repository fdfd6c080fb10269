// TSleeveLibrary: the guide sleeves of implants ("sleeves.imp", "sleeves_custom.imp") and
// pins ("sleeves.pin", "sleeves_custom.pin") from INI files in one folder, grouped by
// manufacturer. A section named "<manufacturer>__<sleeve>" is one sleeve; the standard
// file wins over the custom file for equal section names and each manufacturer's list
// ends sorted by section name. Record fields as TSleeveInfo names them: name = the section
// (the record's key), model = the sleeve's own name. Not thread-safe.
#pragma once

#include "OrvanView/TSleeveInfo.h"

#include <QMap>
#include <QString>

class QSettings;

class TSleeveLibrary
{
public:
    // Manufacturer -> its sleeves, ordered by manufacturer text.
    using SleeveMap = QMap<QString, SleeveVector>;

    TSleeveLibrary(const QString &folder, const QString &stlLibraryFolder);

    static SleeveMap ReadImplantSleeves(const QString &path);
    static SleeveMap ReadPinSleeves(const QString &path);
    // The implant sleeve keys of one section of the open file.
    static TSleeveInfo ReadSleeve(QSettings &file, const QString &section);
    static void Merge(SleeveMap &target, const SleeveMap &added);

    // text is "<manufacturer>__<sleeve name>"; false (record untouched) when not found.
    bool FindImplantSleeve(const QString &text, TSleeveInfo &sleeve) const;
    bool FindPinSleeve(const QString &text, TSleeveInfo &sleeve) const;

    SleeveMap implantSleeves;
    SleeveMap pinSleeves;
    QString folder;
    QString stlLibraryFolder;
};
