#include "browser/discexport/DiscBurner.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {
namespace disc_burner_detail {

DiscBurnerFactory &Factory()
{
    static DiscBurnerFactory factory;
    return factory;
}

} // namespace disc_burner_detail
} // namespace

using namespace disc_burner_detail;

TDiscBurner::~TDiscBurner() = default;

struct TXorrisoDiscBurner::Staging {
    QTemporaryDir folder{QDir::tempPath() + QStringLiteral("/praxolite-disc-XXXXXX")};
};

TXorrisoDiscBurner::TXorrisoDiscBurner() = default;
TXorrisoDiscBurner::~TXorrisoDiscBurner() = default;

int TXorrisoDiscBurner::GetRecorderDrive(QString &drive)
{
    const QString xorriso = program.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("xorriso")) : program;
    if (xorriso.isEmpty() || !QFileInfo(xorriso).isExecutable()) {
        m_lastError = QObject::tr("The disc burning program (xorriso) is not installed.");
        return RecorderUnavailable;
    }
    const QStringList recorders =
        QDir(deviceFolder).entryList({QStringLiteral("sr[0-9]*")}, QDir::System | QDir::Files, QDir::Name);
    if (recorders.isEmpty()) {
        m_lastError = QObject::tr("No CD or DVD recorder was found on this computer.");
        return RecorderQueryError;
    }
    drive = QDir(deviceFolder).filePath(recorders.first());
    return RecorderNamed;
}

int TXorrisoDiscBurner::GetBurnStagingFolder(QString &folder)
{
    QString drive;
    const int recorder = GetRecorderDrive(drive);
    if (recorder == RecorderUnavailable)
        return BurnerUnavailable;
    if (recorder != RecorderNamed)
        return RecorderQueryFailed;
    if (!m_staging)
        m_staging = std::make_unique<Staging>();
    if (!m_staging->folder.isValid()) {
        m_lastError = m_staging->folder.errorString();
        return StagingUnknown;
    }
    folder = m_staging->folder.path() + QLatin1Char('/');
    return StagingReady;
}

int TXorrisoDiscBurner::BurnStagedFilesToDisc()
{
    QString drive;
    if (!m_staging || !m_staging->folder.isValid() || GetRecorderDrive(drive) != RecorderNamed)
        return BurnerMissing;
    const QString xorriso = program.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("xorriso")) : program;
    QProcess burn;
    burn.setProcessChannelMode(QProcess::MergedChannels);
    burn.start(xorriso, {QStringLiteral("-outdev"), drive, QStringLiteral("-blank"), QStringLiteral("as_needed"),
                         QStringLiteral("-map"), m_staging->folder.path(), QStringLiteral("/"),
                         QStringLiteral("-commit"), QStringLiteral("-eject"), QStringLiteral("all")});
    if (!burn.waitForStarted(30000)) {
        m_lastError = burn.errorString();
        return BurnerMissing;
    }
    burn.waitForFinished(-1); // as long as the recorder takes
    if (burn.exitStatus() != QProcess::NormalExit || burn.exitCode() != 0) {
        m_lastError = QString::fromLocal8Bit(burn.readAll()).right(2000);
        return BurnFailed;
    }
    return BurnSucceeded;
}

std::unique_ptr<TDiscBurner> MakeDiscBurner()
{
    if (Factory())
        return Factory()();
    return std::make_unique<TXorrisoDiscBurner>();
}

DiscBurnerFactory SetDiscBurnerFactory(DiscBurnerFactory factory)
{
    DiscBurnerFactory previous = std::move(Factory());
    Factory() = std::move(factory);
    return previous;
}
