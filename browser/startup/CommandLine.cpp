#include "browser/startup/CommandLine.h"

#include "browser/OrvanOpen.h"
#include "browser/loader/TLoader.h"
#include "common/MessageDialogs.h"
#include "common/ProgressSplash.h"
#include "common/SimpleLogger.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QSettings>
#include <QTextStream>

#include <cstdlib>
#include <memory>

namespace {

QString SuffixAfterLastDot(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

void SetBatch(OrvanOpen &browser)
{
    browser.quitAfterRequest = true;
    g_batchMode = true;
    g_batchModeSticky = true;
}

void LoadListOrExit(OrvanOpen &browser, const QString &listPath)
{
    if (!browser.LoadFileList(listPath, QString(), 0))
        std::exit(-1);
}

// "filelst.txt" in the export/save folder: one line per file of the source folder.
QString WriteFolderFileList(const OrvanOpen &browser, const QString &sourceFolder)
{
    const QString listPath = browser.exportSaveFolder + QStringLiteral("/filelst.txt");
    QFile file(listPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        ShowExceptionMessage(QStringLiteral("Error writing to file:") + listPath);
        return listPath;
    }
    QTextStream out(&file);
    const QStringList names = QDir(sourceFolder).entryList(QDir::Files, QDir::NoSort);
    for (const QString &name : names)
        out << QDir(sourceFolder).filePath(name) << '\n';
    return listPath;
}

// The splash a command-line load shows its progress on; deleted (closed) with the pointer.
std::unique_ptr<TProgressSplash> ShowLoadSplash(OrvanOpen &browser, const QString &text)
{
    auto splash = std::make_unique<TProgressSplash>(QString());
    if (!text.isEmpty())
        splash->setText(text);
    splash->setProgress(0);
    splash->show();
    ConnectLoaderProgress(&browser, splash.get());
    return splash;
}

} // namespace

CommandLineRequest ParseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addPositionalArgument(QStringLiteral("source"), QStringLiteral("project, file list or folder"), QString());
    parser.addPositionalArgument(QStringLiteral("dest"), QStringLiteral("export/save folder"), QString());
    const QCommandLineOption orderFiles(QStringLiteral("orderfiles"), QStringLiteral("Orders input files."));
    const QCommandLineOption burn(QStringLiteral("burn"), QStringLiteral("Burns cd."));
    const QCommandLineOption burnToFolder(QStringLiteral("burntofolder"),
                                          QStringLiteral("Burns cd to specified folder."), QStringLiteral("bfolder"));
    const QCommandLineOption doublescan(QStringLiteral("doublescan"),
                                        QStringLiteral("Specifies that the dicom is a doublescan."));
    const QCommandLineOption dicomFiles(QStringLiteral("dicomfiles"),
                                        QStringLiteral("Specifies the list of original dicom files for the project."),
                                        QStringLiteral("df"));
    const QCommandLineOption inputPath(
        QStringLiteral("input_path"),
        QStringLiteral("Specifies the folder that will be used for inputs, STL import,..."), QStringLiteral("bimport"));
    const QCommandLineOption outputPath(QStringLiteral("output_path"),
                                        QStringLiteral("Specifies the folder for output,..."),
                                        QStringLiteral("boutput"));
    const QCommandLineOption lang(QStringLiteral("lang"), QStringLiteral("Defines language."), QStringLiteral("lang"));
    const QCommandLineOption workSession(QStringLiteral("start_work_session"),
                                         QStringLiteral("Starts VELTRA worksession."));
    const QCommandLineOption device(QStringLiteral("device"), QStringLiteral("Specifies the VELTRA device"),
                                    QStringLiteral("bdevice"));
    const QCommandLineOption dicomCfg(QStringLiteral("dicomCFG"),
                                      QStringLiteral("Specifies the path to dicom print config file for Morvel."),
                                      QStringLiteral("dicomCFG"));
    const QCommandLineOption dicomApp(QStringLiteral("dicomAPP"),
                                      QStringLiteral("Specifies the path to dicom print EXE for Morvel."),
                                      QStringLiteral("dicomAPP"));
    parser.addOptions({orderFiles, burn, burnToFolder, doublescan, dicomFiles, inputPath, outputPath, lang, workSession,
                       device, dicomCfg, dicomApp});
    parser.parse(arguments); // errors and unknown options are ignored

    CommandLineRequest r;
    const QStringList positional = parser.positionalArguments();
    r.source = positional.value(0);
    r.dest = positional.value(1);
    r.orderFiles = parser.isSet(orderFiles);
    r.burn = parser.isSet(burn);
    r.burnToFolderGiven = parser.isSet(burnToFolder);
    r.burnToFolder = parser.value(burnToFolder);
    r.doublescan = parser.isSet(doublescan);
    r.dicomFilesGiven = parser.isSet(dicomFiles);
    r.dicomFiles = parser.value(dicomFiles);
    r.inputPathGiven = parser.isSet(inputPath);
    r.inputPath = parser.value(inputPath);
    r.outputPathGiven = parser.isSet(outputPath);
    r.outputPath = parser.value(outputPath);
    r.langGiven = parser.isSet(lang);
    r.lang = parser.value(lang);
    r.startWorkSession = parser.isSet(workSession);
    r.device = parser.value(device);
    r.dicomCfgGiven = parser.isSet(dicomCfg);
    r.dicomCfg = parser.value(dicomCfg);
    r.dicomAppGiven = parser.isSet(dicomApp);
    r.dicomApp = parser.value(dicomApp);
    return r;
}

