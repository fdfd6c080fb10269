#include "CloudTestFiles.h"
#include "LoopbackHttpsServer.h"
#include "cloud/HttpRequest.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

using cloud_test::patternBytes;
using cloud_test::readFile;
using cloud_test::writeFile;




// Drives one prepared request to its end on this thread.
bool perform(ruz::HttpRequest &request)
{
    request.SetTransferResult(curl_easy_perform(request.EasyHandle()));
    return request.Finish();
}

class HttpRequestTest : public ::testing::Test
{
protected:
    void SetUp() override { ruz::HttpRequest::SetCertificateAuthorityFile(server.caFile()); }
    void TearDown() override { ruz::HttpRequest::SetCertificateAuthorityFile(std::string()); }

    std::string url(const std::string &path) const { return server.baseUrl() + path; }

    LoopbackHttpsServer server;
};

TEST(HttpRequestQuery, EscapesValuesButNotNames)
{
    ruz::HttpRequest request("https://h/api");
    EXPECT_EQ(request.QueryUrl(), "https://h/api?");
    request.AddParam("a", "x y");
    request.AddIntParam("b", 1);
    request.AddParam("c~", "ä/&=");
    EXPECT_EQ(request.QueryUrl(), "https://h/api?a=x%20y&b=1&c~=%C3%A4%2F%26%3D");
}

TEST_F(HttpRequestTest, GetCarriesParamsInTheQueryAndParsesTheJsonReply)
{
    server.server().Get("/echo", [](const httplib::Request &req, httplib::Response &res) {
        res.set_content("{\"a\":\"" + req.get_param_value("a") + "\",\"v\":\"" + req.get_header_value("X-Test") + "\"}",
                        "application/json");
        res.set_header("Last-Modified", "Tue, 02 May 2023 10:07:09 GMT");
    });
    ruz::HttpRequest request(url("/echo"));
    request.AddParam("a", "x y");
    request.AddHeader("X-Test", "yes");
    std::string seen;
    request.headerHook = [&](const std::string &name, const std::string &value) {
        if (name == "Last-Modified")
            seen = value;
        return true;
    };
    ASSERT_TRUE(request.Prepare());
    ASSERT_TRUE(perform(request)) << request.error;
    EXPECT_TRUE(request.replyOk);
    EXPECT_EQ(request.status, 200u);
    EXPECT_EQ(request.reply["a"].asString(), "x y");
    EXPECT_EQ(request.reply["v"].asString(), "yes");
    EXPECT_EQ(seen, "Tue, 02 May 2023 10:07:09 GMT");
    EXPECT_EQ(request.replyHeaders.GetDate("last-modified").year, 2023);
}

TEST_F(HttpRequestTest, FormMethodsSendFieldsAndFileBytesAsMultipart)
{
    const std::string bytes = patternBytes(300000) + std::string("\0tail", 5);
    const std::string upload = server.path("upload.bin");
    writeFile(upload, bytes);
    std::string method;
    auto check = [&](const httplib::Request &req, httplib::Response &res) {
        method = req.method;
        const bool ok = req.get_file_value("project").content == "P 1" &&
                        req.get_file_value("flag").content == "true" &&
                        (!req.has_file("file") || req.get_file_value("file").content == bytes);
        res.set_content(ok ? "{\"success\":true}" : "{\"success\":false}", "application/json");
    };
    server.server().Post("/form", check);
    server.server().Delete("/form", check);
    server.server().Put("/form", check);

    for (int m : {ruz::HttpRequest::Post, ruz::HttpRequest::Delete, ruz::HttpRequest::Put}) {
        ruz::HttpRequest request(url("/form"));
        request.method = m;
        if (m == ruz::HttpRequest::Post)
            request.AddFilePart("file", upload); // added first, still sent after the fields
        request.AddParam("project", "P 1");
        request.AddBoolParam("flag", true);
        ASSERT_TRUE(request.Prepare());
        ASSERT_TRUE(perform(request)) << request.error;
        EXPECT_TRUE(request.reply["success"].asBool()) << m;
        EXPECT_EQ(method, m == ruz::HttpRequest::Post ? "POST" : m == ruz::HttpRequest::Delete ? "DELETE" : "PUT");
    }
}

