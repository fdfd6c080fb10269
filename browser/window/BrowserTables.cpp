#include "browser/window/BrowserTables.h"

#include <QSettings>

TBrowserTableHooks &BrowserTableHooks()
{
    static TBrowserTableHooks hooks;
    return hooks;
}

TBrowserTables &BrowserTables()
{
    static TBrowserTables tables;
    return tables;
}

bool TablesCloudSessionOpen()
{
    return BrowserTableHooks().isCloudSessionOpen && BrowserTableHooks().isCloudSessionOpen();
}

bool TablesDiscMode()
{
    return BrowserTableHooks().isDiscMode && BrowserTableHooks().isDiscMode();
}

QString TablesDatabaseFolder()
{
    return BrowserTableHooks().databaseFolder ? BrowserTableHooks().databaseFolder() : QString();
}

QSettings *TablesBrowserSettings()
{
    return BrowserTableHooks().browserSettings ? BrowserTableHooks().browserSettings() : nullptr;
}

void TablesLog(const QString &line)
{
    if (BrowserTableHooks().log)
        BrowserTableHooks().log(line);
}

QString AlwaysFindSubseriesText()
{
    QSettings *settings = TablesBrowserSettings();
    return settings ? settings->value(QStringLiteral("AlwaysFindSubseries"), QStringLiteral("0")).toString()
                    : QStringLiteral("0");
}
