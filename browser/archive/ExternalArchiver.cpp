#include "browser/archive/ExternalArchiver.h"

#include "common/SimpleLogger.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QStandardPaths>

#include <memory>

namespace {
namespace external_archiver_detail {

int RunSevenZip(const QStringList &arguments, const QString &progressText)
{
    const QString program = SevenZipProgram();
    if (program.isEmpty())
        return 1;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::MergedChannels);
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
        return 1;
    }
    // Nobody answers a password prompt: an encrypted archive fails instead of waiting.
    process.closeWriteChannel();
    while (!process.waitForFinished(progress ? 50 : -1)) {
        if (process.state() == QProcess::NotRunning)
            break;
        QCoreApplication::processEvents();
    }
    if (process.exitStatus() != QProcess::NormalExit)
        return 1;
    return process.exitCode();
}

} // namespace external_archiver_detail
} // namespace

QString SevenZipProgram()
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/7za");
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QStandardPaths::findExecutable(QStringLiteral("7za"));
}

int ZipWith7za(const QStringList &paths, const QString &archive)
{
    return external_archiver_detail::RunSevenZip(QStringList{QStringLiteral("a"), QStringLiteral("-y"), archive} +
                                                     paths,
                                                 QCoreApplication::translate("TLoader", "Zipping..."));
}

int UnzipWith7za(const QString &archive, const QString &folder, bool showProgress)
{
    return external_archiver_detail::RunSevenZip(
        {QStringLiteral("x"), archive, QStringLiteral("-o") + folder, QStringLiteral("-aoa"), QStringLiteral("-y")},
        showProgress ? QCoreApplication::translate("TLoader", "Unzipping...") : QString());
}