// A 307 makes libcurl send the body again: the file part must really rewind.
TEST_F(HttpRequestTest, UploadRewoundAfterRedirectArrivesWhole)
{
    const std::string bytes = patternBytes(2 << 20);
    const std::string upload = server.path("rewind.bin");
    writeFile(upload, bytes);
    server.server().Post("/moved", [](const httplib::Request &, httplib::Response &res) {
        res.status = 307;
        res.set_header("Location", "/landed");
    });
    std::size_t received = 0;
    server.server().Post("/landed", [&](const httplib::Request &req, httplib::Response &res) {
        received = req.get_file_value("file").content.size();
        const bool same = req.get_file_value("file").content == bytes;
        res.set_content(same ? "{\"success\":true}" : "{\"success\":false}", "application/json");
    });
    ruz::HttpRequest request(url("/moved"));
    request.method = ruz::HttpRequest::Post;
    request.AddFilePart("file", upload);
    ASSERT_TRUE(request.Prepare());
    ASSERT_TRUE(perform(request)) << request.error;
    EXPECT_EQ(received, bytes.size());
    EXPECT_TRUE(request.reply["success"].asBool());
}

TEST_F(HttpRequestTest, ReplyUsabilityFollowsStatusAndBody)
{
    server.server().Get("/not-modified", [](const httplib::Request &, httplib::Response &res) { res.status = 304; });
    server.server().Get("/html", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<html>down</html>", "text/html");
    });
    server.server().Get("/forbidden", [](const httplib::Request &, httplib::Response &res) {
        res.status = 403;
        res.set_content("{\"success\":false}", "application/json");
    });
    server.server().Get("/empty", [](const httplib::Request &, httplib::Response &res) { res.status = 200; });

    struct Case {
        const char *path;
        bool ok;
        unsigned status;
    } cases[] = {{"/not-modified", true, 304}, {"/html", false, 200}, {"/forbidden", true, 403}, {"/empty", false, 200}};
    for (const Case &c : cases) {
        ruz::HttpRequest request(url(c.path));
        ASSERT_TRUE(request.Prepare());
        EXPECT_EQ(perform(request), c.ok) << c.path;
        EXPECT_EQ(request.replyOk, c.ok) << c.path;
        EXPECT_EQ(request.status, c.status) << c.path;
        EXPECT_TRUE(request.done);
    }
}

TEST_F(HttpRequestTest, CertificateOfAnotherAuthorityIsRefused)
{
    server.server().Get("/x", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("{}", "application/json");
    });
    for (const std::string &ca : {server.wrongCaFile(), std::string()}) {
        ruz::HttpRequest::SetCertificateAuthorityFile(ca); // empty: the system store
        ruz::HttpRequest request(url("/x"));
        ASSERT_TRUE(request.Prepare());
        EXPECT_FALSE(perform(request));
        EXPECT_FALSE(request.replyOk);
        EXPECT_EQ(request.status, 0u);
    }
    // The name in the certificate is checked too: localhost is in it, a bare alias is not.
    ruz::HttpRequest::SetCertificateAuthorityFile(server.caFile());
    ruz::HttpRequest request(server.baseUrl("localhost") + "/x");
    ASSERT_TRUE(request.Prepare());
    EXPECT_TRUE(perform(request)) << request.error;
}

TEST_F(HttpRequestTest, RedirectsStayOnHttpsAndTheSameHost)
{
    const std::string port = std::to_string(server.port());
    server.server().Get("/target", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("{\"here\":true}", "application/json");
    });
    auto redirect = [&](const std::string &from, const std::string &to) {
        server.server().Get(from, [to](const httplib::Request &, httplib::Response &res) { res.set_redirect(to); });
    };
    redirect("/relative", "/target");
    redirect("/same", "https://127.0.0.1:" + port + "/target");
    redirect("/plain", "http://127.0.0.1:" + port + "/target");
    redirect("/other-host", "https://localhost:" + port + "/target");
    redirect("/other-port", "https://127.0.0.1:1/target");

    struct Case {
        const char *path;
        bool followed;
    } cases[] = {{"/relative", true}, {"/same", true}, {"/plain", false}, {"/other-host", false}, {"/other-port", false}};
    for (const Case &c : cases) {
        ruz::HttpRequest request(url(c.path));
        request.method = ruz::HttpRequest::Get;
        ASSERT_TRUE(request.Prepare());
        EXPECT_EQ(perform(request), c.followed) << c.path;
        EXPECT_EQ(request.reply["here"].asBool(), c.followed) << c.path;
    }
}

TEST_F(HttpRequestTest, MissingUploadFileFailsThePreparation)
{
    ruz::HttpRequest request(url("/form"));
    request.method = ruz::HttpRequest::Post;
    request.AddFilePart("file", server.path("absent.bin"));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(request.Prepare());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("cannot open file for upload: " + server.path("absent.bin")),
              std::string::npos);
    request.Reset();
}

