#include "cloud/HttpRequest.h"

#include <curl/curl.h>
#include <json/reader.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cinttypes>
#include <cstring>
#include <memory>
#include <mutex>

namespace ruz {

namespace {

std::mutex g_caMutex;
std::string g_caFile;

void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        curl_global_init(CURL_GLOBAL_ALL);
        const curl_version_info_data *info = curl_version_info(CURLVERSION_NOW);
        std::printf("using libcurl version %s, IPV6: %d\n", info->version, (info->features & CURL_VERSION_IPV6) ? 1 : 0);
        std::fflush(stdout);
    });
}

// Percent-encodes everything but the unreserved characters, as curl_easy_escape does.
std::string escape(const std::string &text)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '.' ||
            u == '_' || u == '~') {
            out += c;
        } else {
            out += '%';
            out += digits[u >> 4];
            out += digits[u & 15];
        }
    }
    return out;
}

std::size_t readFilePart(char *buffer, std::size_t size, std::size_t count, void *file)
{
    const std::size_t n = std::fread(buffer, 1, size * count, static_cast<std::FILE *>(file));
    if (n == 0 && std::ferror(static_cast<std::FILE *>(file)))
        return CURL_READFUNC_ABORT;
    return n;
}

// libcurl rewinds a part after a redirect or an authentication exchange: the stream must
// really move, or the part would be resent from where it stopped.
int seekFilePart(void *file, curl_off_t offset, int origin)
{
    return fseeko(static_cast<std::FILE *>(file), static_cast<off_t>(offset), origin) == 0 ? CURL_SEEKFUNC_OK
                                                                                          : CURL_SEEKFUNC_FAIL;
}

int onSocketOptions(void *, curl_socket_t socket, curlsocktype)
{
    const int size = 1000000;
    setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    return CURL_SOCKOPT_OK;
}

struct UrlParts {
    std::string scheme, host, port;
    bool ok = false;
};

// Splits an address with libcurl's own parser; relative is resolved against base.
UrlParts urlParts(const std::string &base, const std::string &relative = std::string())
{
    UrlParts parts;
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), &curl_url_cleanup);
    if (!url || curl_url_set(url.get(), CURLUPART_URL, base.c_str(), 0) != CURLUE_OK)
        return parts;
    if (!relative.empty() && curl_url_set(url.get(), CURLUPART_URL, relative.c_str(), 0) != CURLUE_OK)
        return parts;
    auto take = [&](CURLUPart part, std::string &into, unsigned flags) {
        char *text = nullptr;
        if (curl_url_get(url.get(), part, &text, flags) != CURLUE_OK)
            return false;
        into = text;
        curl_free(text);
        return true;
    };
    parts.ok = take(CURLUPART_SCHEME, parts.scheme, 0) && take(CURLUPART_HOST, parts.host, 0) &&
               take(CURLUPART_PORT, parts.port, CURLU_DEFAULT_PORT);
    return parts;
}

// "bytes first-last/total" (total may be "*", given as -1); false when malformed.
bool parseContentRange(const std::string &text, std::int64_t &first, std::int64_t &last, std::int64_t &total)
{
    char star = 0;
    int used = 0;
    if (std::sscanf(text.c_str(), "bytes %" SCNd64 "-%" SCNd64 "/%n", &first, &last, &used) != 2 || used == 0)
        return false;
    if (std::sscanf(text.c_str() + used, "%c", &star) == 1 && star == '*') {
        total = -1;
    } else if (std::sscanf(text.c_str() + used, "%" SCNd64, &total) != 1) {
        return false;
    }
    return first >= 0 && last >= first && (total < 0 || last < total);
}

bool parseLength(const std::string &text, std::int64_t &length)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 18)
        return false;
    length = std::stoll(text);
    return true;
}

} // namespace

HttpRequest::HttpRequest(std::string url_) : url(std::move(url_)) {}

HttpRequest::~HttpRequest()
{
    Reset();
}

void HttpRequest::AddParam(const std::string &name, const std::string &value)
{
    m_params.emplace_back(name, value);
}

void HttpRequest::AddBoolParam(const std::string &name, bool value)
{
    AddParam(name, value ? "true" : "false");
}

void HttpRequest::AddIntParam(const std::string &name, int value)
{
    AddParam(name, std::to_string(value));
}

void HttpRequest::AddFilePart(const std::string &name, const std::string &localPath)
{
    m_fileParts.emplace_back(name, localPath);
}

