#include "CloudTestFiles.h"
#include "LoopbackHttpsServer.h"
#include "cloud/ClientDelegate.h"
#include "cloud/CloudClient.h"
#include "cloud/HttpRequest.h"
#include "cloud/ReplyRules.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <mutex>
#include <thread>

namespace {

using cloud_test::patternBytes;
using cloud_test::readFile;

using namespace std::chrono_literals;



const char *const kLoginReply = R"({"success":true,"sessionid":"s-1","user":{"name":"Dr A","username":"a"},
    "featureFlags":{"download_resume":"1"}})";

class ClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ruz::HttpRequest::SetCertificateAuthorityFile(server.caFile());
        server.server().Post("/api/user/login", [](const httplib::Request &req, httplib::Response &res) {
            const bool ok = req.get_file_value("username").content == "a@x" &&
                            req.get_file_value("password").content == "pw" &&
                            req.get_file_value("client_platform").content == "linux";
            res.set_content(ok ? kLoginReply : R"({"success":false})", "application/json");
        });
    }
    void TearDown() override { ruz::HttpRequest::SetCertificateAuthorityFile(std::string()); }

    // Sends a prepared request and waits (bounded) for its event.
    ruz::ClientEvent sendAndWait(ruz::Client &client, const ruz::RequestId &id)
    {
        auto promise = std::make_shared<std::promise<ruz::ClientEvent>>();
        client.SendRequest(id, [promise](const ruz::ClientEvent &event) { promise->set_value(event); });
        auto future = promise->get_future();
        EXPECT_EQ(future.wait_for(120s), std::future_status::ready);
        return future.get();
    }

    void login(ruz::Client &client)
    {
        const ruz::ClientEvent event = sendAndWait(client, client.OpenSession("a@x", "pw", server.baseUrl() + "/api"));
        ASSERT_TRUE(event.success);
    }

    LoopbackHttpsServer server;
};

TEST(ClientOffline, EveryRequestFailsAtOnceWithoutAServer)
{
    ruz::Client client;
    ruz::ClientEvent seen;
    seen.status = 99;
    client.SendRequest(client.GetProjects(), [&](const ruz::ClientEvent &event) { seen = event; });
    EXPECT_FALSE(seen.success);
    EXPECT_EQ(seen.status, -1);
}

TEST_F(ClientTest, LoginProjectListWithNotModifiedAndLogout)
{
    std::vector<std::string> sinceSeen;
    server.server().Get("/api/project", [&](const httplib::Request &req, httplib::Response &res) {
        if (req.get_param_value("session_id") != "s-1") {
            res.status = 403;
            return;
        }
        sinceSeen.push_back(req.get_header_value("If-Modified-Since"));
        if (req.get_header_value("If-Modified-Since") == "Tue, 02 May 2023 10:07:09 GMT") {
            res.status = 304;
            return;
        }
        res.set_header("Last-Modified", "Tue, 02 May 2023 10:07:09 GMT");
        res.set_content(R"([{"name":"old","changeDate":"2023-01-01T00:00:00Z"},
                            {"name":"new","changeDate":"2024-01-01T00:00:00Z"}])",
                        "application/json");
    });
    std::string loggedOut;
    server.server().Post("/api/user/logout", [&](const httplib::Request &req, httplib::Response &res) {
        loggedOut = req.get_file_value("session_id").content;
        res.set_content(R"({"success":true})", "application/json");
    });

    ruz::Client client;
    EXPECT_EQ(sendAndWait(client, client.OpenSession("a@x", "wrong", server.baseUrl() + "/api")).status, ruz::Refused);
    EXPECT_FALSE(client.HasSession());
    login(client);
    EXPECT_EQ(client.SessionId(), "s-1");
    EXPECT_EQ(client.GetUser().name, "Dr A");

    const ruz::ClientEvent full = sendAndWait(client, client.GetProjects());
    EXPECT_EQ(full.status, ruz::Done);
    ASSERT_EQ(client.Projects().size(), 2u);
    EXPECT_EQ(client.Projects()[0].name, "new"); // newest first
    const ruz::ClientEvent same = sendAndWait(client, client.GetProjects());
    EXPECT_TRUE(same.success);
    EXPECT_EQ(same.status, ruz::NotModified);
    EXPECT_EQ(client.Projects().size(), 2u); // the previous list stays
    EXPECT_EQ(sinceSeen, (std::vector<std::string>{"", "Tue, 02 May 2023 10:07:09 GMT"}));

    EXPECT_TRUE(sendAndWait(client, client.CloseSession()).success);
    EXPECT_EQ(loggedOut, "s-1");
    EXPECT_EQ(client.SessionId(), "");
    EXPECT_EQ(sendAndWait(client, client.GetProjects()).status, ruz::Refused); // 403 without a session
}

