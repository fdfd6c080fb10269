// The program's command line: options, the settings they write and the batch branches.
#pragma once

#include "common/BatchMode.h"

#include <QString>
#include <QStringList>

class OrvanOpen;
class QSettings;

// The branch a command line takes, in the order they are tried.
enum class BatchBranch { Burn, BurnToFolder, Project, Mesh, Files, WorkSession, None };

struct CommandLineRequest {
    QString source; // first positional argument
    QString dest;   // second positional argument
    bool orderFiles = false;
    bool burn = false;
    bool burnToFolderGiven = false;
    QString burnToFolder;
    bool doublescan = false;
    bool dicomFilesGiven = false;
    QString dicomFiles;
    bool inputPathGiven = false;
    QString inputPath;
    bool outputPathGiven = false;
    QString outputPath;
    bool langGiven = false;
    QString lang;
    bool startWorkSession = false;
    QString device;
    bool dicomCfgGiven = false;
    QString dicomCfg;
    bool dicomAppGiven = false;
    QString dicomApp;
};

// Parses arguments (argument 0 is the program) in single-dash long-option mode;
// unknown options and parse errors are ignored.
CommandLineRequest ParseCommandLine(const QStringList &arguments);

// The first branch that applies; file facts are read from the file system.
BatchBranch ChooseBatchBranch(const CommandLineRequest &request);

// Applies the command line to the browser and the start-up settings, running a batch
// branch to its end. Sets browser.quitAfterRequest when the program is to end.
void ApplyCommandLine(OrvanOpen &browser, QSettings &settings, const QStringList &arguments);
