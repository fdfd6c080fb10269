#include "browser/database/FileNameUtilities.h"

#include "QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void Touch(const QString &path, const QByteArray &content = "x")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

TEST(FileNameUtilitiesTest, NamesFromImageFilesAreSafe)
{
    const struct {
        QString input;
        int maximum;
        QString expected;
    } safeCases[] = {
        {QStringLiteral("Dr. Müller/ä"), 40, QStringLiteral("Dr_Mller")},
        {QStringLiteral("1.2.840.10008"), 10, QStringLiteral("_840_10008")},
        {QStringLiteral("../../etc/passwd"), 40, QStringLiteral("____etcpasswd")},
        {QStringLiteral("a\\b:c*?\"<>|\t\nd"), 40, QStringLiteral("abcd")},
        {QStringLiteral("..."), 2, QStringLiteral("__")},
        {QStringLiteral("abc"), -1, QString()},
    };
    for (const auto &c : safeCases)
        EXPECT_EQ(MakeSafeFileName(c.input, c.maximum), c.expected) << c.input.toStdString();

    const struct {
        QString input, expected;
    } shortCases[] = {
        {QStringLiteral("IMG-0001.DCM"), QStringLiteral("IMG_0001.DCM")},
        {QStringLiteral("ABCDE_FGH"), QStringLiteral("ABCDE.FGH")},
        {QStringLiteral("ab.c"), QStringLiteral("ab_c")},
        {QStringLiteral("0123456789012345678901234567890123456789"),
         QStringLiteral("89012345678901234567890123456789")},
        {QStringLiteral("../x/y.dcm"), QStringLiteral("___x_y.dcm")},
    };
    for (const auto &c : shortCases)
        EXPECT_EQ(MakeShortFileName(c.input), c.expected) << c.input.toStdString();

    EXPECT_EQ(MakeSeriesKey(QString(), QStringLiteral("Head CT"), QStringLiteral("1.2.3")),
              QStringLiteral("_HeadCT_1_2_3"));
    EXPECT_EQ(MakeSeriesKey(QStringLiteral("CTX"), QStringLiteral("0123456789AB"), QStringLiteral("1")),
              QStringLiteral("CTX_23456789AB_1"));

    const QString first = QString(45, QLatin1Char('a'));
    const QString second = QStringLiteral("bcdefghijklm");
    const QString folder = MakeFolderName(first, second);
    EXPECT_EQ(folder.size(), 50);
    EXPECT_EQ(folder, QString(40, QLatin1Char('a')) + QStringLiteral("_defghijkl"));
}

TEST(FileNameUtilitiesTest, CopyFolderReplacesTheDestination)
{
    QTemporaryDir dir;
    const QString source = dir.path() + QStringLiteral("/src");
    const QString destination = dir.path() + QStringLiteral("/dst");
    Touch(source + QStringLiteral("/top.txt"), "top");
    Touch(source + QStringLiteral("/sub/inner.txt"), "inner");
    Touch(destination + QStringLiteral("/stale.txt"));

    ASSERT_TRUE(CopyFolder(source, destination));
    EXPECT_FALSE(QFileInfo::exists(destination + QStringLiteral("/stale.txt")));
    QFile inner(destination + QStringLiteral("/sub/inner.txt"));
    ASSERT_TRUE(inner.open(QIODevice::ReadOnly));
    EXPECT_EQ(inner.readAll(), QByteArray("inner"));

    // Excluding the source folder itself keeps only the files of its sub-folders.
    const QString partial = dir.path() + QStringLiteral("/partial");
    ASSERT_TRUE(CopyFolderExcept(source, partial, source));
    EXPECT_FALSE(QFileInfo::exists(partial + QStringLiteral("/top.txt")));
    EXPECT_TRUE(QFileInfo::exists(partial + QStringLiteral("/sub/inner.txt")));

    EXPECT_FALSE(CopyFolder(source, QStringLiteral("/proc/praxolite-cannot-create")));
}

TEST(FileNameUtilitiesTest, RemoveFileCheckedDeletesTheTreeButNotLinkedTargets)
{
    QTemporaryDir dir;
    const QString tree = dir.path() + QStringLiteral("/study");
    const QString outside = dir.path() + QStringLiteral("/outside");
    Touch(tree + QStringLiteral("/series/readonly.dcm"));
    QFile::setPermissions(tree + QStringLiteral("/series/readonly.dcm"), QFile::ReadOwner);
    Touch(tree + QStringLiteral("/series/.hidden"));
    Touch(outside + QStringLiteral("/precious.txt"));
    ASSERT_TRUE(QFile::link(outside, tree + QStringLiteral("/link")));

    EXPECT_EQ(RemoveFileChecked(tree, QString()), QString());
    EXPECT_FALSE(QFileInfo::exists(tree));
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/precious.txt")));

    // A missing folder and a plain file are no error and remove nothing.
    EXPECT_EQ(RemoveFileChecked(tree, QString()), QString());
    EXPECT_EQ(RemoveFileChecked(outside + QStringLiteral("/precious.txt"), QString()), QString());
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/precious.txt")));
}

} // namespace