TEST_F(ClientTest, UploadCarriesFieldsAndBytesAndServerErrorsKeepTheirCodes)
{
    const std::string bytes = patternBytes(1 << 20);
    const std::string local = server.path("scan.stl");
    std::ofstream(local, std::ios::binary) << bytes;
    server.server().Post("/api/project/file", [&](const httplib::Request &req, httplib::Response &res) {
        const bool ok = req.get_file_value("session_id").content == "s-1" &&
                        req.get_file_value("project_name").content == "P" &&
                        req.get_file_value("file_name").content == "scan.stl" &&
                        req.get_file_value("type").content == "project" &&
                        req.get_file_value("status").content == "2" &&
                        req.get_file_value("local_create_date").content == "2024-01-02T03:04:05Z" &&
                        req.get_file_value("file").content == bytes;
        res.set_content(ok ? R"({"success":true,"date":"2024-05-06T07:08:09Z"})" : R"({"success":false})",
                        "application/json");
    });
    server.server().Delete("/api/project/file", [](const httplib::Request &, httplib::Response &res) {
        res.status = 500;
        res.set_content("<html>error</html>", "text/html");
    });
    ruz::Client client;
    login(client);
    const ruz::ClientEvent upload = sendAndWait(
        client, client.AddProjectFile("P", "scan.stl", local, "project", 2, ruz::DateTime{2024, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(upload.success);
    EXPECT_EQ(upload.status, ruz::Done);
    const ruz::ClientEvent removed = sendAndWait(client, client.RemoveProjectFile("P", "scan.stl"));
    EXPECT_FALSE(removed.success);
    EXPECT_EQ(removed.status, ruz::NoReply);
    EXPECT_EQ(sendAndWait(client, client.AddProjectFile("P", "x", server.path("absent"), "project", 2, {})).status,
              ruz::NoReply);
}

// The file server drops the first connection at half; what it does next is scripted.
struct FileServer {
    std::string bytes = patternBytes(600000);
    std::atomic<int> hits{0};
    std::vector<std::string> ranges;
    std::mutex mutex;
    std::string lastModified = "Tue, 02 May 2023 10:07:09 GMT";
    bool changeAfterCut = false;
    bool alwaysCut = false;
    bool missing = false;

    void install(httplib::SSLServer &server)
    {
        server.Get("/api/project/file", [this](const httplib::Request &req, httplib::Response &res) {
            const int hit = ++hits;
            {
                std::lock_guard<std::mutex> lock(mutex);
                ranges.push_back(req.get_header_value("Range") + "|" + req.get_param_value("offset"));
            }
            if (missing) {
                res.status = 404;
                res.set_content(R"({"success":false})", "application/json");
                return;
            }
            res.set_header("Last-Modified", changeAfterCut && hit > 1 ? "Wed, 03 May 2023 00:00:00 GMT" : lastModified);
            if (hit == 1 || alwaysCut) {
                const std::size_t half = bytes.size() / 2;
                res.set_content_provider(bytes.size(), "application/octet-stream",
                                         [this, half](std::size_t offset, std::size_t, httplib::DataSink &sink) {
                                             if (offset >= half)
                                                 return false;
                                             sink.write(bytes.data() + offset, half - offset);
                                             return true;
                                         });
                return;
            }
            res.set_content(bytes, "application/octet-stream"); // answers a Range with 206
        });
    }
};

TEST_F(ClientTest, DownloadCutAtHalfResumesAndEndsByteIdentical)
{
    FileServer files;
    files.install(server.server());
    ruz::Client client;
    login(client);
    const std::string destination = server.path("cache/P/scan.stl");
    const ruz::ClientEvent event = sendAndWait(client, client.GetProjectFile("P", "scan.stl", destination));
    EXPECT_TRUE(event.success);
    EXPECT_EQ(event.status, ruz::Done);
    EXPECT_EQ(readFile(destination), files.bytes);
    EXPECT_FALSE(std::filesystem::exists(destination + ".tmp"));
    ASSERT_EQ(files.hits.load(), 2);
    EXPECT_EQ(files.ranges[1], "bytes=300000-|300000");
}

TEST_F(ClientTest, DownloadFailuresEndWithTheirStatus)
{
    struct Case {
        const char *name;
        bool changeAfterCut, alwaysCut, missing;
        int status;
        int hits;
    } cases[] = {{"changed", true, false, false, ruz::NotKnownYet, 2},
                 {"always-cut", false, true, false, ruz::NoReply, 6},
                 {"missing", false, false, true, ruz::HttpError, 1}};
    for (const Case &c : cases) {
        LoopbackHttpsServer own;
        ruz::HttpRequest::SetCertificateAuthorityFile(own.caFile());
        own.server().Post("/api/user/login", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(kLoginReply, "application/json");
        });
        FileServer files;
        files.changeAfterCut = c.changeAfterCut;
        files.alwaysCut = c.alwaysCut;
        files.missing = c.missing;
        files.install(own.server());
        ruz::Client client;
        ASSERT_TRUE(sendAndWait(client, client.OpenSession("a@x", "pw", own.baseUrl() + "/api")).success);
        const std::string destination = own.path(std::string(c.name) + ".stl");
        const ruz::ClientEvent event = sendAndWait(client, client.GetProjectFile("P", c.name, destination));
        EXPECT_EQ(event.status, c.status) << c.name;
        EXPECT_FALSE(event.success) << c.name;
        EXPECT_EQ(files.hits.load(), c.hits) << c.name;
        EXPECT_FALSE(std::filesystem::exists(destination)) << c.name;
        // A changed file or an HTTP error leaves no partial file to be joined later.
        if (c.status != ruz::NoReply) {
            EXPECT_FALSE(std::filesystem::exists(destination + ".tmp")) << c.name;
        } else {
            EXPECT_EQ(readFile(destination + ".tmp"), files.bytes.substr(0, files.bytes.size() / 2)) << c.name;
        }
    }
}

TEST_F(ClientTest, CancelStopsASlowUpload)
{
    const std::string local = server.path("large.bin");
    std::ofstream(local, std::ios::binary) << std::string(32 << 20, 'z');
    std::atomic<bool> receiving{false}, stop{false};
    server.server().Post("/api/project/file", [&](const httplib::Request &, httplib::Response &res,
                                                  const httplib::ContentReader &reader) {
        reader([](const httplib::MultipartFormData &) { return true; },
               [&](const char *, std::size_t) {
                   receiving = true;
                   std::this_thread::sleep_for(2ms);
                   return !stop.load();
               });
        res.set_content(R"({"success":true})", "application/json");
    });
    ruz::Client client;
    login(client);
    const ruz::RequestId id = client.AddProjectFile("P", "large.bin", local, "project", 2, {});
    auto promise = std::make_shared<std::promise<ruz::ClientEvent>>();
    client.SendRequest(id, [promise](const ruz::ClientEvent &event) { promise->set_value(event); });
    for (int i = 0; i < 6000 && !receiving; ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(receiving.load());
    EXPECT_TRUE(client.Cancel(id));
    auto future = promise->get_future();
    ASSERT_EQ(future.wait_for(120s), std::future_status::ready);
    stop = true;
    const ruz::ClientEvent event = future.get();
    EXPECT_FALSE(event.success);
    EXPECT_EQ(event.status, ruz::NotKnownYet);
    EXPECT_FALSE(client.Cancel(id));
}

TEST_F(ClientTest, LoginRedirectedToPlainHttpIsRefused)
{
    server.server().Post("/moved/user/login", [&](const httplib::Request &, httplib::Response &res) {
        res.set_redirect("http://127.0.0.1:" + std::to_string(server.port()) + "/api/user/login", 307);
    });
    ruz::Client client;
    const ruz::ClientEvent event = sendAndWait(client, client.OpenSession("a@x", "pw", server.baseUrl() + "/moved"));
    EXPECT_EQ(event.status, ruz::NoReply);
    EXPECT_FALSE(client.HasSession());
}

} // namespace

namespace {

// The second request for an unchanged file is served from the session's cache; names that
// would leave the cache folder fail without touching any file.
TEST_F(ClientTest, DownloadIsACacheHitTheSecondTimeAndNamesStayInside)
{
    const std::string date = "Tue, 02 May 2023 10:07:09 GMT";
    server.server().Get("/api/project", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(R"([{"name":"P","files":[{"name":"scan.stl","file":{"changeDate":"2023-05-02T10:07:09Z"}}]}])",
                        "application/json");
    });
    std::atomic<int> hits{0};
    const std::string bytes = patternBytes(100000);
    server.server().Get("/api/project/file", [&](const httplib::Request &, httplib::Response &res) {
        ++hits;
        res.set_header("Last-Modified", date);
        res.set_content(bytes, "application/octet-stream");
    });
    ruz::Client client;
    client.SetCacheRoot(server.path("remote_cache"));
    login(client);
    ASSERT_TRUE(sendAndWait(client, client.GetProjects()).success);
    const std::string cached = client.ProjectFileCachePath("P", "scan.stl");
    EXPECT_EQ(cached, server.path("remote_cache") + "/a@x/P/scan.stl");
    for (int round = 0; round < 2; ++round) {
        const ruz::ClientEvent event = sendAndWait(client, client.GetProjectFile("P", "scan.stl"));
        EXPECT_TRUE(event.success) << round;
        EXPECT_EQ(hits.load(), 1) << round;
        EXPECT_EQ(readFile(cached), bytes) << round;
    }
    EXPECT_NE(readFile(server.path("remote_cache") + "/a@x/map.txt").find("P/scan.stl"), std::string::npos);

    EXPECT_EQ(client.ProjectFileCachePath("..", "x"), "");
    EXPECT_EQ(sendAndWait(client, client.GetProjectFile("A/..", "x")).status, ruz::NoReply);
    EXPECT_EQ(sendAndWait(client, client.GetProjectFile("P", "../../../outside")).status, ruz::NoReply);
    EXPECT_EQ(hits.load(), 1);
    EXPECT_FALSE(std::filesystem::exists(server.path("outside")));
    EXPECT_FALSE(std::filesystem::exists(server.path("outside.tmp")));
}

} // namespace

namespace {

// Assets: downloaded into the shared asset cache under a digest key, then served from it
// while the asset list shows the same date; the event carries the cached date.
TEST_F(ClientTest, AssetDownloadIsACacheHitTheSecondTime)
{
    server.server().Get("/api/asset/list", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(R"([{"name":"lib.zip","pool":"stl","file":{"changeDate":"2023-05-02T10:07:09Z"}}])",
                        "application/json");
    });
    std::atomic<int> hits{0};
    server.server().Get("/api/asset", [&](const httplib::Request &req, httplib::Response &res) {
        ++hits;
        res.set_header("Last-Modified", "Tue, 02 May 2023 10:07:09 GMT");
        res.set_content(req.get_param_value("pool") + "/" + req.get_param_value("name"), "application/zip");
    });
    ruz::Client client;
    client.OpenAssetCache(server.path("asset_cache"));
    login(client);
    ASSERT_TRUE(sendAndWait(client, client.GetAssetList("stl")).success);
    for (int round = 0; round < 2; ++round) {
        ruz::Request prepared;
        const ruz::RequestId id = client.GetAssetFile("stl", "lib.zip");
        ASSERT_TRUE(client.PreparedRequest(id, prepared));
        EXPECT_EQ(prepared.localPath.rfind(server.path("asset_cache") + "/", 0), 0u);
        EXPECT_TRUE(sendAndWait(client, id).success) << round;
        EXPECT_EQ(hits.load(), 1) << round;
        EXPECT_EQ(readFile(prepared.localPath), "stl/lib.zip");
    }
}

} // namespace

