#include "LoopbackHttpsServer.h"
#include "cloud/HttpRequest.h"
#include "cloud/TransferEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Collects what the completion thread reports; waits are bounded, never timed.
struct Reports {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> log;
    int completed = 0;
    int cancelled = 0;

    void add(const std::string &line, bool completion = false, bool wasCancelled = false)
    {
        std::lock_guard<std::mutex> lock(mutex);
        log.push_back(line);
        completed += completion ? 1 : 0;
        cancelled += wasCancelled ? 1 : 0;
        changed.notify_all();
    }
    bool waitFor(int count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, 60s, [&] { return completed >= count; });
    }
};

class TransferEngineTest : public ::testing::Test
{
protected:
    void SetUp() override { ruz::HttpRequest::SetCertificateAuthorityFile(server.caFile()); }
    void TearDown() override { ruz::HttpRequest::SetCertificateAuthorityFile(std::string()); }

    std::unique_ptr<ruz::HttpRequest> get(const std::string &path)
    {
        auto request = std::make_unique<ruz::HttpRequest>(server.baseUrl() + path);
        EXPECT_TRUE(request->Prepare());
        return request;
    }

    LoopbackHttpsServer server;
};

TEST_F(TransferEngineTest, NoMoreThanThreeThrottledTransfersRunAtOnce)
{
    std::atomic<int> active{0}, peak{0};
    server.server().Get("/slow", [&](const httplib::Request &, httplib::Response &res) {
        const int now = ++active;
        int seen = peak.load();
        while (now > seen && !peak.compare_exchange_weak(seen, now)) {
        }
        std::this_thread::sleep_for(50ms);
        --active;
        res.set_content("{\"success\":true}", "application/json");
    });
    Reports reports;
    {
        ruz::TransferEngine engine;
        for (int i = 0; i < 7; ++i)
            engine.Start(get("/slow"), [&](ruz::HttpRequest &request, bool cancelled) {
                reports.add(request.replyOk ? "ok" : "failed", true, cancelled);
            }, nullptr, true);
        // Unthrottled requests pass the queue.
        engine.Start(get("/slow"), [&](ruz::HttpRequest &request, bool) { reports.add(request.replyOk ? "ok" : "failed", true); });
        ASSERT_TRUE(reports.waitFor(8));
        EXPECT_LE(engine.PeakThrottled(), ruz::TransferEngine::ThrottleLimit);
    }
    EXPECT_LE(peak.load(), ruz::TransferEngine::ThrottleLimit + 1);
    EXPECT_EQ(std::count(reports.log.begin(), reports.log.end(), "ok"), 8);
    EXPECT_EQ(reports.cancelled, 0);
}

TEST_F(TransferEngineTest, ProgressComesBeforeTheCompletionThatMayStartMore)
{
    const std::string body(3 << 20, 'x');
    server.server().Get("/big", [&](const httplib::Request &, httplib::Response &res) {
        res.set_content(body, "application/octet-stream");
    });
    server.server().Get("/next", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("{\"next\":1}", "application/json");
    });
    Reports reports;
    ruz::TransferEngine engine;
    auto request = std::make_unique<ruz::HttpRequest>(server.baseUrl() + "/big");
    request->transferMode = ruz::HttpRequest::DownloadToFile;
    ASSERT_TRUE(request->PrepareFileDownload(server.path("big.tmp")));
    double last = 0;
    engine.Start(
        std::move(request),
        [&](ruz::HttpRequest &finished, bool) {
            reports.add("done " + std::to_string(finished.status));
            // Starting from inside a completion must not deadlock.
            engine.Start(get("/next"), [&](ruz::HttpRequest &next, bool) {
                reports.add("next " + next.reply["next"].asString(), true);
            });
        },
        [&](double total, double current) {
            EXPECT_GE(current, last);
            last = current;
            if (total > 0)
                reports.add("progress");
        },
        true);
    ASSERT_TRUE(reports.waitFor(1));
    ASSERT_GE(reports.log.size(), 3u);
    EXPECT_EQ(reports.log.front(), "progress");
    EXPECT_EQ(reports.log[reports.log.size() - 2], "done 200");
    EXPECT_EQ(reports.log.back(), "next 1");
    std::ifstream file(server.path("big.tmp"), std::ios::binary | std::ios::ate);
    EXPECT_EQ(static_cast<std::size_t>(file.tellg()), body.size());
}

