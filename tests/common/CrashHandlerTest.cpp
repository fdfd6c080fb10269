#include "common/CrashHandler.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>

namespace {

QString ReadText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

volatile uintptr_t g_unmappedAddress = 8; // opaque to the optimiser

__attribute__((noinline)) void WriteThroughNull()
{
    *reinterpret_cast<volatile int *>(g_unmappedAddress) = 1;
}

[[noreturn]] void CrashWithTextFilter(const QString &folder)
{
    SetCrashFolder(folder);
    InstallTopLevelExceptionFilter();
    WriteThroughNull();
    std::_Exit(0);
}

[[noreturn]] void CrashWithDumpHandler(const QString &folder, int signal)
{
    SetCrashFolder(folder);
    CrashHandler::Instance().Install(folder);
    std::raise(signal);
    std::_Exit(0);
}

__attribute__((noinline)) void Throw()
{
    throw std::runtime_error("escaped");
}
void ThrowOutOfNoexcept() noexcept
{
    Throw();
}

[[noreturn]] void TerminateWithTextFilter(const QString &folder)
{
    SetCrashFolder(folder);
    InstallTopLevelExceptionFilter();
    ThrowOutOfNoexcept();
    std::_Exit(0);
}

TEST(CrashText, FormatIsExact)
{
    std::vector<dbg::StackFrame> frames(2);
    frames[0].address = 0x4a3f;
    frames[0].module = "libpraxolite_common.so";
    frames[0].name = "CXml::SetData";
    frames[1].address = 0x1234567890;
    frames[1].file = "main.cpp";
    frames[1].line = 42;
    frames[1].module = "Praxolite";
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9));
    const QString rule = QString(57, QLatin1Char('-'));
    const QString expected = rule + "\nCrash exception code:0xc0000005 " + when.toString(Qt::TextDate) + "\n" +
                             "0x      4a3f :0 libpraxolite_common.so CXml::SetData\n" +
                             "0x1234567890 main.cpp:42 Praxolite \n" + rule + "\n\n\n";
    EXPECT_EQ(BuildCrashText(kCrashAccessViolation, when, frames), expected);
    EXPECT_TRUE(BuildCrashText(0x5, when, {}).contains(QStringLiteral("code:0x       5 ")));
}

TEST(CrashText, GoesToAFixedFileName)
{
    SetCrashFolder(QStringLiteral("/some/folder/"));
    EXPECT_EQ(CrashTextPath(), QStringLiteral("/some/folder/logCrash.txt"));
    SetCrashFolder(QString());
    EXPECT_TRUE(CrashTextPath().endsWith(QStringLiteral("/logCrash.txt")));
    EXPECT_FALSE(CrashTextPath().contains(QLatin1Char('*')));
}

TEST(CrashText, StackTraceDropsItsOwnFrame)
{
    const std::vector<dbg::StackFrame> frames = dbg::stack_trace();
    ASSERT_FALSE(frames.empty());
    for (const dbg::StackFrame &frame : frames) {
        EXPECT_NE(frame.name, "dbg::stack_trace(void const*)");
        EXPECT_FALSE(frame.module.empty());
        EXPECT_EQ(frame.module.find('/'), std::string::npos);
    }
}

TEST(CrashHandlingDeathTest, TextFilterWritesTheReport)
{
    QTemporaryDir dir;
    EXPECT_EXIT(CrashWithTextFilter(dir.path()), testing::KilledBySignal(SIGSEGV), "");
    const QString text = ReadText(dir.filePath(QStringLiteral("logCrash.txt")));
    EXPECT_TRUE(text.startsWith(QString(57, QLatin1Char('-')) + "\nCrash exception code:0xc0000005 "))
        << text.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\n0x[ 0-9a-f]{10,} :0 \\S+")).match(text).hasMatch())
        << text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("logCrash.dmp")))); // no dump before installing
}

TEST(CrashHandlingDeathTest, UncaughtExceptionIsReported)
{
    QTemporaryDir dir;
    EXPECT_EXIT(TerminateWithTextFilter(dir.path()), testing::KilledBySignal(SIGABRT), "");
    const QString text = ReadText(dir.filePath(QStringLiteral("logCrash.txt")));
    EXPECT_TRUE(text.contains(QStringLiteral("Crash exception code:0xe06d7363 "))) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Crash exception code")), 1); // the abort that follows is not reported again
}

TEST(CrashHandlingDeathTest, OnlyTheNewestDumpIsKept)
{
    QTemporaryDir dir;
    EXPECT_EXIT(CrashWithDumpHandler(dir.path(), SIGSEGV), testing::KilledBySignal(SIGSEGV), "");
    EXPECT_EXIT(CrashWithDumpHandler(dir.path(), SIGFPE), testing::KilledBySignal(SIGFPE), "");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("logCrash.dmp")});
    const QString dump = ReadText(dir.filePath(QStringLiteral("logCrash.dmp")));
    EXPECT_TRUE(dump.contains(QStringLiteral("signal: %1\n").arg(SIGFPE))) << dump.left(200).toStdString();
    EXPECT_TRUE(dump.contains(QStringLiteral("frames:\n")));
    EXPECT_TRUE(dump.contains(QStringLiteral("maps:\n")));
}

TEST(CrashDump, WrittenCallbackReplacesTheOldDump)
{
    QTemporaryDir dir;
    for (const char *name : {"logCrash.dmp", "new-id.dmp"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(name);
    }
    EXPECT_TRUE(OnCrashDumpWritten(QFile::encodeName(dir.path()).constData(), "new-id", nullptr, false));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("logCrash.dmp")});
    EXPECT_EQ(ReadText(dir.filePath(QStringLiteral("logCrash.dmp"))), QStringLiteral("new-id.dmp"));
}

} // namespace