namespace {

TEST_F(ClientTest, ResetDropsEveryTransferWithoutAnEventAndTheSummaryCountsThem)
{
    const std::string local = server.path("slow.bin");
    std::ofstream(local, std::ios::binary) << std::string(8 << 20, 'z');
    std::atomic<int> receiving{0};
    std::atomic<bool> stop{false};
    server.server().Post("/api/project/file", [&](const httplib::Request &, httplib::Response &res,
                                                  const httplib::ContentReader &reader) {
        bool counted = false;
        reader([](const httplib::MultipartFormData &) { return true; },
               [&](const char *, std::size_t) {
                   if (!counted) {
                       counted = true;
                       ++receiving;
                   }
                   std::this_thread::sleep_for(2ms);
                   return !stop.load();
               });
        res.set_content(R"({"success":true})", "application/json");
    });
    std::atomic<int> events{0};
    {
        ruz::Client client;
        login(client);
        for (int i = 0; i < 4; ++i)
            client.SendRequest(client.AddProjectFile("P", "f" + std::to_string(i), local, "project", 2, {}),
                               [&](const ruz::ClientEvent &) { ++events; });
        for (int i = 0; i < 6000 && receiving < 3; ++i)
            std::this_thread::sleep_for(10ms);
        ASSERT_EQ(receiving.load(), 3);
        const ruz::TransferSummary busy = client.GetTransferSummary();
        EXPECT_EQ(busy.runningUploads, 3); // three at most move at once
        EXPECT_EQ(busy.waitingUploads, 1);
        EXPECT_EQ(busy.runningDownloads + busy.waitingDownloads, 0);

        EXPECT_TRUE(client.ResetSession());
        EXPECT_EQ(client.SessionId(), "");
        EXPECT_TRUE(client.Projects().empty());
        const ruz::TransferSummary idle = client.GetTransferSummary();
        EXPECT_EQ(idle.runningUploads + idle.waitingUploads, 0);
        EXPECT_FALSE(client.ResetSession()); // no session any more
        stop = true;
    } // the client's threads end here: every dropped transfer has completed inside
    EXPECT_EQ(events.load(), 0);
}

} // namespace

