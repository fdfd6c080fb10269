// Where the browser's settings and study database live for this run, decided once at
// start-up from the program's folder.
#pragma once

#include <QString>

class TStudyDatabase;

enum class TStartupMode {
    Normal,                // no study list beside the program
    NormalBesideEmptyCode, // a study list beside the program whose first study has no study code
    CD,                    // a study list beside the program whose first study has a study code
    Neither,               // a study list beside the program without any study
};

// Looks for "xmlStudiesList.xml" in programFolder (ending in "/"); when it is there, opens
// the database on that folder and reads its first study. Logs the steps.
TStartupMode DecideStartupMode(const QString &programFolder, TStudyDatabase &database);