void HttpRequest::AddHeader(const std::string &name, const std::string &value)
{
    m_headers.emplace_back(name, value);
}

std::string HttpRequest::Param(const std::string &name) const
{
    for (const Pair &param : m_params)
        if (param.first == name)
            return param.second;
    return std::string();
}

void HttpRequest::SetCertificateAuthorityFile(const std::string &path)
{
    std::lock_guard<std::mutex> lock(g_caMutex);
    g_caFile = path;
}

std::string HttpRequest::CertificateAuthorityFile()
{
    std::lock_guard<std::mutex> lock(g_caMutex);
    return g_caFile;
}

std::string HttpRequest::QueryUrl() const
{
    std::string query = url + "?";
    for (std::size_t i = 0; i < m_params.size(); ++i) {
        if (i > 0)
            query += '&';
        query += m_params[i].first + "=" + escape(m_params[i].second);
    }
    return query;
}

void HttpRequest::Reset()
{
    m_replyChunks.clear();
    m_replyBytes = 0;
    if (m_headerList) {
        curl_slist_free_all(m_headerList);
        m_headerList = nullptr;
    }
    if (m_easy) {
        curl_easy_cleanup(m_easy);
        m_easy = nullptr;
    }
    if (m_mime) {
        curl_mime_free(m_mime);
        m_mime = nullptr;
    }
    if (m_downloadFile) {
        std::fclose(m_downloadFile);
        m_downloadFile = nullptr;
    }
    for (std::FILE *file : m_uploadFiles)
        std::fclose(file);
    m_uploadFiles.clear();
}

bool HttpRequest::AddFormParts()
{
    m_mime = curl_mime_init(m_easy);
    if (!m_mime)
        return false;
    for (const Pair &param : m_params) {
        curl_mimepart *part = curl_mime_addpart(m_mime);
        curl_mime_name(part, param.first.c_str());
        curl_mime_data(part, param.second.data(), param.second.size());
    }
    for (const Pair &filePart : m_fileParts) {
        std::FILE *file = std::fopen(filePart.second.c_str(), "rb");
        if (!file) {
            std::printf("cannot open file for upload: %s\n", filePart.second.c_str());
            return false;
        }
        m_uploadFiles.push_back(file);
        struct stat info {};
        const curl_off_t size = fstat(fileno(file), &info) == 0 ? static_cast<curl_off_t>(info.st_size) : -1;
        curl_mimepart *part = curl_mime_addpart(m_mime);
        curl_mime_name(part, filePart.first.c_str());
        const CURLcode code = curl_mime_data_cb(part, size, readFilePart, seekFilePart, nullptr, file);
        if (code != CURLE_OK) {
            std::printf("formadd error: %d\n", static_cast<int>(code));
            return false;
        }
    }
    return true;
}

