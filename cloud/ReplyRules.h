// How a finished cloud request is judged: each request kind's rule reads the transport's
// result (usable reply, HTTP response code, JSON body) into a status code and the kind's
// result fields. Pure functions over a finished ruz::HttpRequest, any thread.
#pragma once

#include "cloud/Records.h"

#include <string>
#include <vector>

namespace ruz {

class HttpRequest;

// Status codes of every result; success is exactly Done and NotModified.
enum StatusCode {
    Done = 0,
    NotModified = 1,
    NoReply = 2,
    Refused = 3,
    NotKnownYet = 4,
    HttpError = 5,
    MoveFailed = 6,
    AlreadyShared = 11,
    CantShareWithSelf = 12,
    CantShareWithOwner = 13,
    UserNotFound = 14,
    FileExists = 15,
    UserNotProjectOwner = 16,
    FileNotProject = 17,
    FileNotEditable = 18,
    ProjectExists = 19,
    TooManyProjects = 20,
};

inline bool IsSuccess(int status)
{
    return status == Done || status == NotModified;
}

// "success" read as text is exactly "true" (a JSON true counts, 1 does not).
bool ReplySucceeded(const HttpRequest &request);
// "message" as text; empty when absent or not text.
std::string ReplyMessage(const HttpRequest &request);

// Most kinds: not usable 2, succeeded 0, else 3. Also password reset and logout.
int ReadResult(const HttpRequest &request);

struct RegisterResult {
    int status = Refused;
    bool sentActivationLink = false;
};
RegisterResult ReadRegisterReply(const HttpRequest &request);

struct LoginResult {
    int status = NoReply;
    std::string sessionId;
    std::string userName; // the request's own "username" parameter
    User user;
};
LoginResult ReadLoginReply(const HttpRequest &request);
// As the login rule, for a session check (sessionId and userName stay empty).
LoginResult ReadSessionReply(const HttpRequest &request);

struct ProjectListResult {
    int status = NoReply;
    std::vector<Project> projects;
};
ProjectListResult ReadProjectListReply(const HttpRequest &request);

int ReadAddProjectReply(const HttpRequest &request);
int ReadArchiveReply(const HttpRequest &request);
// 200, or 206 continuing a resumed file: 0; other codes 5.
int ReadDownloadReply(const HttpRequest &request);

struct DatedResult {
    int status = NoReply;
    DateTime date;
};
DatedResult ReadAddProjectFileReply(const HttpRequest &request);
DatedResult ReadCopyFileReply(const HttpRequest &request);

struct FileShareResult {
    int status = NoReply;
    std::string shareId;
    std::string prescriptionUrl;
    bool sharedWithStart = false;
};
FileShareResult ReadFileShareReply(const HttpRequest &request);
int ReadProjectShareReply(const HttpRequest &request);

struct ChatResult {
    int status = NoReply;
    std::vector<ChatMessage> messages;
};
ChatResult ReadChatReply(const HttpRequest &request);

struct AssetListResult {
    int status = NoReply;
    std::vector<AssetFile> assets;
};
AssetListResult ReadAssetListReply(const HttpRequest &request);

struct ServerListResult {
    int status = NoReply;
    std::vector<ServerInfo> servers;
};
ServerListResult ReadServerListReply(const HttpRequest &request);

struct DrillReportResult {
    int status = NoReply;
    std::string reportUrl;
};
DrillReportResult ReadDrillReportReply(const HttpRequest &request);

} // namespace ruz