BatchBranch ChooseBatchBranch(const CommandLineRequest &r)
{
    if (r.burn)
        return BatchBranch::Burn;
    if (r.burnToFolderGiven)
        return BatchBranch::BurnToFolder;
    const QString suffix = SuffixAfterLastDot(r.source);
    if (suffix == QLatin1String("pr"))
        return BatchBranch::Project;
    if (suffix == QLatin1String("stl"))
        return BatchBranch::Mesh;
    if (!r.source.isEmpty() && QFileInfo::exists(r.source))
        return BatchBranch::Files;
    if (r.startWorkSession)
        return BatchBranch::WorkSession;
    return BatchBranch::None;
}

void ApplyCommandLine(OrvanOpen &browser, QSettings &settings, const QStringList &arguments)
{
    const CommandLineRequest r = ParseCommandLine(arguments);

    if (r.langGiven && settings.value(QStringLiteral("MainSettings/LANGUAGE_CHANGED"), 0).toInt() != 1)
        browser.SetLanguageFromCode(r.lang);
    if (r.doublescan)
        browser.doublescan = 1;

    for (const char *key :
         {"Custom/CP_IMPORT_FOLDER", "Custom/CP_OUTPUT_FOLDER", "Custom/dicomCFGOption", "Custom/dicomAPPOption"})
        settings.setValue(QLatin1String(key), QString());
    if (r.inputPathGiven)
        settings.setValue(QStringLiteral("Custom/CP_IMPORT_FOLDER"), r.inputPath);
    if (!r.dest.isEmpty() && QFileInfo(r.dest).isDir()) {
        browser.exportSaveFolder = r.dest;
        settings.setValue(QStringLiteral("Custom/CP_OUTPUT_FOLDER"), r.dest);
    }
    if (r.outputPathGiven)
        settings.setValue(QStringLiteral("Custom/CP_OUTPUT_FOLDER"), r.outputPath);
    if (r.dicomCfgGiven)
        settings.setValue(QStringLiteral("Custom/dicomCFGOption"), r.dicomCfg);
    if (r.dicomAppGiven)
        settings.setValue(QStringLiteral("Custom/dicomAPPOption"), r.dicomApp);

    switch (ChooseBatchBranch(r)) {
    case BatchBranch::Burn:
        browser.burnToCD = true;
        browser.commandLineMode = true;
        SetBatch(browser);
        LoadListOrExit(browser, r.source);
        browser.BurnFileListToCD();
        break;
    case BatchBranch::BurnToFolder:
        SetBatch(browser);
        browser.burnToCD = false;
        browser.commandLineMode = true;
        if (!r.burnToFolder.isEmpty() && QFileInfo(r.burnToFolder).isDir())
            browser.cdTargetFolder = r.burnToFolder;
        LoadListOrExit(browser, r.source);
        browser.CopyFileListToCDFolder();
        break;
    case BatchBranch::Project: {
        SetBatch(browser);
        const QFileInfo info(r.source);
        const QString name = info.fileName();
        browser.SetLoaderProjectPath(info.absolutePath() + QLatin1Char('/') +
                                     name.left(name.indexOf(QLatin1Char('.'))));
        if (r.dicomFilesGiven && QFileInfo(r.dicomFiles).isFile()) {
            LoadListOrExit(browser, r.dicomFiles);
            browser.OrderFileList();
        }
        const auto splash = ShowLoadSplash(browser, QCoreApplication::translate("OrvanOpen", "Opening project.."));
        browser.OpenFromCommandLine();
        break;
    }
    case BatchBranch::Mesh:
        browser.quitAfterRequest = true;
        browser.openSTLDirectly(r.source);
        break;
    case BatchBranch::Files: {
        SetBatch(browser);
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        const bool isFolder = QFileInfo(r.source).isDir();
        const bool importFiles = settings.value(QStringLiteral("MainSettings/CP_IMPORT_FILES"), 0).toInt() == 1;
        if (isFolder && !importFiles) {
            LoadListOrExit(browser, WriteFolderFileList(browser, r.source));
        } else if (isFolder) {
            browser.ImportFolder(r.source, 0);
            browser.exportSaveFolder = browser.dataFolder() + QStringLiteral("/../Projects/");
            QDir().mkpath(browser.exportSaveFolder);
            for (const QString &name : QDir(r.source).entryList(QDir::Files, QDir::NoSort))
                browser.commandLineFiles << QDir(r.source).filePath(name);
        } else if (!importFiles) {
            LoadListOrExit(browser, r.source);
        }
        if (isFolder || r.orderFiles)
            browser.OrderFileList();
        const auto splash = ShowLoadSplash(browser, QString());
        QGuiApplication::restoreOverrideCursor();
        browser.OpenFromCommandLine();
        break;
    }
    case BatchBranch::WorkSession:
        if (r.inputPath.isEmpty())
            browser.ReportError(QStringLiteral("input_path must be specified!"));
        else if (!r.outputPathGiven)
            browser.ReportError(QStringLiteral("output_path must be specified!"));
        else if (browser.ReadWorkSessionIni(r.inputPath, r.outputPath)) {
            browser.ImportFromScanner();
            browser.WriteWorkSessionIni(r.device);
        }
        break;
    case BatchBranch::None:
        break;
    }
}
