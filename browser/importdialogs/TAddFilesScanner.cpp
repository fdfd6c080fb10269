// The add-files dialog's import from an intraoral-scanner program: the program is run with
// an argument list (never through a shell) on a private exchange folder, waited for behind
// a cancel button that ends only that process, and the STL scans it left are copied into
// the study's "Projects" folder under their type and jaw. GUI thread only.
#include "browser/importdialogs/TAddFiles.h"

#include "browser/importdialogs/ImportDialogParts.h"
#include "browser/importdialogs/ScannerScans.h"
#include "browser/importdialogs/StlFiles.h"
#include "common/ConfirmDialog.h"
#include "common/MessageDialogs.h"
#include "common/Settings.h"
#include "common/SimpleLogger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QTemporaryDir>

#include <cmath>

namespace {
namespace scanner_detail {

const char kGroup[] = "MainSettings";

bool IsProgram(const QString &path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile() && info.isExecutable();
}

} // namespace scanner_detail
} // namespace

using namespace scanner_detail;

QString TAddFiles::scannerCommandFile()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/scanner/start_scanner");
}

void TAddFiles::importFromScanner()
{
    importFromScannerCommand();
}

void TAddFiles::importFromScannerCommand()
{
    // 1. The program: the configured one, else the installation's command file, else asked for.
    const QString commandFile = scannerCommandFile();
    QString program = ReadStringSetting(QLatin1String(kGroup), QStringLiteral("SCANNER_EXE"),
                                        IsProgram(commandFile) ? commandFile : QString());
    bool failed = false;
    if (!IsProgram(program)) {
        const QStringList picked =
            ChooseExistingFiles(this, tr("Select Scanner Software executable"), QString(), tr("Programs (*)"), false);
        program = picked.value(0);
    }
    if (!IsProgram(program)) {
        ShowQuestionDialog(tr("Can not find scanner software."), tr("Information"), false, nullptr);
        failed = true;
    }

    // 2. A private exchange folder, new for every run and removed afterwards.
    const QString base = ReadStringSetting(QLatin1String(kGroup), QStringLiteral("SCANNER_EXCHANGE_FOLDER"), QString());
    const QString parent = base.isEmpty() ? QDir::tempPath() : base;
    QDir().mkpath(parent);
    QTemporaryDir exchange(parent + QStringLiteral("/scanner-XXXXXX"));
    bool cancelled = false;
    if (!exchange.isValid()) {
        LogLine(QStringLiteral("Scanner import: no exchange folder in ") + parent + QStringLiteral(": ") +
                exchange.errorString());
        failed = true;
    } else if (!runScanner(failed ? QString() : program, QDir::toNativeSeparators(exchange.path()), cancelled)) {
        failed = true;
    }

    // 3. The program that worked is remembered; a failed run makes the next one look again.
    WriteStringSetting(QLatin1String(kGroup), QStringLiteral("SCANNER_EXE"), failed ? QString() : program);
    SyncOptionsIni();
    if (exchange.isValid() && !cancelled)
        importScans(exchange.path());
    showProgress(0);
}

bool TAddFiles::runScanner(const QString &program, const QString &exchange, bool &cancelled)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments({QStringLiteral("-praxolite"), exchange, QStringLiteral("-uid"), m_study.study_instance_UID});
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    if (!program.isEmpty())
        process.start(QIODevice::ReadWrite);
    if (program.isEmpty() || !process.waitForStarted(30000)) {
        ShowQuestionDialog(tr("Error starting scanner software"), tr("Error"), false, this);
        ShowQuestionDialog(tr("Error ending scanner software"), tr("Error"), false, this);
        return false;
    }
    LogLine(QStringLiteral("Scanner import: started ") + program);
    // No time limit: the user scans as long as it takes, and may give up with Cancel, which
    // ends this one process only.
    QProgressDialog wait(tr("Waiting for the scanner software to finish..."), tr("Cancel"), 0, 0, this);
    wait.setObjectName(QStringLiteral("scannerWaitDialog"));
    wait.setWindowModality(Qt::WindowModal);
    wait.setMinimumDuration(0);
    wait.show();
    m_scanner = &process;
    while (process.state() != QProcess::NotRunning) {
        if (wait.wasCanceled()) {
            process.kill();
            process.waitForFinished(5000);
            cancelled = true;
            break;
        }
        process.waitForFinished(50);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    m_scanner = nullptr;
    wait.reset();
    if (cancelled) {
        LogLine(QStringLiteral("Scanner import: cancelled by the user"));
        return true;
    }
    if (process.exitStatus() != QProcess::NormalExit) {
        ShowQuestionDialog(tr("Error ending scanner software"), tr("Error"), false, this);
        return false;
    }
    return true;
}

void TAddFiles::importScans(const QString &exchange)
{
    QDir folder(exchange);
    folder.setNameFilters({QStringLiteral("*.stl")});
    folder.setFilter(QDir::Files);
    folder.setSorting(QDir::Name | QDir::IgnoreCase);
    const QStringList files = folder.entryList(); // the name filter ignores case
    const int n = files.size();
    const QString key = m_study.study_instance_UID;
    const QString projects = StudyFolderOf(key) + QStringLiteral("Projects/");
    QStringList problems;
    int c = 0;
    for (const QString &name : files) {
        QString stored;
        const ScanNameKind kind = ScannerStoredName(name, stored);
        if (kind == ScanNameKind::TwoParts) {
            problems << tr("Wrong filename format (ProjectName-Jawname-ScanType.stl) for file: ") + name;
            continue;
        }
        if (kind == ScanNameKind::OnePart)
            continue;
        QString why;
        if (!IsStlMeshFile(folder.filePath(name), &why)) {
            problems << name + QStringLiteral(": ") + why;
            continue;
        }
        QDir().mkpath(projects);
        QFile::copy(folder.filePath(name), projects + stored); // an existing scan stays
        ++c;
        showProgress(std::lround(c * 100.0 / n));
        Q_EMIT updateObjectsTable(key);
    }
    // One message for the whole batch, not one per file.
    if (!problems.isEmpty())
        ShowQuestionDialog(problems.join(QLatin1Char('\n')), tr("Warning"), false, this, false, true);
}
