#include "OrvanCAD/core/CUDAStatus.h"
#include "OrvanCAD/core/xCADEnvironmentObjects.h"
#include "OrvanCAD/core/xCADLog.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <thread>

namespace {

QStringList ReadLines(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

TEST(xCADLogTest, ThreadsWriteWholeLines)
{
    QTemporaryDir folder;
    xCADLog log(folder.path());
    const QString payload(200, QLatin1Char('x'));
    auto writer = [&](char tag) {
        for (int i = 0; i < 1000; ++i)
            log.Write(QStringLiteral("%1::%2::%3").arg(QLatin1Char(tag)).arg(i).arg(payload), i % 2 == 0);
    };
    std::thread a(writer, 'A'), b(writer, 'B');
    a.join();
    b.join();
    const QStringList lines = ReadLines(log.GetPath());
    ASSERT_EQ(lines.size(), 2000);
    const QRegularExpression whole(
        QStringLiteral("^(\\[\\d{4}\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\] )?[AB]::\\d+::x{200}$"));
    for (const QString &line : lines)
        ASSERT_TRUE(whole.match(line).hasMatch()) << line.toStdString();
}

TEST(xCADLogTest, BareTextEmptyTextAndFreshStart)
{
    QTemporaryDir folder;
    {
        xCADLog first(folder.path());
        first.Write(QStringLiteral("first run"), false);
    }
    xCADLog log(folder.path());
    EXPECT_TRUE(log.GetPath().endsWith(QStringLiteral("/logCAD.txt")));
    EXPECT_TRUE(ReadLines(log.GetPath()).isEmpty());
    log.Write(QString(), true);
    log.Write(QStringLiteral("Key::Value"), false);
    EXPECT_EQ(ReadLines(log.GetPath()), QStringList{QStringLiteral("Key::Value")});
}

TEST(xCADLogTest, CudaCheckFailsWithoutDeviceAndLogsOneLine)
{
    int count = 12345;
    const int error = CUDA::QueryDeviceCount(count);
    EXPECT_NE(error, 0); // no usable device here: runtime error (35 without a driver) or not compiled
    if (error == 35) {
        EXPECT_EQ(count, 12345); // left untouched: only the error code can be trusted
    }

    QTemporaryDir folder;
    *xCADLog::Instance() = std::make_unique<xCADLog>(folder.path());
    EXPECT_FALSE(CUDA::IsValid());
    *CUDA::Instance() = std::make_unique<CUDA::Status>();
    EXPECT_FALSE(CUDA::IsValid());
    const QStringList lines = ReadLines((*xCADLog::Instance())->GetPath());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("CUDA::Validate::")));
    CUDA::Instance()->reset();
    EXPECT_FALSE(static_cast<bool>(CUDA::LogCallback()));
    xCADLog::Instance()->reset();
}

struct CountingEvent : QEvent {
    explicit CountingEvent(int *counter) : QEvent(static_cast<QEvent::Type>(2000)), counter(counter) {}
    ~CountingEvent() override { ++*counter; }
    int *counter;
};

TEST(CallbackDispatcherTest, WorkerPostsRunInOrderOnTheGuiThread)
{
    using xQt::detail::callback_dispatcher_internal;
    callback_dispatcher_internal::Create();
    QPointer<callback_dispatcher_internal> first = callback_dispatcher_internal::Get();
    callback_dispatcher_internal::Create(); // a second set-up replaces the first dispatcher
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(callback_dispatcher_internal::Get(), nullptr);
    EXPECT_STREQ(callback_dispatcher_internal::staticMetaObject.className(),
                 "xQt::detail::callback_dispatcher_internal");

    std::vector<int> order;
    QThread *gui = QThread::currentThread();
    bool onGui = true, receivedDispatcher = true;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            xQt::PostCallback([&, i](callback_dispatcher_internal *receiver) {
                order.push_back(i);
                onGui = onGui && QThread::currentThread() == gui;
                receivedDispatcher = receivedDispatcher && receiver == callback_dispatcher_internal::Get();
            });
    });
    worker.join();
    EXPECT_TRUE(order.empty());
    ASSERT_TRUE(praxolite::test::WaitFor([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(onGui);
    EXPECT_TRUE(receivedDispatcher);

    // A foreign event of type 2000 runs nothing; queued callbacks die with the dispatcher.
    int destroyed = 0;
    QCoreApplication::postEvent(callback_dispatcher_internal::Get(), new CountingEvent(&destroyed));
    QCoreApplication::processEvents();
    EXPECT_EQ(destroyed, 1);
    bool ran = false;
    EXPECT_TRUE(xQt::PostToGuiThread([&] { ran = true; }));
    callback_dispatcher_internal::Destroy();
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
    EXPECT_EQ(callback_dispatcher_internal::Get(), nullptr);
    EXPECT_FALSE(xQt::PostToGuiThread([] {}));
}

TEST(CallbackDispatcherTest, TeardownWhileThreadsPostIsSafe)
{
    using xQt::detail::callback_dispatcher_internal;
    std::atomic<bool> stop{false};
    std::atomic<int> accepted{0}, ran{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t)
        posters.emplace_back([&] {
            while (!stop)
                if (xQt::PostToGuiThread([&] { ++ran; }))
                    ++accepted;
        });
    for (int round = 0; round < 20; ++round) {
        callback_dispatcher_internal::Create();
        const int before = accepted;
        praxolite::test::WaitFor([&] { return accepted > before; });
        QCoreApplication::processEvents();
        callback_dispatcher_internal::Destroy();
    }
    stop = true;
    for (std::thread &poster : posters)
        poster.join();
    const int runs = ran;
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, runs); // nothing queued for a deleted dispatcher runs later
    EXPECT_GT(accepted, 0);
    EXPECT_FALSE(xQt::PostToGuiThread([] {}));
}

} // namespace