namespace {

TEST(ClientOffline, FollowUpsRunAlwaysOrOnlyAfterSuccessAndCarryTheCallersValue)
{
    ruz::Client client;
    std::vector<std::pair<int, std::uint64_t>> seen;
    struct Recorder : ruz::ClientDelegate {
        std::vector<std::pair<int, std::uint64_t>> *seen;
        void onEvent(const ruz::ClientEvent &event) override { seen->emplace_back(event.kind, event.userData); }
    } recorder;
    recorder.seen = &seen;
    client.AddDelegate(&recorder);
    const ruz::RequestId first = client.WithUserData(client.AddProject(ruz::Project()), 41);
    const ruz::RequestId always = client.WithUserData(client.GetProjects(), 42);
    const ruz::RequestId onSuccess = client.GetSession();
    client.RunAfter(first, always, true);
    client.RunAfter(first, onSuccess, false);
    client.SendRequest(first, nullptr); // fails at once: no server
    EXPECT_EQ(seen, (std::vector<std::pair<int, std::uint64_t>>{{ruz::Request::AddProjectKind, 41},
                                                                 {ruz::Request::GetProjectsKind, 42}}));
    ruz::Request dropped;
    EXPECT_FALSE(client.PreparedRequest(onSuccess, dropped)) << "the follow-up of a failure is dropped unsent";
    client.RemoveDelegate(&recorder);
}

TEST_F(ClientTest, ASecondDownloadOfTheSameFileIsDroppedAndSizesComeFromTheList)
{
    server.server().Get("/api/project", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(R"([{"name":"P","files":[{"name":"big.bin","file":{"size":2000000,
                            "changeDate":"2023-05-02T10:07:09Z"}}]}])",
                        "application/json");
    });
    std::atomic<bool> release{false};
    std::atomic<int> hits{0};
    server.server().Get("/api/project/file", [&](const httplib::Request &, httplib::Response &res) {
        ++hits;
        res.set_header("Last-Modified", "Tue, 02 May 2023 10:07:09 GMT");
        // No size sent: chunked, slowly, until released.
        res.set_chunked_content_provider("application/octet-stream", [&](size_t offset, httplib::DataSink &sink) {
            if (offset >= 2000000) {
                sink.done();
                return true;
            }
            if (offset >= 100000)
                for (int i = 0; i < 12000 && !release; ++i)
                    std::this_thread::sleep_for(10ms);
            const std::string chunk(100000, 'd');
            return sink.write(chunk.data(), chunk.size());
        });
    });
    ruz::Client client;
    client.SetCacheRoot(server.path("remote_cache"));
    login(client);
    ASSERT_TRUE(sendAndWait(client, client.GetProjects()).success);
    std::atomic<double> total{0};
    struct Progress : ruz::ClientDelegate {
        std::atomic<double> *total;
        void onGetProjectFileProgressEvent(const ruz::ClientProjectFileEvent &event) override { *total = event.total; }
    } progress;
    progress.total = &total;
    client.AddDelegate(&progress);
    auto promise = std::make_shared<std::promise<ruz::ClientEvent>>();
    client.SendRequest(client.GetProjectFile("P", "big.bin"),
                       [promise](const ruz::ClientEvent &event) { promise->set_value(event); });
    for (int i = 0; i < 12000 && total.load() <= 0; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(total.load(), 2000000.0) << "the list's size stands in for the missing one";
    EXPECT_TRUE(client.IsProjectFileDownloadPending("P", "big.bin"));
    std::atomic<int> secondEvents{0};
    client.SendRequest(client.GetProjectFile("P", "big.bin"), [&](const ruz::ClientEvent &) { ++secondEvents; });
    release = true;
    auto future = promise->get_future();
    ASSERT_EQ(future.wait_for(120s), std::future_status::ready);
    EXPECT_TRUE(future.get().success);
    EXPECT_EQ(hits.load(), 1);
    EXPECT_EQ(secondEvents.load(), 0);
    EXPECT_FALSE(client.IsProjectFileDownloadPending("P", "big.bin"));
    EXPECT_TRUE(client.IsProjectFileCached("P", "big.bin"));
    client.RemoveDelegate(&progress);
}