TEST_F(HttpRequestTest, DownloadWritesOnlyASuccessfulBody)
{
    const std::string bytes = patternBytes(100000);
    server.server().Get("/file", [&](const httplib::Request &, httplib::Response &res) {
        res.set_content(bytes, "application/octet-stream");
    });
    server.server().Get("/gone", [](const httplib::Request &, httplib::Response &res) {
        res.status = 404;
        res.set_content("not here", "text/plain");
    });
    const std::string path = server.path("download.tmp");
    std::vector<double> progress;
    {
        ruz::HttpRequest request(url("/file"));
        request.transferMode = ruz::HttpRequest::DownloadToFile;
        request.progressHook = [&](double, double current) { progress.push_back(current); };
        ASSERT_TRUE(request.PrepareFileDownload(path));
        ASSERT_TRUE(perform(request)) << request.error;
        EXPECT_EQ(request.status, 200u);
    }
    EXPECT_EQ(readFile(path), bytes);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), static_cast<double>(bytes.size()));
    {
        ruz::HttpRequest request(url("/gone"));
        ASSERT_TRUE(request.PrepareFileDownload(path));
        EXPECT_TRUE(perform(request));
        EXPECT_EQ(request.status, 404u);
    }
    EXPECT_EQ(readFile(path), "");
    ruz::HttpRequest unwritable(url("/file"));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(unwritable.PrepareFileDownload(server.path("no/such/folder/x")));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("can't open file '"), std::string::npos);
}

// A download cut at half resumes from the partial file; only a reply that continues it
// exactly is appended, a full reply replaces it, anything else leaves it untouched.
TEST_F(HttpRequestTest, ResumedDownloadEndsByteIdenticalOrLeavesThePartialFile)
{
    const std::string bytes = patternBytes(200000);
    const std::size_t half = bytes.size() / 2;
    server.server().Get("/cut", [&](const httplib::Request &, httplib::Response &res) {
        res.set_content_provider(bytes.size(), "application/octet-stream",
                                 [&](std::size_t offset, std::size_t, httplib::DataSink &sink) {
                                     if (offset >= half)
                                         return false; // the connection drops
                                     sink.write(bytes.data() + offset, half - offset);
                                     return true;
                                 });
    });
    server.server().Get("/ranged", [&](const httplib::Request &, httplib::Response &res) {
        res.set_content(bytes, "application/octet-stream"); // the server answers Range itself
    });
    server.server().Get("/full", [&](const httplib::Request &, httplib::Response &res) {
        // A full reply to a range request: chunked, so the server cannot cut it to the range.
        res.status = 200;
        res.set_chunked_content_provider("application/octet-stream", [&](std::size_t offset, httplib::DataSink &sink) {
            if (offset >= bytes.size()) {
                sink.done();
                return true;
            }
            sink.write(bytes.data() + offset, std::min<std::size_t>(bytes.size() - offset, 65536));
            return true;
        });
    });
    server.server().Get("/shifted", [&](const httplib::Request &, httplib::Response &res) {
        res.status = 206;
        res.set_header("Content-Range", "bytes 10-" + std::to_string(bytes.size() - 1) + "/" +
                                            std::to_string(bytes.size()));
        res.set_chunked_content_provider("application/octet-stream", [&](std::size_t offset, httplib::DataSink &sink) {
            if (offset + 10 >= bytes.size()) {
                sink.done();
                return true;
            }
            sink.write(bytes.data() + 10 + offset, std::min<std::size_t>(bytes.size() - 10 - offset, 65536));
            return true;
        });
    });

    const std::string path = server.path("resume.tmp");
    auto cutDownload = [&] {
        ruz::HttpRequest request(url("/cut"));
        ASSERT_TRUE(request.PrepareFileDownload(path));
        EXPECT_FALSE(perform(request));
        EXPECT_EQ(readFile(path), bytes.substr(0, half));
    };

    struct Case {
        const char *path;
        bool ok;
        bool whole; // else the partial file is left as it was
        std::int64_t offset;
    } cases[] = {{"/ranged", true, true, static_cast<std::int64_t>(half)},
                 {"/full", true, true, 0},
                 {"/shifted", false, false, static_cast<std::int64_t>(half)}};
    for (const Case &c : cases) {
        cutDownload();
        ruz::HttpRequest request(url(c.path));
        ASSERT_TRUE(request.PrepareResumedDownload(path));
        EXPECT_EQ(request.resumeOffset, static_cast<std::int64_t>(half));
        EXPECT_EQ(perform(request), c.ok) << c.path << " " << request.error;
        EXPECT_EQ(request.resumeOffset, c.offset) << c.path;
        EXPECT_EQ(readFile(path) == bytes, c.whole) << c.path;
        if (!c.whole) {
            EXPECT_EQ(readFile(path), bytes.substr(0, half)) << c.path;
        }
    }
}

} // namespace
