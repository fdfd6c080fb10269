// The cloud service's data as the client keeps it: users, patients, projects with their
// files and shares, chat messages, asset files and server entries, plus the equality and
// the orderings the browser sorts and compares project lists with. Plain values; the JSON
// readers and writers live in RecordReaders.h.
#pragma once

#include "cloud/DateTime.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace ruz {

struct User {
    std::string name;
    std::string username;
    std::string doctorCode;
    std::string firstName;
    std::string lastName;
    std::string job;
    bool receiveEmailNotifications = true;
    std::unordered_map<std::string, std::string> featureFlags; // "download_resume" switches resuming on
};

// Users are the same user when their name and user name are.
bool operator==(const User &a, const User &b);
inline bool operator!=(const User &a, const User &b) { return !(a == b); }

struct PatientData {
    std::string firstName;
    std::string lastName;
    DateTime dateOfBirth;
    std::string notes;
    std::map<std::string, std::string> extra;
};

struct ProjectFileShare {
    bool editable = false;
    bool anonymized = false;
    User withUser;
    DateTime date;
};

struct ProjectFile {
    std::string name;
    std::string localPath;
    DateTime createDate;
    DateTime changeDate;
    DateTime localCreateDate;
    std::int64_t size = 0;
    std::string type;
    int status = 0;
    bool mine = true;
    bool uploadedByMe = false;
    bool uploadedHere = false;
    User localUser;
    User uploadedBy;
    std::vector<ProjectFileShare> shares;
    bool editable = true;
    bool editableWithStart = false;
    bool editableAsPro = false;
    bool viewed = false;
};

// Compares what a user sees change: not localCreateDate, uploadedBy, editableAsPro nor
// the shares' dates.
bool operator==(const ProjectFile &a, const ProjectFile &b);
inline bool operator!=(const ProjectFile &a, const ProjectFile &b) { return !(a == b); }

struct Project {
    std::string name;
    DateTime changeDate;
    DateTime createDate;
    std::vector<ProjectFile> files;
    PatientData patient;
    bool mine = true;
    User owner;
    std::vector<User> sharedWith; // every user the project or a file is shared with, once
    bool viewed = false;
    bool chatViewed = false;
    DateTime chatDate;
    DateTime chatViewedDate;

    // The patient's extra fields take no part.
    bool operator==(const Project &other) const;
    bool operator!=(const Project &other) const { return !(*this == other); }
};

struct ChatMessage {
    bool mine = false;
    int id = 0;
    std::string fromUser;
    std::string text;
    DateTime date;
    bool system = false;
};

struct AssetMetadata {
    bool confirmed = false;
    std::string version;
    std::string vendor;
    std::string changelog;
    std::string os;
    DateTime uploadDate; // UTC
    bool overwriteSTLLibrary = false;
};

struct AssetFile {
    std::string pool;
    std::string name;
    DateTime createDate;
    DateTime changeDate;
    std::int64_t size = 0;
    AssetMetadata metadata;
};

struct ServerInfo {
    std::string url;
    std::string name;
};

struct RegisterUserData {
    std::string email, username, password, firstName, lastName, address1, address2, city, country, zip, state,
        telephone, organizationName, organization, job, language;
};

struct ProjectListChanges {
    std::vector<std::string> changed, added, removed;
    bool Contains(const std::string &name) const;
};

// Strict weak orders for sorting a new project list: newest change first, then by names.
struct ProjectLess {
    bool operator()(const Project &a, const Project &b) const;
};
struct ProjectFileLess {
    bool operator()(const ProjectFile &a, const ProjectFile &b) const;
};
struct ProjectFileShareLess {
    bool operator()(const ProjectFileShare &a, const ProjectFileShare &b) const;
};
struct UserNameLess {
    bool operator()(const User &a, const User &b) const;
};

// Negative, zero or positive as a is earlier than, equal to or later than b.
int CompareDates(const DateTime &a, const DateTime &b);

} // namespace ruz