TEST_F(ClientTest, TheProjectListAndLocalParametersOutliveTheSession)
{
    server.server().Get("/api/project", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(R"([{"name":"P","files":[{"name":"f","file":{"changeDate":"2023-05-02T10:07:09Z"}}]}])",
                        "application/json");
    });
    {
        ruz::Client client;
        client.SetCacheRoot(server.path("remote_cache"));
        login(client);
        ASSERT_TRUE(sendAndWait(client, client.GetProjects()).success);
        EXPECT_EQ(client.GetLocalIntParam("P", "deleted"), 0);
        client.SetLocalIntParam("P", "deleted", 1);
        EXPECT_EQ(client.FindProject("P").files.size(), 1u);
        EXPECT_EQ(client.FindProjectFile("P", "none").name, "");
    }
    ruz::Client offline; // the next start, before any reply
    offline.SetCacheRoot(server.path("remote_cache"));
    offline.OpenUserCache("a@x");
    ASSERT_EQ(offline.GetProjectList().size(), 1u);
    EXPECT_EQ(offline.GetProjectList()[0].name, "P");
    EXPECT_EQ(offline.GetLocalIntParam("P", "deleted"), 1);
    offline.ClearCachedLists();
    EXPECT_TRUE(offline.GetProjectList().empty());
}

} // namespace
