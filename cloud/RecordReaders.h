// The cloud records in and out of JSON.
//
// Readers share one convention: an absent member reads as its default (empty text, false,
// 0, unless noted); a number read as text gives its decimal form; any other impossible
// conversion (an object where text is expected, text where a boolean is) makes the reader
// print "<reader>: <reason>" to standard output and return false. Readers never throw.
// List readers clear their vector first; a null value reads as an empty list. Only
// readAssetMetadata, a part of readAssetFile, lets its exception reach its caller. Pure
// functions, any thread.
#pragma once

#include "cloud/Records.h"

#include <string>
#include <vector>

namespace Json {
class Value;
}

namespace ruz {

bool readUser(const Json::Value &value, User &user);
// The reply's "user" and its "featureFlags".
bool readUserExtended(const Json::Value &reply, User &user);
bool readPatient(const Json::Value &value, PatientData &patient);
bool readProjectFileShare(const Json::Value &value, ProjectFileShare &share);
// A project with its files; a file's shares include the project's shares, and sharedWith
// lists every user of the project's and the files' shares once.
bool readProject(const Json::Value &value, Project &project);
// Projects that cannot be read are skipped.
bool readProjectList(const Json::Value &value, std::vector<Project> &projects);
bool readChatList(const Json::Value &value, std::vector<ChatMessage> &messages);
bool readAssetMetadata(const Json::Value &value, AssetMetadata &metadata);
bool readAssetFile(const Json::Value &value, AssetFile &asset);
bool readAssetFileList(const Json::Value &value, std::vector<AssetFile> &assets);
bool readServerInfoList(const Json::Value &value, std::vector<ServerInfo> &servers);

// The patient as the service stores it; extra entries with empty values are left out.
Json::Value writePatient(const PatientData &patient);
// The registration fields; e-mail, user name and password travel as their own parameters.
Json::Value writeRegisterUserData(const RegisterUserData &data);
// jsoncpp's default styled text (indented, members in name order).
std::string JsonText(const Json::Value &value);

} // namespace ruz
