#include "browser/setup/FirstRunSetup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(FirstRunSetup, CopiesTheDefaultsTreeIntoAFreshUserFolder)
{
    QTemporaryDir defaults, home;
    WriteFile(defaults.path() + "/options.ini", "[MainSettings]\nLogging=1\n");
    WriteFile(defaults.path() + "/templates/report.rmp", "template");
    QDir(defaults.path()).mkpath("cache/empty");
    const QString user = home.path() + "/PraxoliteUnknown/";

    EXPECT_TRUE(CopyUserDataDefaults(defaults.path(), user).isEmpty());
    EXPECT_EQ(ReadFile(user + "options.ini"), QByteArray("[MainSettings]\nLogging=1\n"));
    EXPECT_EQ(ReadFile(user + "templates/report.rmp"), QByteArray("template"));
    EXPECT_TRUE(QFileInfo(user + "cache/empty").isDir());
    EXPECT_TRUE(QFileInfo(user + "options.ini").isWritable());
}

TEST(FirstRunSetup, LeavesAnExistingUserFolderAlone)
{
    QTemporaryDir defaults, home;
    WriteFile(defaults.path() + "/options.ini", "defaults");
    WriteFile(defaults.path() + "/extra.txt", "new");
    const QString user = home.path() + "/u/";
    WriteFile(user + "options.ini", "mine");

    EXPECT_TRUE(CopyUserDataDefaults(defaults.path(), user).isEmpty());
    EXPECT_EQ(ReadFile(user + "options.ini"), QByteArray("mine"));
    EXPECT_FALSE(QFile::exists(user + "extra.txt"));
}

TEST(FirstRunSetup, ReportsAUserFolderThatCannotBeMade)
{
    QTemporaryDir defaults, home;
    WriteFile(defaults.path() + "/options.ini", "defaults");
    WriteFile(home.path() + "/blocked", "a file where the folder must go");
    const QString user = home.path() + "/blocked/u/";

    EXPECT_EQ(CopyUserDataDefaults(defaults.path(), user), QStringList{user});
}

// An old database inside the user folder: "Storage" with one study file and the lists.
void WriteOldDatabase(const QString &folder)
{
    WriteFile(folder + "Storage/S1/SER1/img1.dcm", "pixels");
    WriteFile(folder + "xmlStudiesList.xml", "studies");
    WriteFile(folder + "xmlSeriesList.xml", "series");
    WriteFile(folder + "xmlImagesList.xml", "images");
}

TEST(FirstRunSetup, MovesAnOldDatabaseBesideTheUserFolder)
{
    QTemporaryDir home;
    const QString user = home.path() + "/u/";
    const QString target = user + "../Praxolite50-DB/";
    WriteOldDatabase(user);
    WriteFile(user + "options.ini", "mine");

    const TDatabaseMove move = MoveOldStudyDatabase(user, target);
    EXPECT_EQ(move.result, TDatabaseMove::Moved) << move.message.toStdString();
    EXPECT_EQ(ReadFile(target + "Storage/S1/SER1/img1.dcm"), QByteArray("pixels"));
    EXPECT_EQ(ReadFile(target + "xmlStudiesList.xml"), QByteArray("studies"));
    EXPECT_EQ(ReadFile(target + "xmlImagesList.xml"), QByteArray("images"));
    EXPECT_FALSE(QFileInfo::exists(user + "Storage"));
    EXPECT_FALSE(QFileInfo::exists(user + "xmlSeriesList.xml"));
    EXPECT_EQ(ReadFile(user + "options.ini"), QByteArray("mine"));

    // Moved once: the next start finds nothing to move.
    EXPECT_EQ(MoveOldStudyDatabase(user, target).result, TDatabaseMove::NothingToMove);
}

TEST(FirstRunSetup, NeverMovesOntoAnExistingDatabaseNorLosesEither)
{
    QTemporaryDir home;
    const QString user = home.path() + "/u/";
    const QString target = home.path() + "/Praxolite50-DB/";
    WriteOldDatabase(user);
    WriteFile(target + "xmlStudiesList.xml", "studies added since");
    WriteFile(target + "Storage/S9/SER9/img.dcm", "newer study");

    const TDatabaseMove move = MoveOldStudyDatabase(user, target);
    EXPECT_EQ(move.result, TDatabaseMove::Failed);
    EXPECT_TRUE(move.message.contains(QDir::toNativeSeparators(user)))
        << "the user is told where the old database stays";
    EXPECT_EQ(ReadFile(user + "Storage/S1/SER1/img1.dcm"), QByteArray("pixels"));
    EXPECT_EQ(ReadFile(user + "xmlStudiesList.xml"), QByteArray("studies"));
    EXPECT_EQ(ReadFile(target + "xmlStudiesList.xml"), QByteArray("studies added since"));
    EXPECT_EQ(ReadFile(target + "Storage/S9/SER9/img.dcm"), QByteArray("newer study"));
    EXPECT_FALSE(QFileInfo::exists(target + "Storage/S1"));
}

TEST(FirstRunSetup, AFailedListCopyLeavesTheOldDatabaseAndNoHalfCopy)
{
    QTemporaryDir home;
    const QString user = home.path() + "/u/";
    const QString target = home.path() + "/db/";
    WriteFile(user + "Storage/S1/SER1/img1.dcm", "pixels");
    WriteFile(user + "xmlStudiesList.xml", "studies");
    // A damaged database whose series list is a folder: its copy fails after the first list.
    QDir().mkpath(user + "xmlSeriesList.xml");

    const TDatabaseMove move = MoveOldStudyDatabase(user, target);
    EXPECT_EQ(move.result, TDatabaseMove::Failed);
    EXPECT_EQ(ReadFile(user + "Storage/S1/SER1/img1.dcm"), QByteArray("pixels"));
    EXPECT_EQ(ReadFile(user + "xmlStudiesList.xml"), QByteArray("studies"));
    EXPECT_FALSE(QFileInfo::exists(target + "xmlStudiesList.xml")) << "the copied list is taken back";
    EXPECT_FALSE(QFileInfo::exists(target + "Storage"));
}

} // namespace
