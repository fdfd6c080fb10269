#include "browser/setup/StartupMode.h"

#include "browser/database/TStudy.h"
#include "browser/database/TStudyDatabase.h"
#include "common/SimpleLogger.h"

#include <QFileInfo>
#include <QList>

TStartupMode DecideStartupMode(const QString &programFolder, TStudyDatabase &database)
{
    const bool studyListBeside = QFileInfo::exists(programFolder + QStringLiteral("/xmlStudiesList.xml"));
    LogLine(QStringLiteral("Previous?"));
    if (!studyListBeside) {
        LogLine(QStringLiteral("Previous 0"));
        return TStartupMode::Normal;
    }
    LogLine(QStringLiteral("Previous 1"));
    database.Open(programFolder);
    LogLine(QStringLiteral("Checking for CD"));
    QList<TStudy> first;
    database.GetStudies(QStringLiteral("*"), first, true);
    if (first.isEmpty())
        return TStartupMode::Neither;
    if (first.first().study_code.isEmpty())
        return TStartupMode::NormalBesideEmptyCode;
    LogLine(QStringLiteral("CD"));
    return TStartupMode::CD;
}
