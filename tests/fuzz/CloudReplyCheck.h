// The property checked on every reply body: whatever JSON the service sends, every reply
// rule returns one of its own status codes without throwing, list readers keep at most one
// record per array item, and a project's users are listed once each. Shared by the fuzz
// target and the unit test that replays the kept inputs.
#pragma once

#include "cloud/HttpRequest.h"
#include "cloud/RecordReaders.h"
#include "cloud/ReplyRules.h"

#include <json/reader.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace cloud_reply_check {

inline bool knownStatus(int status)
{
    return (status >= 0 && status <= 6) || (status >= 11 && status <= 20);
}

inline bool HoldsFor(const ruz::HttpRequest &request)
{
    const ruz::ProjectListResult list = ruz::ReadProjectListReply(request);
    const Json::ArrayIndex items = request.reply.isArray() ? request.reply.size() : 0;
    if (!knownStatus(list.status) || list.projects.size() > items)
        return false;
    for (const ruz::Project &project : list.projects) {
        std::set<std::string> users;
        for (const ruz::User &user : project.sharedWith)
            if (!users.insert(user.username).second)
                return false;
    }
    const ruz::ChatResult chat = ruz::ReadChatReply(request);
    const ruz::AssetListResult assets = ruz::ReadAssetListReply(request);
    const ruz::ServerListResult servers = ruz::ReadServerListReply(request);
    if (chat.messages.size() > items || assets.assets.size() > items || servers.servers.size() > items)
        return false;
    const int statuses[] = {ruz::ReadResult(request),
                            ruz::ReadRegisterReply(request).status,
                            ruz::ReadLoginReply(request).status,
                            ruz::ReadAddProjectReply(request),
                            ruz::ReadArchiveReply(request),
                            ruz::ReadDownloadReply(request),
                            ruz::ReadAddProjectFileReply(request).status,
                            ruz::ReadCopyFileReply(request).status,
                            ruz::ReadFileShareReply(request).status,
                            ruz::ReadProjectShareReply(request),
                            ruz::ReadDrillReportReply(request).status,
                            chat.status,
                            assets.status,
                            servers.status};
    for (const int status : statuses)
        if (!knownStatus(status))
            return false;
    return true;
}

inline bool Holds(const uint8_t *data, std::size_t size)
{
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    const char *text = reinterpret_cast<const char *>(data);
    Json::Value reply;
    std::string errors;
    const bool parsed = reader->parse(text, text + size, &reply, &errors);
    try {
        for (const unsigned status : {200u, 206u, 304u, 403u, 404u, 500u}) {
            ruz::HttpRequest request("https://127.0.0.1/");
            request.AddParam("username", "u");
            request.replyOk = parsed;
            request.status = status;
            request.reply = reply;
            if (!HoldsFor(request))
                return false;
        }
    } catch (...) {
        return false;
    }
    return true;
}

} // namespace cloud_reply_check
