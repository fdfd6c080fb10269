#include "browser/import/FolderImport.h"

#include "browser/import/ChangeFiles.h"
#include "browser/import/DicomImporter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
namespace folder_import_detail {

// Deeper trees than this are not walked (a guard against pathological input).
constexpr int kMaximumDepth = 64;
constexpr int kReadAheadStep = 128; // files whose headers are read together

QFileInfoList FilesOf(const QString &folder)
{
    return QDir(folder).entryInfoList(QDir::Files, QDir::Name);
}

QFileInfoList SubfoldersOf(const QString &folder)
{
    return QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

bool CopyWithOwnerRights(const QString &source, const QString &destination, bool replace)
{
    if (QFileInfo::exists(destination)) {
        if (!replace)
            return false;
        QFile::setPermissions(destination, QFile::permissions(destination) | QFile::WriteOwner | QFile::WriteUser);
        QFile::remove(destination);
    }
    if (!QFile::copy(source, destination))
        return false;
    QFile::setPermissions(destination, QFile::permissions(destination) | QFile::ReadOwner | QFile::WriteOwner |
                                           QFile::ReadUser | QFile::WriteUser);
    return true;
}

int CountFiles(const QString &folder, int depth)
{
    if (depth > kMaximumDepth)
        return 0;
    int count = FilesOf(folder).size();
    for (const QFileInfo &sub : SubfoldersOf(folder))
        if (!sub.isSymLink())
            count += CountFiles(sub.absoluteFilePath(), depth + 1);
    return count;
}

} // namespace folder_import_detail
} // namespace

using namespace folder_import_detail;

int CountFilesBelow(const QString &folder)
{
    return CountFiles(folder, 0);
}

const QStringList &TFolderImport::projectSuffixes()
{
    static const QStringList suffixes = {
        QStringLiteral("pxpr"),   QStringLiteral("pxbd"),    QStringLiteral("bspr"), QStringLiteral("bsbd"),
        QStringLiteral("tspr"),   QStringLiteral("tsbd"),    QStringLiteral("cspr"), QStringLiteral("csbd"),
        QStringLiteral("stpr"),   QStringLiteral("stbd"),    QStringLiteral("mpr"),  QStringLiteral("mbd"),
        QStringLiteral("prinfo"), QStringLiteral("stlinfo"), QStringLiteral("pr"),   QStringLiteral("mobile")};
    return suffixes;
}

TFolderImport::TFolderImport(TDicomImporter &importer, Hooks hooks) : m_importer(importer), m_hooks(std::move(hooks))
{}

void TFolderImport::importFolderFiles(const QString &folder, double &filesDone, double filesTotal, int &projects,
                                      bool axialOnly)
{
    m_importer.lastImportFolder.clear();
    m_foldersSeen.clear();
    m_newRows = 0;
    TDicomImporter::ImportBatch batch(m_importer);
    importTree(QDir(folder).absolutePath(), filesDone, filesTotal, projects, axialOnly, 0);
    filesDone = m_newRows;
}

void TFolderImport::importTree(const QString &folder, double &filesDone, double filesTotal, int &projects,
                               bool axialOnly, int depth)
{
    if (depth > kMaximumDepth)
        return;
    int folderIndex = m_foldersSeen.indexOf(folder);
    if (folderIndex < 0) {
        folderIndex = m_foldersSeen.size();
        m_foldersSeen << folder;
    }
    QStringList files;
    const QFileInfoList entries = FilesOf(folder);
    for (int i = 0; i < entries.size(); ++i) {
        // The headers of the next files are read together, on several threads; in steps, so
        // that the progress moves on a large folder.
        if (i % kReadAheadStep == 0) {
            QStringList candidates;
            for (int j = i; j < entries.size() && j < i + kReadAheadStep; ++j)
                if (isCandidate(entries[j]))
                    candidates << entries[j].absoluteFilePath();
            m_importer.readAhead(candidates, axialOnly);
        }
        const QFileInfo &entry = entries[i];
        const QString path = entry.absoluteFilePath();
        if (entry.suffix() == QLatin1String("zip") || path.endsWith(QLatin1String("..")))
            continue;
        files << path;
        if (isCandidate(entry) && m_importer.addDicomFile(path, folderIndex, nullptr, true, axialOnly, QString()))
            ++m_newRows;
        filesDone += 1;
        if (m_hooks.progress && filesTotal > 0)
            m_hooks.progress(filesDone / filesTotal * 100.0);
        if (m_newRows == 0 && m_importer.lastImportFolder.isEmpty())
            m_importer.lastImportFolder = m_importer.databaseFolder + QStringLiteral("/Storage/") +
                                          m_importer.currentStudyId + QStringLiteral("/Projects/");
    }
    // The folder's companion files follow its own slices, before any other folder's.
    finishFolder(files, projects);
    for (const QFileInfo &sub : SubfoldersOf(folder))
        if (!sub.isSymLink())
            importTree(sub.absoluteFilePath(), filesDone, filesTotal, projects, axialOnly, depth + 1);
}

