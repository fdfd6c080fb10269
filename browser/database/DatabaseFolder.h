// The folder of the study database the browser works on, process-wide; set by the window
// at start-up and when the user switches databases. GUI thread only.
#pragma once

#include <QString>

// The database folder of the browser: as the platform spells it, ending in "/".
QString DatabaseFolder();
void SetDatabaseFolder(const QString &folder);
