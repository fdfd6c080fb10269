#include "OrvanView/project/TPreemptiveProjectSaver.h"

#include "OrvanView/TLayoutManager.h"
#include "OrvanView/collections/TObject3DCollection.h"
#include "OrvanView/volume/TRawData.h"
#include "common/CXml.h"
#include "common/MessageDialogs.h"
#include "common/SimpleLogger.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <memory>
#include <vector>

namespace {
namespace saver_detail {

QString SaverText(const char *text)
{
    return QCoreApplication::translate("TPreemptiveProjectSaver", text);
}

void SetDateKeys(CXml &document)
{
    const QDateTime now = QDateTime::currentDateTime();
    document.SetInt("PROJECT_MODIFIED_YEAR", now.date().year());
    document.SetInt("PROJECT_MODIFIED_MONTH", now.date().month());
    document.SetInt("PROJECT_MODIFIED_DAY", now.date().day());
    document.SetInt("PROJECT_MODIFIED_HOUR", now.time().hour());
    document.SetInt("PROJECT_MODIFIED_MINUTES", now.time().minute());
    document.SetInt("PROJECT_MODIFIED_SECONDS", now.time().second());
}

// One file of the set, written whole to its save file; committed only with the others.
struct PendingFile {
    explicit PendingFile(const QString &path) : file(path) {}
    QSaveFile file;
    bool written = false;
};

bool WriteDocument(PendingFile &pending, const CXml &document)
{
    pending.written = pending.file.open(QIODevice::WriteOnly) && document.WriteTo(pending.file);
    return pending.written;
}

bool WriteVoxels(PendingFile &pending, const TRawData *volume)
{
    if (!volume || !volume->voxels() || !pending.file.open(QIODevice::WriteOnly))
        return false;
    const char *bytes = reinterpret_cast<const char *>(volume->voxels());
    const qint64 total = qint64(volume->voxelCount()) * 2;
    qint64 done = 0;
    while (done < total) {
        const qint64 wrote = pending.file.write(bytes + done, total - done);
        if (wrote <= 0)
            return false;
        done += wrote;
    }
    pending.written = true;
    return true;
}

} // namespace saver_detail
} // namespace

using namespace saver_detail;

QString TPreemptiveProjectSaver::RecoveryName(const QString &projectName)
{
    QString name = projectName.trimmed();
    for (QChar &c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 32)
            c = QLatin1Char('_');
    // A name made of dots only would name the Recovery folder itself or its parent.
    bool dotsOnly = true;
    for (const QChar c : name)
        dotsOnly = dotsOnly && c == QLatin1Char('.');
    if (name.isEmpty() || dotsOnly)
        return QStringLiteral("unsaved_project");
    return name;
}

TPreemptiveProjectSaver::TPreemptiveProjectSaver(const QString &baseFolder, const QString &projectName,
                                                 TProjectSaverSources sources, QObject *parent)
    : QObject(parent), m_sources(std::move(sources))
{
    m_name = RecoveryName(projectName);
    m_baseFolder = baseFolder;
    m_folder = QStringLiteral("%1/%2/%3/").arg(baseFolder, QStringLiteral("Recovery"), m_name);
    m_ready = createFolders();
    m_prPath = QStringLiteral("%1/%2.pr").arg(m_folder, m_name);
    m_prinfoPath = QStringLiteral("%1/%2.prinfo").arg(m_folder, m_name);
    m_stlinfoPath = QStringLiteral("%1/%2.stlinfo").arg(m_folder, m_name);
    m_mobilePath = QStringLiteral("%1/%2.mobile").arg(m_folder, m_name);
    if (m_ready)
        writeSet(true, true);
    else
        ShowWarning(SaverText("Warning"), SaverText("Could not initialize project auto save."));
}

TPreemptiveProjectSaver::~TPreemptiveProjectSaver()
{
    // Only a folder that this saver named, inside "<base>/Recovery": never the base itself.
    const QDir recovery(m_baseFolder + QStringLiteral("/Recovery"));
    const QString own = QDir::cleanPath(recovery.absoluteFilePath(m_name));
    if (QFileInfo(own).absolutePath() == QDir::cleanPath(recovery.absolutePath()) && QFileInfo(own).isDir())
        QDir(own).removeRecursively();
}

bool TPreemptiveProjectSaver::ensureFolder(const QString &folder)
{
    if (QDir(folder).exists() || QDir().mkpath(folder))
        return true;
    ShowQuestionDialog(SaverText("Could not create dir: %1").arg(QDir(folder).absolutePath()), SaverText("Warning"));
    return false;
}

bool TPreemptiveProjectSaver::createFolders()
{
    const QString recovery = m_baseFolder + QStringLiteral("/Recovery");
    return ensureFolder(recovery) && ensureFolder(recovery + QLatin1Char('/') + m_name);
}

void TPreemptiveProjectSaver::save(int)
{
    if (m_ready)
        writeSet(true, true);
}

bool TPreemptiveProjectSaver::saveProjectInfo()
{
    return writeSet(true, false);
}

bool TPreemptiveProjectSaver::saveObjectInfo()
{
    return writeSet(false, true);
}

bool TPreemptiveProjectSaver::writeSet(bool projectInfo, bool objectInfo)
{
    // Every file is written whole first; the set replaces the old one only when all are.
    std::vector<std::unique_ptr<PendingFile>> pending;
    bool written = true;
    if (projectInfo) {
        CXml pr;
        if (m_sources.volume)
            m_sources.volume->SaveProjectKeys(pr, QString());
        SetDateKeys(pr);
        if (m_sources.layouts)
            m_sources.layouts->SaveLayouts(pr, QStringLiteral("BOOKMARKS::"));
        for (const QString &templateName : m_sources.templateNames) {
            const QString path = m_sources.templateFolder + templateName + QStringLiteral(".3dv");
            if (!QFileInfo::exists(path) || pr.SetFileData(templateName, path) != 0)
                ShowExceptionMessage(SaverText("Error writing template:") + path);
        }
        pending.push_back(std::make_unique<PendingFile>(m_prinfoPath));
        written = WriteVoxels(*pending.back(), m_sources.volume);
        pending.push_back(std::make_unique<PendingFile>(m_prPath));
        written = written && WriteDocument(*pending.back(), pr);
    }
    if (objectInfo && written) {
        LogLine(QStringLiteral("START saveObjectInfo"));
        CXml stl;
        if (m_sources.items3D)
            m_sources.items3D->SaveToXml(stl, QStringLiteral("COLLECTION_3D::"));
        CXml mobile;
        if (m_sources.volume)
            m_sources.volume->SaveProjectKeys(mobile, QString());
        if (m_sources.items3D)
            m_sources.items3D->SaveImplantSummary(mobile, QStringLiteral("COLLECTION_3D::"));
        // The ".pr" of this write (when there is one) stays the last to be replaced.
        auto stlFile = std::make_unique<PendingFile>(m_stlinfoPath);
        auto mobileFile = std::make_unique<PendingFile>(m_mobilePath);
        written = WriteDocument(*stlFile, stl) && WriteDocument(*mobileFile, mobile);
        pending.insert(pending.begin(), std::move(mobileFile));
        pending.insert(pending.begin(), std::move(stlFile));
        LogLine(QStringLiteral("END saveObjectInfo "));
    }
    if (written)
        for (auto &file : pending)
            if (!file->file.commit()) {
                written = false;
                break;
            }
    if (!written) {
        for (auto &file : pending)
            file->file.cancelWriting();
        LogLine(QStringLiteral("Recovery copy not written: ") + m_folder);
    }
    return written;
}
