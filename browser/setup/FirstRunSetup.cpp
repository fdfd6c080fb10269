#include "browser/setup/FirstRunSetup.h"

#include "common/ModalDialogRunner.h"
#include "common/UserDataFolder.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

namespace {
namespace first_run_detail {

const char *const kListFiles[] = {"xmlStudiesList.xml", "xmlSeriesList.xml", "xmlImagesList.xml"};

QString Tr(const char *text)
{
    return QCoreApplication::translate("OrvanOpen", text);
}

// Copies a folder tree into a destination that does not exist yet; false at the first
// entry that cannot be copied.
bool CopyTree(const QString &source, const QString &destination)
{
    if (!QDir().mkpath(destination))
        return false;
    const QDir from(source);
    const QDir to(destination);
    QDirIterator it(source, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to.filePath(from.relativeFilePath(path));
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else if (!QFile::copy(path, target)) {
            return false;
        }
    }
    return true;
}

int ShowBox(QMessageBox::Icon icon, const QString &title, const QString &text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok);
    return RunModalDialog(box);
}

} // namespace first_run_detail
} // namespace

using namespace first_run_detail;

QStringList CopyUserDataDefaults(const QString &defaultsFolder, const QString &userDataFolder)
{
    QStringList failures;
    const QDir target(userDataFolder);
    if (QFileInfo::exists(target.filePath(QStringLiteral("options.ini"))))
        return failures;
    if (!QDir().mkpath(userDataFolder)) {
        failures << userDataFolder;
        return failures;
    }
    const QDir source(defaultsFolder);
    QDirIterator it(defaultsFolder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QFileInfo info = it.fileInfo();
        const QString to = target.filePath(source.relativeFilePath(from));
        if (info.isDir()) {
            if (!QDir().mkpath(to))
                failures << to;
        } else if (!QFileInfo::exists(to)) {
            QDir().mkpath(QFileInfo(to).absolutePath());
            if (!QFile::copy(from, to))
                failures << to;
            else
                QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::WriteOwner);
        }
    }
    return failures;
}

bool CopyStudyDatabase(const QString &from, const QString &to, QString *why)
{
    const auto fail = [why](const QString &text) {
        if (why)
            *why = text;
        return false;
    };
    const QDir source(from);
    const QDir target(to);
    if (!QDir().mkpath(to))
        return fail(Tr("The folder %1 cannot be created.").arg(QDir::toNativeSeparators(to)));
    bool occupied = target.exists(QStringLiteral("Storage"));
    for (const char *list : kListFiles)
        occupied = occupied || target.exists(QLatin1String(list));
    if (occupied)
        return fail(Tr("The folder %1 already holds a study database.").arg(QDir::toNativeSeparators(to)));

    QStringList copied;
    const auto undo = [&] {
        QDir(target.filePath(QStringLiteral("Storage"))).removeRecursively(); // only the copy made here
        for (const QString &list : copied)
            QFile::remove(target.filePath(list));
    };
    for (const char *list : kListFiles) {
        const QString path = source.filePath(QLatin1String(list));
        if (!QFileInfo::exists(path))
            continue;
        if (!QFile::copy(path, target.filePath(QLatin1String(list)))) {
            undo();
            return fail(Tr("The database lists cannot be copied to %1.").arg(QDir::toNativeSeparators(to)));
        }
        copied << QLatin1String(list);
    }
    const QString storage = source.filePath(QStringLiteral("Storage"));
    if (QFileInfo(storage).isDir() && !CopyTree(storage, target.filePath(QStringLiteral("Storage")))) {
        undo();
        return fail(Tr("The studies cannot be copied to %1.").arg(QDir::toNativeSeparators(to)));
    }
    return true;
}

TDatabaseMove MoveOldStudyDatabase(const QString &userDataFolder, const QString &newFolder)
{
    TDatabaseMove move;
    const QDir oldDir(userDataFolder);
    const QString oldStorage = oldDir.filePath(QStringLiteral("Storage"));
    if (!QFileInfo(oldStorage).isDir())
        return move;
    move.result = TDatabaseMove::Failed;
    const QString staysText = Tr(" The old database stays in %1.").arg(QDir::toNativeSeparators(userDataFolder));

    const QDir newDir(newFolder);
    QString why;
    bool occupied = newDir.exists(QStringLiteral("Storage"));
    for (const char *list : kListFiles)
        occupied = occupied || newDir.exists(QLatin1String(list));
    if (occupied) {
        move.message =
            Tr("The folder %1 already holds a study database.").arg(QDir::toNativeSeparators(newFolder)) + staysText;
        return move;
    }
    if (!QDir().mkpath(newFolder)) {
        move.message = Tr("The folder %1 cannot be created.").arg(QDir::toNativeSeparators(newFolder)) + staysText;
        return move;
    }
    QStringList copiedLists;
    for (const char *list : kListFiles) {
        const QString from = oldDir.filePath(QLatin1String(list));
        if (!QFileInfo::exists(from))
            continue;
        if (!QFile::copy(from, newDir.filePath(QLatin1String(list)))) {
            for (const QString &copied : copiedLists)
                QFile::remove(newDir.filePath(copied));
            move.message =
                Tr("The database lists cannot be copied to %1.").arg(QDir::toNativeSeparators(newFolder)) + staysText;
            return move;
        }
        copiedLists << QLatin1String(list);
    }
    if (QDir().rename(oldStorage, newDir.filePath(QStringLiteral("Storage")))) {
        for (const QString &list : copiedLists)
            QFile::remove(oldDir.filePath(list)); // each was copied above
        move.result = TDatabaseMove::Moved;
        return move;
    }
    // Another file system: copy the whole database, and keep the old one under a new name.
    for (const QString &copied : copiedLists)
        QFile::remove(newDir.filePath(copied));
    if (!CopyStudyDatabase(userDataFolder, newFolder, &why)) {
        move.message = why + staysText;
        return move;
    }
    QDir().rename(oldStorage, oldStorage + QStringLiteral(".moved"));
    for (const QString &list : copiedLists)
        QFile::rename(oldDir.filePath(list), oldDir.filePath(list) + QStringLiteral(".moved"));
    move.result = TDatabaseMove::Moved;
    return move;
}

QStringList FirstRunSetup()
{
    const QString userData = GetUserDataFolder();
    if (QFileInfo(userData + QStringLiteral("Storage")).isDir()) {
        ShowBox(QMessageBox::Information, Tr("Old database found"),
                Tr("Database found on the old default location.") +
                    Tr("The database will be moved to a new default location.\n") +
                    Tr("You can select custom location by setting new path in Settings."));
        QApplication::setOverrideCursor(Qt::BusyCursor);
        const TDatabaseMove move = MoveOldStudyDatabase(userData, userData + QStringLiteral("../Praxolite50-DB/"));
        QApplication::restoreOverrideCursor();
        if (move.result == TDatabaseMove::Failed)
            ShowBox(QMessageBox::Critical, Tr("Error"), Tr("Error moving files!") + QLatin1Char('\n') + move.message);
    }
    return CopyUserDataDefaults(ResourcesFolder() + QStringLiteral("userdata/"), userData);
}
