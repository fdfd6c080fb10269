// Cloud transfers over loopback HTTPS (the scripted test server, in process): a download
// and an upload of PRAXOLITE_BENCH_CLOUD_MB megabytes (default 1024) through ruz::Client,
// against the curl command on the same server and the same bytes, in one run; and a
// download cut off at half that the client resumes ("resent_MB": bytes the server sent
// beyond the file's size, the goal is near zero). "net_cpu_s" is the processor time of the
// client's network thread during the transfer. Last, a project list of 2,000 projects with
// 10 files each read and ordered as the client does, against jsoncpp parsing it alone.
#include "LoopbackHttpsServer.h"
#include "cloud/CloudClient.h"
#include "cloud/HttpRequest.h"
#include "cloud/RecordReaders.h"
#include "bench/support/ProjectListReply.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>

namespace {

std::size_t transferBytes()
{
    const char *mb = std::getenv("PRAXOLITE_BENCH_CLOUD_MB");
    return std::size_t(mb ? std::max(1, std::atoi(mb)) : 1024) << 20;
}

char byteAt(std::size_t offset)
{
    return static_cast<char>((offset * 31 + offset / 4093) & 0xff);
}

struct Bench {
    LoopbackHttpsServer server;
    std::size_t size = transferBytes();
    std::atomic<std::size_t> served{0}, received{0};
    std::atomic<int> fileHits{0};
    std::string upload;

    Bench()
    {
        upload = server.path("upload.bin");
        std::ofstream out(upload, std::ios::binary);
        std::string block(1 << 20, '\0');
        for (std::size_t done = 0; done < size; done += block.size()) {
            for (std::size_t i = 0; i < block.size(); ++i)
                block[i] = byteAt(done + i);
            out.write(block.data(), static_cast<std::streamsize>(std::min(block.size(), size - done)));
        }
        auto &s = server.server();
        s.Post("/api/user/login", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(R"({"success":true,"sessionid":"b","user":{"name":"b"},"featureFlags":{"download_resume":1}})",
                            "application/json");
        });
        auto serveFile = [this](const httplib::Request &req, httplib::Response &res) {
            const bool cut = req.get_param_value("project_name") == "cut" && ++fileHits == 1;
            res.set_header("Last-Modified", "Tue, 02 May 2023 10:07:09 GMT");
            res.set_content_provider(size, "application/octet-stream",
                                     [this, cut](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
                                         if (cut && offset >= size / 2)
                                             return false;
                                         char block[65536];
                                         const std::size_t n = std::min(length, sizeof block);
                                         for (std::size_t i = 0; i < n; ++i)
                                             block[i] = byteAt(offset + i);
                                         served += n;
                                         return sink.write(block, n);
                                     });
        };
        s.Get("/api/project/file", serveFile);
        s.Get("/bulk", serveFile);
        auto receive = [this](const httplib::Request &, httplib::Response &res, const httplib::ContentReader &reader) {
            reader([](const httplib::MultipartFormData &) { return true; },
                   [this](const char *, std::size_t n) {
                       received += n;
                       return true;
                   });
            res.set_content(R"({"success":true,"date":"2024-01-01T00:00:00Z"})", "application/json");
        };
        s.Post("/api/project/file", receive);
        s.Post("/bulk", receive);
        ruz::HttpRequest::SetCertificateAuthorityFile(server.caFile());
    }

    std::string curl(const std::string &arguments) const
    {
        return "curl -s -S --fail --cacert '" + server.caFile() + "' " + arguments + " '" + server.baseUrl() +
               "/bulk'";
    }
};

Bench &bench()
{
    static Bench instance;
    return instance;
}

ruz::ClientEvent send(ruz::Client &client, const ruz::RequestId &id)
{
    auto promise = std::make_shared<std::promise<ruz::ClientEvent>>();
    client.SendRequest(id, [promise](const ruz::ClientEvent &event) { promise->set_value(event); });
    return promise->get_future().get();
}

void loggedIn(ruz::Client &client)
{
    if (!send(client, client.OpenSession("b", "b", bench().server.baseUrl() + "/api")).success)
        std::abort();
}

void ClientDownload(benchmark::State &state)
{
    Bench &b = bench();
    const std::string destination = b.server.path("client-download.bin");
    for (auto _ : state) {
        ruz::Client client;
        loggedIn(client);
        const double cpu = client.NetworkThreadCpuSeconds();
        if (!send(client, client.GetProjectFile("P", "f", destination)).success)
            state.SkipWithError("download failed");
        state.counters["net_cpu_s"] = client.NetworkThreadCpuSeconds() - cpu;
        std::filesystem::remove(destination);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * b.size));
}

void CurlDownload(benchmark::State &state)
{
    Bench &b = bench();
    const std::string destination = b.server.path("curl-download.bin");
    for (auto _ : state) {
        if (std::system(b.curl("-o '" + destination + "'").c_str()) != 0)
            state.SkipWithError("curl failed");
        std::filesystem::remove(destination);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * b.size));
}

void ClientUpload(benchmark::State &state)
{
    Bench &b = bench();
    for (auto _ : state) {
        ruz::Client client;
        loggedIn(client);
        const double cpu = client.NetworkThreadCpuSeconds();
        if (!send(client, client.AddProjectFile("P", "f", b.upload, "project", 2, {})).success)
            state.SkipWithError("upload failed");
        state.counters["net_cpu_s"] = client.NetworkThreadCpuSeconds() - cpu;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * b.size));
}

void CurlUpload(benchmark::State &state)
{
    Bench &b = bench();
    for (auto _ : state)
        if (std::system(b.curl("-o /dev/null -F 'file=@" + b.upload + "'").c_str()) != 0)
            state.SkipWithError("curl failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * b.size));
}

void ClientResumeAfterAbortAtHalf(benchmark::State &state)
{
    Bench &b = bench();
    const std::string destination = b.server.path("resumed.bin");
    for (auto _ : state) {
        b.fileHits = 0;
        b.served = 0;
        ruz::Client client;
        loggedIn(client);
        if (!send(client, client.GetProjectFile("cut", "f", destination)).success)
            state.SkipWithError("resumed download failed");
        state.counters["resent_MB"] = (static_cast<double>(b.served) - static_cast<double>(b.size)) / (1 << 20);
        state.counters["attempts"] = b.fileHits.load();
        std::filesystem::remove(destination);
    }
}

void JsoncppParseOnly(benchmark::State &state)
{
    const std::string text = ProjectListReplyText();
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseReplyJson(text));
}

void ProjectListReadAndOrdered(benchmark::State &state)
{
    const std::string text = ProjectListReplyText();
    for (auto _ : state) {
        std::vector<ruz::Project> projects;
        ruz::readProjectList(ParseReplyJson(text), projects);
        for (ruz::Project &project : projects)
            std::sort(project.files.begin(), project.files.end(), ruz::ProjectFileLess());
        std::sort(projects.begin(), projects.end(), ruz::ProjectLess());
        benchmark::DoNotOptimize(projects.data());
    }
}

} // namespace

BENCHMARK(ClientDownload)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(CurlDownload)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ClientUpload)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(CurlUpload)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ClientResumeAfterAbortAtHalf)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(JsoncppParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(ProjectListReadAndOrdered)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
