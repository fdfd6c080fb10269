#include "cloud/RecordReaders.h"

#include <json/value.h>
#include <json/writer.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <ctime>
#include <exception>

namespace ruz {

namespace {

// A member without copying it (jsoncpp's get copies whole subtrees): null when absent;
// like get, a value that is neither an object nor null throws.
const Json::Value &member(const Json::Value &object, const char *name)
{
    static const Json::Value null;
    if (object.isNull())
        return null;
    if (!object.isObject())
        throw std::runtime_error(std::string("member \"") + name + "\" of a value that is no object");
    const Json::Value *found = object.find(name, name + std::strlen(name));
    return found ? *found : null;
}

// Member reads with the readers' defaults; jsoncpp throws on impossible conversions.
std::string text(const Json::Value &object, const char *name)
{
    return member(object, name).asString();
}

bool boolean(const Json::Value &object, const char *name, bool fallback = false)
{
    const Json::Value &value = member(object, name);
    return value.isNull() ? fallback : value.asBool();
}

int integer(const Json::Value &object, const char *name)
{
    return member(object, name).asInt();
}

std::int64_t integer64(const Json::Value &object, const char *name)
{
    return member(object, name).asInt64();
}

DateTime date(const Json::Value &object, const char *name)
{
    return readDate(member(object, name));
}

bool fail(const char *reader, const std::exception &error)
{
    std::printf("%s: %s\n", reader, error.what());
    return false;
}

bool readUserFields(const Json::Value &value, User &user)
{
    user = User();
    user.name = text(value, "name");
    user.username = text(value, "username");
    const Json::Value &additional = member(value, "additionalData");
    if (additional.isObject()) {
        user.doctorCode = text(additional, "doctorCode");
        user.firstName = text(additional, "firstName");
        user.lastName = text(additional, "lastName");
        user.job = text(additional, "job");
        user.receiveEmailNotifications = boolean(additional, "receiveEmailNotifications", true);
    }
    return true;
}

void readShares(const Json::Value &list, std::vector<ProjectFileShare> &shares)
{
    if (!list.isArray())
        return;
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        ProjectFileShare share;
        if (readProjectFileShare(list[i], share))
            shares.push_back(share);
    }
}

bool containsUser(const std::vector<ProjectFileShare> &shares, const std::string &username)
{
    for (const ProjectFileShare &share : shares)
        if (share.withUser.username == username)
            return true;
    return false;
}

} // namespace

bool readUser(const Json::Value &value, User &user)
{
    if (!value.isObject())
        return false;
    try {
        return readUserFields(value, user);
    } catch (const std::exception &error) {
        return fail("readUser", error);
    }
}

bool readUserExtended(const Json::Value &reply, User &user)
{
    try {
        if (!readUser(member(reply, "user"), user))
            return false;
        user.featureFlags.clear();
        const Json::Value &flags = member(reply, "featureFlags");
        if (flags.isObject())
            for (const std::string &name : flags.getMemberNames())
                user.featureFlags[name] = flags[name].asString();
        return true;
    } catch (const std::exception &error) {
        return fail("readUserExtended", error);
    }
}

bool readPatient(const Json::Value &value, PatientData &patient)
{
    try {
        patient = PatientData();
        patient.firstName = text(value, "firstName");
        patient.lastName = text(value, "lastName");
        patient.dateOfBirth = date(value, "dateOfBirth");
        patient.notes = text(value, "notes");
        const Json::Value &extra = member(value, "extra");
        if (extra.isObject())
            for (const std::string &name : extra.getMemberNames())
                if (extra[name].isString())
                    patient.extra[name] = extra[name].asString();
        return true;
    } catch (const std::exception &error) {
        return fail("readPatient", error);
    }
}

bool readProjectFileShare(const Json::Value &value, ProjectFileShare &share)
{
    try {
        share = ProjectFileShare();
        share.anonymized = boolean(value, "anonymized");
        share.editable = boolean(value, "editable");
        readUser(member(value, "withUser"), share.withUser);
        share.date = date(value, "date");
        return true;
    } catch (const std::exception &error) {
        return fail("readProjectFileShare", error);
    }
}

bool readProject(const Json::Value &value, Project &project)
{
    try {
        project = Project();
        project.name = text(value, "name");
        readPatient(member(value, "patientData"), project.patient);
        project.createDate = date(value, "createDate");
        project.changeDate = date(value, "changeDate");
        project.mine = boolean(value, "mine", true);
        readUser(member(value, "owner"), project.owner);

        std::vector<ProjectFileShare> projectShares;
        readShares(member(value, "shares"), projectShares);
        // Every user once, also when the server lists one twice.
        std::vector<ProjectFileShare> everyone;
        for (const ProjectFileShare &share : projectShares)
            if (!containsUser(everyone, share.withUser.username))
                everyone.push_back(share);

        const Json::Value &files = member(value, "files");
        if (files.isArray()) {
            for (Json::ArrayIndex i = 0; i < files.size(); ++i) {
                const Json::Value &item = files[i];
                ProjectFile file;
                file.name = text(item, "name");
                file.type = text(item, "type");
                file.editable = boolean(item, "editable");
                file.editableWithStart = boolean(item, "editableWithStart");
                file.editableAsPro = boolean(item, "editableAsPro");
                file.localCreateDate = date(item, "localCreateDate");
                readUser(member(item, "uploadedBy"), file.uploadedBy);
                file.status = integer(item, "status");
                const Json::Value &stored = member(item, "file");
                file.createDate = date(stored, "createDate");
                file.changeDate = date(stored, "changeDate");
                file.size = integer64(stored, "size");
                file.mine = project.mine;
                readShares(member(item, "shares"), file.shares);
                for (const ProjectFileShare &share : projectShares)
                    if (!containsUser(file.shares, share.withUser.username))
                        file.shares.push_back(share);
                for (const ProjectFileShare &share : file.shares)
                    if (!containsUser(everyone, share.withUser.username))
                        everyone.push_back(share);
                project.files.push_back(std::move(file));
            }
        }
        for (const ProjectFileShare &share : everyone)
            project.sharedWith.push_back(share.withUser);
        return true;
    } catch (const std::exception &error) {
        return fail("readProject", error);
    }
}