bool HttpRequest::Prepare(bool toFile)
{
    done = false;
    replyOk = false;
    downloadTotal = downloadNow = uploadTotal = uploadNow = 0;
    replyHeaders.Clear();
    status = 0;
    error.clear();
    m_fileBytes = 0;
    m_fileBodyStarted = false;
    m_fileBodyAccepted = false;
    if (!toFile) {
        Reset();
        resumeOffset = 0;
    }
    initialiseCurlOnce();

    m_easy = curl_easy_init();
    if (!m_easy) {
        done = true;
        return false;
    }
    for (const Pair &header : m_headers)
        m_headerList = curl_slist_append(m_headerList, (header.first + ": " + header.second).c_str());
    if (m_headerList)
        curl_easy_setopt(m_easy, CURLOPT_HTTPHEADER, m_headerList);

    if (method == Get) {
        curl_easy_setopt(m_easy, CURLOPT_URL, QueryUrl().c_str());
    } else {
        if (!AddFormParts())
            return false;
        curl_easy_setopt(m_easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(m_easy, CURLOPT_MIMEPOST, m_mime);
        static const char *const custom[] = {nullptr, nullptr, "DELETE", "PUT", "PATCH"};
        if (method >= Delete && method <= Patch)
            curl_easy_setopt(m_easy, CURLOPT_CUSTOMREQUEST, custom[method]);
    }

    curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_easy, CURLOPT_XFERINFOFUNCTION, &HttpRequest::OnProgress);
    curl_easy_setopt(m_easy, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(m_easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, toFile ? &HttpRequest::OnWriteFile : &HttpRequest::OnWrite);
    curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_HEADERFUNCTION, &HttpRequest::OnHeader);
    curl_easy_setopt(m_easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(m_easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(m_easy, CURLOPT_MAXREDIRS, 20L);
    curl_easy_setopt(m_easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(m_easy, CURLOPT_SOCKOPTFUNCTION, &onSocketOptions);
    curl_easy_setopt(m_easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(m_easy, CURLOPT_SSL_VERIFYHOST, 2L);
    const std::string caFile = CertificateAuthorityFile();
    if (!caFile.empty())
        curl_easy_setopt(m_easy, CURLOPT_CAINFO, caFile.c_str());
    m_toFile = toFile;
    return true;
}

bool HttpRequest::PrepareFileDownload(const std::string &path)
{
    Reset();
    resumeOffset = 0;
    m_downloadFile = std::fopen(path.c_str(), "wb");
    if (!m_downloadFile) {
        std::printf("can't open file '%s' for writing\n", path.c_str());
        return false;
    }
    if (!Prepare(true)) {
        Reset();
        std::printf("can't start file request\n");
        return false;
    }
    return true;
}

bool HttpRequest::PrepareResumedDownload(const std::string &path)
{
    Reset();
    m_downloadFile = std::fopen(path.c_str(), "ab");
    if (!m_downloadFile || fseeko(m_downloadFile, 0, SEEK_END) != 0) {
        std::printf("can't open file '%s' for appending\n", path.c_str());
        Reset();
        return false;
    }
    resumeOffset = ftello(m_downloadFile);
    for (auto it = m_headers.begin(); it != m_headers.end();)
        it = it->first == "Range" ? m_headers.erase(it) : it + 1;
    if (resumeOffset > 0)
        AddHeader("Range", "bytes=" + std::to_string(resumeOffset) + "-");
    if (!Prepare(true)) {
        Reset();
        std::printf("can't start file request\n");
        return false;
    }
    return true;
}

// Decides, at the first body byte, what the body does to the file: a fresh download takes
// a 200 body; a resumed one appends a 206 body that starts at the file's end, or starts
// over on a full 200 body. Every other reply leaves the file as it was.
bool HttpRequest::StartFileBody()
{
    m_fileBodyStarted = true;
    status = static_cast<unsigned>(replyHeaders.Status());
    if (status == 206 && resumeOffset > 0) {
        std::int64_t first = 0, last = 0, total = 0;
        if (!parseContentRange(replyHeaders.Get("Content-Range"), first, last, total) || first != resumeOffset) {
            error = "partial reply does not continue the file at " + std::to_string(resumeOffset);
            return false;
        }
        m_fileBodyAccepted = true;
    } else if (status == 200) {
        if (resumeOffset > 0) {
            if (std::fflush(m_downloadFile) != 0 || ftruncate(fileno(m_downloadFile), 0) != 0) {
                error = "cannot restart the partial file";
                return false;
            }
            resumeOffset = 0;
        }
        m_fileBodyAccepted = true;
    }
    return true;
}

bool HttpRequest::CheckFinalFileSize()
{
    if (status == 206) {
        std::int64_t first = 0, last = 0, total = 0;
        parseContentRange(replyHeaders.Get("Content-Range"), first, last, total);
        if (first + m_fileBytes != last + 1 || (total >= 0 && last + 1 != total)) {
            error = "partial reply ended at " + std::to_string(first + m_fileBytes) + " instead of " +
                    std::to_string(last + 1);
            return false;
        }
        return true;
    }
    // A decoded body is longer than the length sent; only an unencoded one can be compared.
    const std::string encoding = replyHeaders.Get("Content-Encoding");
    std::int64_t length = 0;
    if ((encoding.empty() || encoding == "identity") && parseLength(replyHeaders.Get("Content-Length"), length) &&
        length != m_fileBytes) {
        error = "reply of " + std::to_string(m_fileBytes) + " bytes instead of " + std::to_string(length);
        return false;
    }
    return true;
}

bool HttpRequest::Finish()
{
    done = true;
    replyOk = false;
    if (m_result != CURLE_OK) {
        std::fprintf(stderr, "curl_easy_perform() failed: %s\n", curl_easy_strerror(static_cast<CURLcode>(m_result)));
        if (error.empty())
            error = curl_easy_strerror(static_cast<CURLcode>(m_result));
        Reset();
        return false;
    }
    long code = 0;
    if (m_easy)
        curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &code);
    status = static_cast<unsigned>(code);

    if (m_toFile) {
        bool ok = true;
        if (!m_fileBodyStarted && m_downloadFile)
            ok = StartFileBody();
        status = static_cast<unsigned>(code);
        if (ok && m_fileBodyAccepted)
            ok = CheckFinalFileSize();
        if (m_downloadFile) {
            ok = std::fflush(m_downloadFile) == 0 && ok;
            ok = std::fclose(m_downloadFile) == 0 && ok;
            m_downloadFile = nullptr;
        }
        Reset();
        replyOk = ok;
        return ok;
    }

    std::string body;
    body.reserve(static_cast<std::size_t>(m_replyBytes));
    for (const std::string &chunk : m_replyChunks)
        body += chunk;
    Reset();
    if (status == 304) {
        replyOk = true;
        return true;
    }
    if (body.empty())
        return false;
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    Json::Value parsed;
    if (!reader->parse(body.data(), body.data() + body.size(), &parsed, &errors)) {
        error = "reply is not JSON";
        return false;
    }
    reply = std::move(parsed);
    replyOk = true;
    return true;
}

std::size_t HttpRequest::OnWrite(char *data, std::size_t size, std::size_t count, void *self)
{
    auto *request = static_cast<HttpRequest *>(self);
    const std::size_t n = size * count;
    if (n == 0)
        return 0;
    if (request->m_replyBytes + static_cast<std::int64_t>(n) > MaxReplyBytes) {
        request->error = "reply larger than " + std::to_string(MaxReplyBytes) + " bytes";
        return 0;
    }
    request->m_replyChunks.emplace_back(data, n);
    request->m_replyBytes += static_cast<std::int64_t>(n);
    return n;
}

std::size_t HttpRequest::OnWriteFile(char *data, std::size_t size, std::size_t count, void *self)
{
    auto *request = static_cast<HttpRequest *>(self);
    const std::size_t n = size * count;
    if (n == 0)
        return 0;
    if (!request->m_fileBodyStarted && !request->StartFileBody())
        return 0;
    if (!request->m_fileBodyAccepted || !request->m_downloadFile)
        return n; // an error page: read on, the file is not touched
    const std::size_t written = std::fwrite(data, 1, n, request->m_downloadFile);
    request->m_fileBytes += static_cast<std::int64_t>(written);
    return written;
}

std::size_t HttpRequest::OnHeader(char *data, std::size_t size, std::size_t count, void *self)
{
    auto *request = static_cast<HttpRequest *>(self);
    const std::size_t n = size * count;
    if (!request->replyHeaders.ParseLine(data, n))
        return n;
    const ReplyHeaders::Header &header = request->replyHeaders.All().back();
    const int code = request->replyHeaders.Status();
    if (code >= 300 && code < 400 && header.first.size() == 8 && strncasecmp(header.first.c_str(), "Location", 8) == 0 &&
        !request->RedirectAllowed(header.second)) {
        request->error = "redirect refused: " + header.second;
        return 0;
    }
    if (request->headerHook && !request->headerHook(header.first, header.second)) {
        request->error = "transfer stopped at header " + header.first;
        return 0;
    }
    return n;
}

// Only https on the original host and port: a login or upload never goes elsewhere.
bool HttpRequest::RedirectAllowed(const std::string &location) const
{
    char *current = nullptr;
    curl_easy_getinfo(m_easy, CURLINFO_EFFECTIVE_URL, &current);
    const UrlParts target = urlParts(current ? current : url, location);
    const UrlParts origin = urlParts(url);
    return target.ok && origin.ok && target.scheme == "https" && target.host == origin.host &&
           target.port == origin.port;
}

int HttpRequest::OnProgress(void *self, std::int64_t dlTotal, std::int64_t dlNow, std::int64_t ulTotal,
                            std::int64_t ulNow)
{
    auto *request = static_cast<HttpRequest *>(self);
    request->downloadTotal = static_cast<double>(dlTotal);
    request->downloadNow = static_cast<double>(dlNow);
    request->uploadTotal = static_cast<double>(ulTotal);
    request->uploadNow = static_cast<double>(ulNow);
    if (request->progressHook) {
        if (request->transferMode == DownloadToFile)
            request->progressHook(request->downloadTotal, request->downloadNow);
        else if (request->transferMode == UploadWithFile)
            request->progressHook(request->uploadTotal, request->uploadNow);
    }
    return 0;
}

} // namespace ruz