// The server reads the upload slowly; the transfer is cancelled once it is under way.
TEST_F(TransferEngineTest, CancelStopsASlowUploadAndWaitingTransfers)
{
    const std::string upload = server.path("slow-upload.bin");
    std::ofstream(upload, std::ios::binary) << std::string(32 << 20, 'u');
    std::atomic<bool> stop{false};
    server.server().Post("/upload", [&](const httplib::Request &, httplib::Response &res,
                                        const httplib::ContentReader &reader) {
        reader([](const httplib::MultipartFormData &) { return true; },
               [&](const char *, std::size_t) {
                   std::this_thread::sleep_for(2ms);
                   return !stop.load();
               });
        res.set_content("{\"success\":true}", "application/json");
    });
    server.server().Get("/quick", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("{}", "application/json");
    });

    Reports reports;
    std::atomic<bool> started{false};
    {
        ruz::TransferEngine engine;
        auto request = std::make_unique<ruz::HttpRequest>(server.baseUrl() + "/upload");
        request->method = ruz::HttpRequest::Post;
        request->transferMode = ruz::HttpRequest::UploadWithFile;
        request->AddFilePart("file", upload);
        ASSERT_TRUE(request->Prepare());
        const auto id = engine.Start(
            std::move(request), [&](ruz::HttpRequest &r, bool cancelled) { reports.add(r.done ? "finished" : "stopped", true, cancelled); },
            [&](double, double current) {
                if (current > 0)
                    started = true;
            },
            true);
        // Three more throttled transfers: one waits for a slot until a quick one ends.
        std::vector<ruz::TransferEngine::TransferId> others;
        for (int i = 0; i < 3; ++i)
            others.push_back(engine.Start(get("/quick"), [&](ruz::HttpRequest &, bool cancelled) {
                reports.add("quick", true, cancelled);
            }, nullptr, true));
        for (int i = 0; i < 6000 && !started; ++i)
            std::this_thread::sleep_for(10ms);
        ASSERT_TRUE(started.load());
        EXPECT_TRUE(engine.Cancel(id));
        ASSERT_TRUE(reports.waitFor(4));
        EXPECT_FALSE(engine.Cancel(id)); // already ended
    }
    stop = true;
    EXPECT_EQ(std::count(reports.log.begin(), reports.log.end(), "stopped"), 1);
    EXPECT_EQ(std::count(reports.log.begin(), reports.log.end(), "quick"), 3);
    EXPECT_EQ(reports.cancelled, 1);
}

TEST_F(TransferEngineTest, ShutdownCompletesWhatIsStillRunningAsCancelled)
{
    std::atomic<bool> release{false};
    server.server().Get("/hang", [&](const httplib::Request &, httplib::Response &res) {
        for (int i = 0; i < 3000 && !release; ++i)
            std::this_thread::sleep_for(10ms);
        res.set_content("{}", "application/json");
    });
    Reports reports;
    {
        ruz::TransferEngine engine;
        for (int i = 0; i < 5; ++i)
            engine.Start(get("/hang"), [&](ruz::HttpRequest &, bool cancelled) { reports.add("end", true, cancelled); },
                         nullptr, true);
        for (int i = 0; i < 3000 && engine.Running() < 3; ++i)
            std::this_thread::sleep_for(1ms);
    }
    release = true;
    EXPECT_EQ(reports.completed, 5);
    EXPECT_EQ(reports.cancelled, 5);
}

} // namespace
