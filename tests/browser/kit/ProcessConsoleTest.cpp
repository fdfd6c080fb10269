#include "browser/kit/TShowProgressDlg.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace process_console_test {

TEST(ProcessConsole, ShowsTheWholeOutputLineByLineAndAnnouncesTheEnd)
{
    auto *process = new QProcess;
    TShowProgressDlg console(QStringLiteral("sh"),
                             {QStringLiteral("-c"), QStringLiteral("printf 'one\\ntw'; sleep 0.2; printf 'o\\r\\nthree\\n'; "
                                                                   "printf 'last'; exit 3")},
                             process);
    QSignalSpy finished(&console, &TShowProgressDlg::finishedImport);
    ASSERT_TRUE(console.startProcess(true));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(console.shownText(), QStringLiteral("one\ntwo\nthree\nlast"));
}

TEST(ProcessConsole, AProgramThatCannotStartIsReportedAndNothingFollows)
{
    auto *process = new QProcess;
    TShowProgressDlg console(QStringLiteral("/nonexistent/program"), {}, process);
    QSignalSpy finished(&console, &TShowProgressDlg::finishedImport);
    EXPECT_FALSE(console.startProcess(true));
    EXPECT_EQ(finished.count(), 0);
    delete process;
}

} // namespace process_console_test
