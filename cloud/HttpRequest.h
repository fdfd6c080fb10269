// ruz::HttpRequest: one request to the cloud service as one libcurl easy handle.
//
// A request is built (address, method, text parameters, file parts, headers), prepared into
// an easy handle, driven by whoever owns the multi handle, and finished: Finish reads the
// response code and parses an in-memory reply as JSON. GET requests carry their parameters
// in the query; every other method sends a multipart form (text fields first, then the
// file parts, each streamed from its open file with a 64-bit length and a working seek).
//
// Transport safety: the server certificate and host name are always verified (libcurl's
// default CA store, or the CA file set with SetCertificateAuthorityFile); redirects are
// followed only to https on the host and port of the original address, so a login form
// never travels elsewhere. In-memory replies are capped (MaxReplyBytes) so a reply cannot
// exhaust memory. The response code is kept as sent: a partial reply stays 206.
//
// Resumed downloads (PrepareResumedDownload) append to the partial file only when the
// reply is 206 with a Content-Range starting at the partial file's size; a full 200 reply
// replaces the partial file from its first byte; anything else leaves the file untouched.
// Finish then checks the file's final size against the sizes the reply announced.
//
// One thread at a time: built and prepared by the starting thread, its callbacks run on
// the thread that drives the transfer, finished and read afterwards.
#pragma once

#include "cloud/ReplyHeaders.h"

#include <json/value.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

typedef void CURL;
struct curl_mime;
struct curl_slist;

namespace ruz {

class HttpRequest
{
public:
    enum Method { Get = 0, Post = 1, Delete = 2, Put = 3, Patch = 4 };
    enum TransferMode { ReplyInMemory = 0, DownloadToFile = 1, UploadWithFile = 2 };
    using Pair = std::pair<std::string, std::string>;
    // (total, current) in bytes of the direction the transfer mode names.
    using ProgressHook = std::function<void(double total, double current)>;
    // Every header of the final reply, as it arrives (value without line end); false stops
    // the transfer, which then fails.
    using HeaderHook = std::function<bool(const std::string &name, const std::string &value)>;

    static constexpr std::int64_t MaxReplyBytes = 256ll << 20;

    explicit HttpRequest(std::string url);
    ~HttpRequest();
    HttpRequest(const HttpRequest &) = delete;
    HttpRequest &operator=(const HttpRequest &) = delete;

    void AddParam(const std::string &name, const std::string &value);
    void AddBoolParam(const std::string &name, bool value);
    void AddIntParam(const std::string &name, int value);
    void AddFilePart(const std::string &name, const std::string &localPath);
    void AddHeader(const std::string &name, const std::string &value);
    // The value of the first parameter of that name; empty when there is none.
    std::string Param(const std::string &name) const;

    // Configures the easy handle; false (with done set) when the request cannot start.
    // With toFile the body goes to the file opened by PrepareFileDownload or
    // PrepareResumedDownload.
    bool Prepare(bool toFile = false);
    // A fresh download: truncates (or creates) the destination and prepares.
    bool PrepareFileDownload(const std::string &path);
    // Continues a partial download at the end of path: asks for "bytes=<size>-".
    // False when the file cannot be opened for appending.
    bool PrepareResumedDownload(const std::string &path);
    // After the transfer, with its libcurl result stored by SetTransferResult: true when the
    // reply is usable (a JSON body, a 304, or a body that reached its file intact).
    bool Finish();
    // Frees the easy handle, form, header list and reply chunks; closes all open files.
    void Reset();

    void SetTransferResult(int curlCode) { m_result = curlCode; }
    int TransferResult() const { return m_result; }
    CURL *EasyHandle() const { return m_easy; }

    // A CA bundle (PEM) that replaces the system store for every request prepared after.
    // Empty restores the system store.
    static void SetCertificateAuthorityFile(const std::string &path);
    static std::string CertificateAuthorityFile();

    // The query address of a GET: url, "?", then name=escaped value pairs joined by "&".
    std::string QueryUrl() const;

    std::string url;
    int method = Get;
    int transferMode = ReplyInMemory;
    ProgressHook progressHook;
    HeaderHook headerHook;

    // Results.
    ReplyHeaders replyHeaders;
    Json::Value reply;
    double downloadTotal = 0, downloadNow = 0, uploadTotal = 0, uploadNow = 0;
    bool done = false;
    bool replyOk = false;
    unsigned status = 0;
    std::int64_t resumeOffset = 0; // bytes kept from the partial file; 0 after a restart
    std::string error;             // why a usable transfer was refused, for logs

    const std::vector<Pair> &Params() const { return m_params; }
    const std::vector<Pair> &FileParts() const { return m_fileParts; }
    const std::vector<Pair> &Headers() const { return m_headers; }

private:
    static std::size_t OnWrite(char *data, std::size_t size, std::size_t count, void *self);
    static std::size_t OnWriteFile(char *data, std::size_t size, std::size_t count, void *self);
    static std::size_t OnHeader(char *data, std::size_t size, std::size_t count, void *self);
    static int OnProgress(void *self, std::int64_t dlTotal, std::int64_t dlNow, std::int64_t ulTotal,
                          std::int64_t ulNow);

    bool AddFormParts();
    bool RedirectAllowed(const std::string &location) const;
    bool StartFileBody();
    bool CheckFinalFileSize();

    std::vector<Pair> m_params;
    std::vector<Pair> m_fileParts;
    std::vector<Pair> m_headers;
    std::vector<std::FILE *> m_uploadFiles;
    std::vector<std::string> m_replyChunks;
    std::int64_t m_replyBytes = 0;
    std::FILE *m_downloadFile = nullptr;
    std::int64_t m_fileBytes = 0; // body bytes written to the file by this transfer
    bool m_fileBodyStarted = false;
    bool m_fileBodyAccepted = false;
    CURL *m_easy = nullptr;
    curl_mime *m_mime = nullptr;
    curl_slist *m_headerList = nullptr;
    int m_result = 0;
    bool m_toFile = false;
};

} // namespace ruz
