#include "browser/FirstRunSetup.h"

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

} // namespace
