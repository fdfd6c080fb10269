#include "browser/database/DatabaseFolder.h"

namespace {
namespace database_folder_detail {
QString g_databaseFolder;
} // namespace database_folder_detail
} // namespace

QString DatabaseFolder()
{
    return database_folder_detail::g_databaseFolder;
}

void SetDatabaseFolder(const QString &folder)
{
    QString path = folder;
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    database_folder_detail::g_databaseFolder = path;
}
