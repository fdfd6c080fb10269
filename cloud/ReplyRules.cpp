#include "cloud/ReplyRules.h"

#include "cloud/HttpRequest.h"
#include "cloud/RecordReaders.h"

#include <exception>

namespace ruz {

namespace {

// A member as text with a default; an array or object, or a reply that is no object, gives
// the default.
std::string memberText(const Json::Value &reply, const char *name, const char *fallback = "")
{
    try {
        return reply.isObject() ? reply.get(name, fallback).asString() : std::string(fallback);
    } catch (const std::exception &) {
        return fallback;
    }
}

bool memberBool(const Json::Value &reply, const char *name, bool fallback)
{
    try {
        return reply.isObject() ? reply.get(name, fallback).asBool() : fallback;
    } catch (const std::exception &) {
        return fallback;
    }
}

} // namespace

bool ReplySucceeded(const HttpRequest &request)
{
    return memberText(request.reply, "success", "false") == "true";
}

std::string ReplyMessage(const HttpRequest &request)
{
    return memberText(request.reply, "message");
}

int ReadResult(const HttpRequest &request)
{
    if (!request.replyOk)
        return NoReply;
    return ReplySucceeded(request) ? Done : Refused;
}

RegisterResult ReadRegisterReply(const HttpRequest &request)
{
    RegisterResult result;
    if (request.replyOk && ReplySucceeded(request)) {
        result.status = Done;
        result.sentActivationLink = memberBool(request.reply, "sentActivationLink", true);
    }
    return result;
}

LoginResult ReadSessionReply(const HttpRequest &request)
{
    LoginResult result;
    if (!request.replyOk) {
        result.status = request.status == 403 ? Refused : NoReply;
        return result;
    }
    if (!ReplySucceeded(request)) {
        result.status = Refused;
        return result;
    }
    if (!readUserExtended(request.reply, result.user))
        result.user = User();
    result.status = Done;
    return result;
}

LoginResult ReadLoginReply(const HttpRequest &request)
{
    LoginResult result = ReadSessionReply(request);
    if (result.status == Done) {
        result.sessionId = memberText(request.reply, "sessionid");
        result.userName = request.Param("username");
    }
    return result;
}

ProjectListResult ReadProjectListReply(const HttpRequest &request)
{
    ProjectListResult result;
    if (request.status == 403) {
        result.status = Refused;
    } else if (!request.replyOk) {
        result.status = NoReply;
    } else if (request.status == 304) {
        result.status = NotModified;
    } else {
        result.status = readProjectList(request.reply, result.projects) ? Done : Refused;
    }
    return result;
}

int ReadAddProjectReply(const HttpRequest &request)
{
    if (!request.replyOk)
        return NoReply;
    if (ReplySucceeded(request))
        return Done;
    const std::string message = ReplyMessage(request);
    if (message == "project-exists")
        return ProjectExists;
    if (message == "too-many-projects")
        return TooManyProjects;
    return Refused;
}

int ReadArchiveReply(const HttpRequest &request)
{
    if (request.replyOk && ReplySucceeded(request))
        return Done;
    if (request.status == 403)
        return Refused;
    return request.status == 404 ? HttpError : NoReply;
}

int ReadDownloadReply(const HttpRequest &request)
{
    if (!request.replyOk)
        return NoReply;
    if (request.status == 200 || (request.status == 206 && request.resumeOffset > 0))
        return Done;
    return HttpError;
}

DatedResult ReadAddProjectFileReply(const HttpRequest &request)
{
    DatedResult result;
    if (!request.replyOk)
        return result;
    if (ReplySucceeded(request)) {
        result.status = Done;
        result.date = readDate(request.reply.isObject() ? request.reply.get("date", Json::Value()) : Json::Value());
    } else {
        result.status = Refused;
    }
    return result;
}

DatedResult ReadCopyFileReply(const HttpRequest &request)
{
    DatedResult result;
    result.date = readDate(request.reply.isObject() ? request.reply.get("date", Json::Value()) : Json::Value());
    if (!request.replyOk)
        return result;
    const std::string message = ReplyMessage(request);
    if (ReplySucceeded(request))
        result.status = Done;
    else if (message == "file-exists")
        result.status = FileExists;
    else if (message == "user-not-project-owner")
        result.status = UserNotProjectOwner;
    else if (message == "file-not-editable")
        result.status = FileNotEditable;
    else if (request.status == 404 || message == "file-not-project")
        result.status = FileNotProject;
    else
        result.status = Refused;
    return result;
}

FileShareResult ReadFileShareReply(const HttpRequest &request)
{
    FileShareResult result;
    if (!request.replyOk)
        return result;
    if (ReplySucceeded(request)) {
        result.status = Done;
        result.shareId = memberText(request.reply, "shareId");
        result.prescriptionUrl = memberText(request.reply, "prescriptionUrl");
        result.sharedWithStart = memberBool(request.reply, "sharedWithStart", false);
        return result;
    }
    const std::string message = ReplyMessage(request);
    if (message == "already-shared")
        result.status = AlreadyShared;
    else if (message == "user-not-found")
        result.status = UserNotFound;
    else if (message == "cant-share-with-self")
        result.status = CantShareWithSelf;
    else if (message == "cant-share-with-owner")
        result.status = CantShareWithOwner;
    else
        result.status = Refused;
    return result;
}

int ReadProjectShareReply(const HttpRequest &request)
{
    if (!request.replyOk)
        return NoReply;
    if (ReplySucceeded(request))
        return Done;
    const std::string message = ReplyMessage(request);
    if (message == "cant-share-with-self")
        return CantShareWithSelf;
    return message == "already-shared" ? AlreadyShared : Refused;
}

ChatResult ReadChatReply(const HttpRequest &request)
{
    ChatResult result;
    if (!request.replyOk)
        return result;
    if (request.status != 200)
        result.status = Refused;
    else
        result.status = readChatList(request.reply, result.messages) ? Done : Refused;
    return result;
}

AssetListResult ReadAssetListReply(const HttpRequest &request)
{
    AssetListResult result;
    if (request.replyOk)
        result.status = readAssetFileList(request.reply, result.assets) ? Done : Refused;
    return result;
}

ServerListResult ReadServerListReply(const HttpRequest &request)
{
    ServerListResult result;
    if (!request.replyOk)
        return result;
    if (request.status != 200)
        result.status = HttpError;
    else
        result.status = readServerInfoList(request.reply, result.servers) ? Done : HttpError;
    return result;
}

DrillReportResult ReadDrillReportReply(const HttpRequest &request)
{
    DrillReportResult result;
    if (!request.replyOk)
        return result;
    if (ReplySucceeded(request)) {
        result.status = Done;
        result.reportUrl = memberText(request.reply, "reportUrl");
    } else {
        result.status = Refused;
    }
    return result;
}

} // namespace ruz
