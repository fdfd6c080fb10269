#include "OrvanCAD/core/xLambdaProgress.h"

#include "OrvanCAD/core/xCADLog.h"
#include "OrvanCAD/core/xInputMode.h"

#include "support/TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace {

using praxolite::test::AllowModalDialogs;
using praxolite::test::WaitFor;

// A job that reports progress and waits until released or cancelled.
class GatedJob : public xProgress
{
public:
    std::atomic<bool> release{false}, cancelled{false}, started{false};
    int report = -1;
    bool throwAtEnd = false;
    void Run() override
    {
        started = true;
        if (report >= 0)
            Q_EMIT NotifyProgressUpdate(report);
        while (!release && !cancelled)
            QThread::msleep(2);
        if (throwAtEnd)
            throw std::runtime_error("job failed");
    }
    void Cancel() override { cancelled = true; }
};

xProgressBar *OpenDialog()
{
    return qobject_cast<xProgressBar *>(QApplication::activeModalWidget());
}

TEST(xLambdaProgressTest, ReportedValueStaysAndEscapeDoesNothing)
{
    AllowModalDialogs allow;
    auto job = std::make_unique<GatedJob>();
    GatedJob *raw = job.get();
    raw->report = 30;
    int seenValue = -1;
    bool escapeIgnored = false;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(WaitFor([&] { return OpenDialog() && raw->started; }));
        xProgressBar *dialog = OpenDialog();
        ASSERT_TRUE(WaitFor([&] { return dialog->GetProgressBar()->value() == 30; }));
        QTest::keyClick(dialog, Qt::Key_Escape);
        escapeIgnored = dialog->isVisible();
        seenValue = dialog->GetProgressBar()->value();
        EXPECT_EQ(dialog->GetLabel()->text(), "Working");
        raw->release = true;
    });
    EXPECT_FALSE(xProgressBar::RunModal(std::move(job), "Working", false, false));
    EXPECT_EQ(seenValue, 30);
    EXPECT_TRUE(escapeIgnored);
}

TEST(xLambdaProgressTest, CloseRequestCancelsAndBusyDialogIsEndless)
{
    AllowModalDialogs allow;
    auto job = std::make_unique<GatedJob>();
    GatedJob *raw = job.get();
    int maximum = -1;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(WaitFor([&] { return OpenDialog() && raw->started; }));
        maximum = OpenDialog()->GetProgressBar()->maximum();
        OpenDialog()->close();
    });
    EXPECT_TRUE(xProgressBar::RunModal(std::move(job), "Busy", true, true));
    EXPECT_EQ(maximum, 0);
}

TEST(xLambdaProgressTest, ThrowingJobIsAFailureWithItsTextInTheLogAndEmptyFunctionRuns)
{
    AllowModalDialogs allow;
    QTemporaryDir folder;
    *xCADLog::Instance() = std::make_unique<xCADLog>(folder.path());
    auto job = std::make_unique<GatedJob>();
    job->release = true;
    job->throwAtEnd = true;
    EXPECT_TRUE(xProgressBar::RunModal(std::move(job), "Fails", false, true));
    EXPECT_TRUE(xLambdaProgress::RunWithProgress([] { throw 7; }, "Throws a number", nullptr));
    EXPECT_FALSE(xLambdaProgress::RunWithProgress(nullptr, "Nothing", nullptr));
    QFile log((*xCADLog::Instance())->GetPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains("Job \"Fails\" failed: job failed")) << text.toStdString();
    EXPECT_TRUE(text.contains("Job \"Throws a number\" failed: unknown exception")) << text.toStdString();
    xCADLog::Instance()->reset();

    // The input mode's callbacks hear the dialog's start and end.
    *xInputMode::Instance() = std::make_unique<xInputMode>();
    std::vector<int> events;
    xInputMode::Get()->AddCallback(
        &events, std::function<void(TProgressBarEvent)>([&](TProgressBarEvent e) { events.push_back(e); }));
    bool ran = false;
    EXPECT_FALSE(xLambdaProgress::RunWithProgress([&] { ran = true; }, "Run", nullptr));
    EXPECT_TRUE(ran);
    EXPECT_EQ(events, (std::vector<int>{0, 1}));
    xInputMode::Instance()->reset();
}

} // namespace
