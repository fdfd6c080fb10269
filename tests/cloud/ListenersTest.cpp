#include "CloudTestFiles.h"
#include "LoopbackHttpsServer.h"
#include "cloud/ClientDelegate.h"
#include "cloud/HttpRequest.h"
#include "cloud/QOrvanRUZDelegate.h"
#include "cloud/ReplyRules.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Records what it is told, in order (callbacks come from the client's threads).
struct Recorder : ruz::ClientDelegate {
    std::mutex mutex;
    std::vector<std::string> calls;
    ruz::MultiDelegate *unregisterFrom = nullptr; // removes itself at its first event

    void note(const std::string &call)
    {
        std::lock_guard<std::mutex> lock(mutex);
        calls.push_back(call);
    }
    void onGetProjectFileEvent(const ruz::ClientProjectFileEvent &event) override
    {
        note("file " + std::to_string(event.status) + " " + event.fileName);
    }
    void onEvent(const ruz::ClientEvent &event) override
    {
        note(event.finished ? "final " + std::to_string(event.status) : "progress");
        if (unregisterFrom) {
            unregisterFrom->RemoveDelegate(this); // from inside its own callback
            unregisterFrom = nullptr;
        }
    }
};

TEST(MultiDelegate, EachListenerOnceAndRemovalFromInsideACallback)
{
    ruz::MultiDelegate fanOut;
    Recorder twice, leaving, never;
    fanOut.AddDelegate(&twice);
    fanOut.AddDelegate(&twice);
    fanOut.AddDelegate(&leaving);
    fanOut.RemoveDelegate(&never); // not registered: nothing changes
    leaving.unregisterFrom = &fanOut;
    ruz::ClientEvent event;
    fanOut.onEvent(event);
    fanOut.onEvent(event);
    EXPECT_EQ(twice.calls.size(), 2u);
    EXPECT_EQ(leaving.calls.size(), 1u);
    EXPECT_TRUE(never.calls.empty());
}

class ListenersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ruz::HttpRequest::SetCertificateAuthorityFile(server.caFile());
        server.server().Post("/api/user/login", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(R"({"success":true,"sessionid":"s","user":{"name":"n"}})", "application/json");
        });
        server.server().Get("/api/project/file", [this](const httplib::Request &, httplib::Response &res) {
            res.set_content(bytes, "application/octet-stream");
        });
    }
    void TearDown() override { ruz::HttpRequest::SetCertificateAuthorityFile(std::string()); }

    // Runs the GUI thread's events until done() holds (bounded).
    template <typename Done>
    bool spinUntil(Done done)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }

    LoopbackHttpsServer server;
    std::string bytes = cloud_test::patternBytes(8 << 20);
};

TEST_F(ListenersTest, ProgressThenTypedResultThenCompletionThenOnEvent)
{
    ruz::Client client;
    Recorder recorder;
    client.AddDelegate(&recorder);
    std::atomic<bool> finished{false};
    client.SendRequest(client.OpenSession("u", "p", server.baseUrl() + "/api"), [&](const ruz::ClientEvent &) {
        client.SendRequest(client.GetProjectFile("P", "f.stl", server.path("f.stl")),
                           [&](const ruz::ClientEvent &) {
                               recorder.note("completion");
                               finished = true;
                           });
    });
    ASSERT_TRUE(spinUntil([&] { return finished.load(); }));
    client.RemoveDelegate(&recorder);
    std::lock_guard<std::mutex> lock(recorder.mutex);
    const std::vector<std::string> &calls = recorder.calls;
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(calls[0], "final 0"); // the login
    EXPECT_EQ(calls[1], "progress");
    EXPECT_EQ(std::vector<std::string>(calls.end() - 3, calls.end()),
              (std::vector<std::string>{"file 0 f.stl", "completion", "final 0"}));
}

TEST_F(ListenersTest, QtBridgeDeliversOnTheGuiThreadWithOneProgressSignalWaitingPerRequest)
{
    ruz::Client client;
    QOrvanRUZDelegate bridge;
    std::vector<double> fetched;
    int progressSignals = 0, emptyTakes = 0;
    bool offGuiThread = false, done = false, loggedIn = false;
    QObject::connect(&bridge, &QOrvanRUZDelegate::signalOpenSessionEvent, &bridge, [&](ruz::ClientEvent event) {
        offGuiThread |= QThread::currentThread() != qApp->thread();
        loggedIn = event.success;
    });
    QObject::connect(&bridge, &QOrvanRUZDelegate::signalGetProjectFileProgressEvent, &bridge,
                     [&](ruz::ClientProjectFileEvent event) {
                         offGuiThread |= QThread::currentThread() != qApp->thread();
                         ++progressSignals;
                         const ruz::ClientProjectFileEvent newest =
                             bridge.takeDownloadProgressEvent(QString::fromStdString(event.id));
                         if (newest.id.empty())
                             ++emptyTakes;
                         else
                             fetched.push_back(newest.current);
                     });
    QObject::connect(&bridge, &QOrvanRUZDelegate::signalGetProjectFileEvent, &bridge,
                     [&](ruz::ClientProjectFileEvent event) {
                         offGuiThread |= QThread::currentThread() != qApp->thread();
                         done = event.success && event.localPath == server.path("bridge.stl");
                     });
    client.AddDelegate(&bridge);
    client.SendRequest(client.OpenSession("u", "p", server.baseUrl() + "/api"), nullptr);
    ASSERT_TRUE(spinUntil([&] { return loggedIn; }));
    client.SendRequest(client.GetProjectFile("P", "f", server.path("bridge.stl")), nullptr);
    ASSERT_TRUE(spinUntil([&] { return done; }));
    client.RemoveDelegate(&bridge);
    QCoreApplication::processEvents();

    EXPECT_FALSE(offGuiThread);
    EXPECT_EQ(emptyTakes, 0); // every signal finds its event: one waits per request at most
    ASSERT_FALSE(fetched.empty());
    EXPECT_EQ(static_cast<int>(fetched.size()), progressSignals);
    EXPECT_TRUE(std::is_sorted(fetched.begin(), fetched.end()));
    EXPECT_LE(fetched.back(), static_cast<double>(bytes.size()));
}

} // namespace
