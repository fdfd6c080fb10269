#include "common/SimpleLogger.h"

#include "common/Settings.h"
#include "common/UserDataFolder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

QStringList ReadLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'));
}

// Text of each entry line without its "hh:mm:ss:zzz:: " stamp.
QStringList Entries(const QString &path)
{
    static const QRegularExpression stamp(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d:: "));
    QStringList entries;
    for (const QString &line : ReadLines(path))
        if (stamp.match(line).hasMatch())
            entries << line.mid(15);
    return entries;
}

class SimpleLoggerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = GetUserDataFolder();
        QDir().mkpath(m_folder);
        SetSettingsFolder(m_folder);
        OpenOptionsIni();
    }
    void TearDown() override
    {
        CloseOptionsIni();
        QFile::remove(m_folder + "options.ini");
    }
    QString m_folder;
};

TEST_F(SimpleLoggerTest, StartDeletesTheOldFileAndWritesTheOpeningEntries)
{
    AppendLogLine(m_folder + "logTest.txt", "left over");
    StartApplicationLog("logTest.txt");
    LogLine("hello");
    EXPECT_EQ(Entries(m_folder + "logTest.txt"), (QStringList{"Log Started", "Program START", "hello"}));
    ASSERT_NE(ApplicationLog(), nullptr);
    EXPECT_EQ(ApplicationLog()->path(), m_folder + "logTest.txt");
}

TEST_F(SimpleLoggerTest, DisabledLogHoldsExactlyTwoEntries)
{
    WriteIntSetting("MainSettings", "Logging", 0);
    StartApplicationLog("logOff.txt");
    LogLine("dropped");
    ApplicationLog()->logArray("dropped", nullptr, 0);
    EXPECT_EQ(Entries(m_folder + "logOff.txt"),
              (QStringList{"Log Started", "TSimpleLogger Disabled. Please contact support for help."}));
}

TEST_F(SimpleLoggerTest, ValueAndArrayEntriesUseSixDigits)
{
    StartApplicationLog("logValues.txt");
    const double points[] = {1.0, 2.5, 1.0 / 3.0, -4, 0, 1e-7};
    ApplicationLog()->logValues("pts", points, 2);
    ApplicationLog()->logValues("none", points, 0);
    ApplicationLog()->logArray("arr", points, 3);
    const QStringList lines = ReadLines(m_folder + "logValues.txt");
    const int first = lines.indexOf(QRegularExpression(".*:: pts$"));
    ASSERT_GE(first, 0);
    EXPECT_EQ(lines[first + 1], "[0]:1, 2.5, 0.333333, ");
    EXPECT_EQ(lines[first + 2], "[1]:-4, 0, 1e-07, ");
    EXPECT_EQ(lines[first + 3], "");
    EXPECT_TRUE(lines[first + 4].endsWith(":: none"));
    EXPECT_EQ(lines[first + 5], "");
    EXPECT_TRUE(lines[first + 6].endsWith(":: arr1 2.5 0.333333 "));
}

TEST_F(SimpleLoggerTest, EntriesFromManyThreadsStayWhole)
{
    StartApplicationLog("logThreads.txt");
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 100; ++i)
                LogLine(QStringLiteral("thread %1 entry %2 ").arg(t).arg(i) + QString(200, QLatin1Char('x')));
        });
    for (auto &thread : threads)
        thread.join();
    const QStringList entries = Entries(m_folder + "logThreads.txt");
    ASSERT_EQ(entries.size(), 2 + 800);
    for (int i = 2; i < entries.size(); ++i)
        EXPECT_TRUE(entries[i].endsWith(QString(200, QLatin1Char('x')))) << entries[i].toStdString();
}

} // namespace
