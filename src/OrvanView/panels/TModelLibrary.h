// TModelLibrary: the model-tool shapes of implants ("models.imp", "models_custom.imp") and
// pins ("models.pin", "models_custom.pin") from INI files in one folder. Each section is
// one record named by the section; the standard file wins over the custom file for equal
// names, and each list ends sorted by name (byte order). Missing files, sections or keys
// give the defaults; an unreadable number reads as 0. Not thread-safe (QSettings per file).
#pragma once

#include "OrvanView/TModelInfo.h"

#include <QString>
#include <QVector>

class TModelLibrary
{
public:
    explicit TModelLibrary(const QString &folder);

    static QVector<TModelInfo> ReadImplantModels(const QString &path);
    static QVector<TModelInfo> ReadPinModels(const QString &path);
    // target becomes the union of both by name: target's records first, sorted by name.
    static void Merge(QVector<TModelInfo> &target, const QVector<TModelInfo> &added);

    QVector<TModelInfo> implantModels;
    QVector<TModelInfo> pinModels;
    QString folder;
};

// Registers TModelInfo, PinInfo, TSleeveInfo and SleeveVector with Qt under their names.
void RegisterLibraryMetaTypes();