bool TFolderImport::isCandidate(const QFileInfo &entry)
{
    // Projects and change files travel with the folder's slices (finishFolder): they are no
    // DICOM files to refuse; neither are programs.
    return entry.suffix() != QLatin1String("zip") && entry.suffix() != QLatin1String("exe") &&
           !entry.absoluteFilePath().endsWith(QLatin1String("..")) && !projectSuffixes().contains(entry.suffix()) &&
           entry.fileName() != QLatin1String("changesSeries.ini") &&
           entry.fileName() != QLatin1String("changesStudy.ini");
}

QString TFolderImport::projectFolder() const
{
    QString folder = m_importer.lastImportFolder;
    if (folder.contains(QLatin1String("Projects")))
        return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    // The series folder's sibling "Projects".
    while (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return QFileInfo(folder).path() + QStringLiteral("/Projects/");
}

void TFolderImport::finishFolder(const QStringList &files, int &projects)
{
    if (m_importer.lastImportFolder.isEmpty())
        return;
    QString lastBase;
    QStringList skipped;
    QString renameBase; // the project being renamed, and its new name
    QString renameTo;
    bool renaming = false;
    const QString target = projectFolder();
    bool madeTarget = false;

    for (const QString &path : files) {
        const QFileInfo info(path);
        const QString name = info.fileName();
        if (name == QLatin1String("changesSeries.ini") || name == QLatin1String("changesStudy.ini")) {
            QDir().mkpath(m_importer.lastImportFolder);
            CopyWithOwnerRights(path, m_importer.lastImportFolder + QLatin1Char('/') + name, false);
            continue;
        }
        if (!projectSuffixes().contains(info.suffix()))
            continue;
        if (!madeTarget)
            madeTarget = QDir().mkpath(target);
        const QString base = name.left(name.indexOf(QLatin1Char('.')));
        if (renaming && base != renameBase)
            renaming = false;
        if (QFileInfo::exists(target + name) && base != lastBase) {
            const ProjectChoice choice = m_hooks.askExistingProject ? m_hooks.askExistingProject(base) : Skip;
            if (choice == Rename) {
                QString newName =
                    m_hooks.askNewProjectName ? m_hooks.askNewProjectName(QStringLiteral("new_") + base) : QString();
                // A typed name is a file name, never a path.
                if (newName.contains(QLatin1Char('/')) || newName.contains(QLatin1Char('\\')) ||
                    newName == QLatin1String(".") || newName == QLatin1String(".."))
                    newName.clear();
                renaming = true;
                renameBase = base;
                renameTo = newName;
            } else if (choice == Skip) {
                lastBase = base;
                skipped << base;
                continue;
            } else {
                renaming = false;
            }
        }
        bool copied = false;
        if (renaming && base == renameBase) {
            if (renameTo.isEmpty()) {
                lastBase = base;
                continue;
            }
            QString newFileName = name;
            newFileName.replace(newFileName.lastIndexOf(base), base.size(), renameTo);
            copied = CopyWithOwnerRights(path, target + newFileName, true);
        } else if (!skipped.contains(base)) {
            copied = CopyWithOwnerRights(path, target + name, true);
        }
        if (copied && info.suffix() == QLatin1String("pr"))
            ++projects;
        lastBase = base;
    }

    if (m_newRows > 0 && m_importer.database)
        ApplyChangeFiles(
            *m_importer.database,
            SeriesStorageFolder(m_importer.databaseFolder, m_importer.lastImportStudyId, m_importer.lastImportSeriesId),
            m_importer.lastImportStudyId, m_importer.lastImportSeriesId);
}
