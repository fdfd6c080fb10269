#include "browser/archive/ExternalArchiver.h"

#include "browser/archive/ArchiveExtraction.h"
#include "common/SimpleLogger.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QStandardPaths>

#include <memory>

namespace {
namespace external_archiver_detail {

int RunSevenZip(const QStringList &arguments, const QString &progressText,
                const std::function<void()> &meanwhile = {})
{
    const QString program = SevenZipProgram();
    if (program.isEmpty()) {
        if (meanwhile)
            meanwhile();
        return kSevenZipMissing;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    std::unique_ptr<QProgressDialog> progress;
    if (!progressText.isEmpty()) {
        progress = std::make_unique<QProgressDialog>(progressText, QString(), 0, 0);
        progress->setWindowModality(Qt::ApplicationModal);
        progress->setMinimumDuration(0);
        progress->show();
    }
    process.start();
    if (!process.waitForStarted()) {
        LogLine(QStringLiteral("7za could not be started: ") + process.errorString());
        if (meanwhile)
            meanwhile();
        return kSevenZipFailed;
    }
    // Nobody answers a password prompt: an encrypted archive fails instead of waiting.
    process.closeWriteChannel();
    if (meanwhile)
        meanwhile();
    while (!process.waitForFinished(progress ? 50 : -1)) {
        if (process.state() == QProcess::NotRunning)
            break;
        QCoreApplication::processEvents();
    }
    qDebug().noquote() << QString::fromLocal8Bit(process.readAllStandardOutput());
    qDebug().noquote() << QString::fromLocal8Bit(process.readAllStandardError());
    // Warnings (exit code 1) are failures too: the archive may lack what was asked for.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 ? kSevenZipDone : kSevenZipFailed;
}

} // namespace external_archiver_detail
} // namespace

using namespace external_archiver_detail;

QString SevenZipProgram()
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/7za");
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QStandardPaths::findExecutable(QStringLiteral("7za"));
}

int ZipWith7za(const QStringList &paths, const QString &archive, const std::function<void()> &meanwhile)
{
    return RunSevenZip(QStringList{QStringLiteral("a"), QStringLiteral("-y"), archive} + paths,
                       QCoreApplication::translate("TLoader", "Zipping..."), meanwhile);
}

int UnzipWith7za(const QString &archive, const QString &folder, bool showProgress)
{
    if (SevenZipProgram().isEmpty())
        return kSevenZipMissing;
    if (LibarchiveReadsFormat(archive)) {
        const QString problem = CheckArchiveEntries(archive);
        if (!problem.isEmpty()) {
            LogLine(QStringLiteral("Archive refused: ") + archive + QStringLiteral(": ") + problem);
            return kSevenZipFailed;
        }
    }
    const int result = RunSevenZip(
        {QStringLiteral("x"), archive, QStringLiteral("-o") + folder, QStringLiteral("-aoa"), QStringLiteral("-y")},
        showProgress ? QCoreApplication::translate("TLoader", "Unzipping...") : QString());
    if (result == kSevenZipDone) {
        const QString link = FindEscapingLink(folder);
        if (!link.isEmpty()) {
            LogLine(QStringLiteral("Archive refused: ") + archive + QStringLiteral(": unpacked link leaves ") + folder +
                    QStringLiteral(": ") + link);
            return kSevenZipFailed;
        }
    }
    return result;
}