bool readProjectList(const Json::Value &value, std::vector<Project> &projects)
{
    projects.clear();
    try {
        for (Json::ArrayIndex i = 0; i < value.size(); ++i) {
            Project project;
            if (readProject(value[i], project))
                projects.push_back(std::move(project));
            else
                std::printf("failed to parse project from json item %d\n", static_cast<int>(i));
        }
        return true;
    } catch (const std::exception &error) {
        return fail("readProjectList", error);
    }
}

bool readChatList(const Json::Value &value, std::vector<ChatMessage> &messages)
{
    messages.clear();
    try {
        for (Json::ArrayIndex i = 0; i < value.size(); ++i) {
            const Json::Value &item = value[i];
            ChatMessage message;
            message.mine = boolean(item, "mine");
            message.id = integer(item, "id");
            message.fromUser = text(item, "fromUser");
            message.text = text(item, "text");
            message.date = date(item, "date");
            message.system = text(item, "type") == "1";
            messages.push_back(std::move(message));
        }
        return true;
    } catch (const std::exception &error) {
        return fail("readChatList", error);
    }
}

bool readAssetMetadata(const Json::Value &value, AssetMetadata &metadata)
{
    metadata = AssetMetadata();
    metadata.confirmed = boolean(value, "confirmed");
    metadata.version = text(value, "version");
    metadata.vendor = text(value, "vendor");
    metadata.changelog = text(value, "changelog");
    metadata.os = text(value, "os");
    const std::time_t seconds = static_cast<std::time_t>(integer64(value, "uploadDate") / 1000);
    std::tm utc{};
    if (gmtime_r(&seconds, &utc))
        metadata.uploadDate = DateTime{utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                                       utc.tm_hour,        utc.tm_min,     utc.tm_sec};
    metadata.overwriteSTLLibrary = boolean(value, "overwriteSTLLibrary");
    return true;
}

bool readAssetFile(const Json::Value &value, AssetFile &asset)
{
    if (!value.isObject())
        return false;
    try {
        asset = AssetFile();
        asset.name = text(value, "name");
        asset.pool = text(value, "pool");
        const Json::Value &stored = member(value, "file");
        asset.size = integer64(stored, "size");
        asset.createDate = date(stored, "createDate");
        asset.changeDate = date(stored, "changeDate");
        const Json::Value &metadata = member(value, "updaterMetadata");
        if (metadata.isObject())
            readAssetMetadata(metadata, asset.metadata);
        return true;
    } catch (const std::exception &error) {
        return fail("readAssetFile", error);
    }
}

bool readAssetFileList(const Json::Value &value, std::vector<AssetFile> &assets)
{
    assets.clear();
    try {
        for (Json::ArrayIndex i = 0; i < value.size(); ++i) {
            AssetFile asset;
            if (readAssetFile(value[i], asset))
                assets.push_back(std::move(asset));
        }
        return true;
    } catch (const std::exception &error) {
        return fail("readAssetFileList", error);
    }
}

bool readServerInfoList(const Json::Value &value, std::vector<ServerInfo> &servers)
{
    servers.clear();
    if (!value.isArray())
        return false;
    try {
        for (Json::ArrayIndex i = 0; i < value.size(); ++i) {
            const Json::Value &item = value[i];
            if (item.isObject())
                servers.push_back(ServerInfo{text(item, "url"), text(item, "name")});
        }
        return true;
    } catch (const std::exception &error) {
        return fail("readServerInfoList", error);
    }
}

Json::Value writePatient(const PatientData &patient)
{
    Json::Value object(Json::objectValue);
    object["firstName"] = patient.firstName;
    object["lastName"] = patient.lastName;
    object["dateOfBirth"] = FormatIsoDateTime(patient.dateOfBirth);
    object["notes"] = patient.notes;
    Json::Value extra(Json::objectValue);
    for (const auto &entry : patient.extra)
        if (!entry.second.empty())
            extra[entry.first] = entry.second;
    object["extra"] = extra;
    return object;
}

Json::Value writeRegisterUserData(const RegisterUserData &data)
{
    Json::Value object(Json::objectValue);
    object["firstName"] = data.firstName;
    object["lastName"] = data.lastName;
    object["organization"] = data.organization;
    object["organizationName"] = data.organizationName;
    object["job"] = data.job;
    object["address1"] = data.address1;
    object["address2"] = data.address2;
    object["city"] = data.city;
    object["zip"] = data.zip;
    object["state"] = data.state;
    object["country"] = data.country;
    object["telephone"] = data.telephone;
    object["language"] = data.language;
    return object;
}

std::string JsonText(const Json::Value &value)
{
    Json::StreamWriterBuilder builder;
    return Json::writeString(builder, value);
}

} // namespace ruz
