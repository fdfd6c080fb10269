#include "cloud/Records.h"

#include <algorithm>
#include <tuple>

namespace ruz {

bool operator==(const User &a, const User &b)
{
    return a.name == b.name && a.username == b.username;
}

namespace {

bool sameShares(const std::vector<ProjectFileShare> &a, const std::vector<ProjectFileShare> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const ProjectFileShare &x, const ProjectFileShare &y) {
        return x.editable == y.editable && x.anonymized == y.anonymized && x.withUser == y.withUser;
    });
}

} // namespace

bool operator==(const ProjectFile &a, const ProjectFile &b)
{
    return a.name == b.name && a.localPath == b.localPath && a.createDate == b.createDate &&
           a.changeDate == b.changeDate && a.size == b.size && a.type == b.type && a.status == b.status &&
           a.mine == b.mine && a.uploadedByMe == b.uploadedByMe && a.localUser == b.localUser &&
           sameShares(a.shares, b.shares) && a.editable == b.editable && a.editableWithStart == b.editableWithStart &&
           a.viewed == b.viewed && a.uploadedHere == b.uploadedHere;
}

bool Project::operator==(const Project &o) const
{
    return name == o.name && changeDate == o.changeDate && createDate == o.createDate &&
           patient.firstName == o.patient.firstName && patient.lastName == o.patient.lastName &&
           patient.dateOfBirth == o.patient.dateOfBirth && patient.notes == o.patient.notes && mine == o.mine &&
           owner == o.owner && sharedWith == o.sharedWith && viewed == o.viewed && chatViewed == o.chatViewed &&
           chatDate == o.chatDate && chatViewedDate == o.chatViewedDate && files == o.files;
}

bool ProjectListChanges::Contains(const std::string &name) const
{
    for (const auto *list : {&changed, &added, &removed})
        if (std::find(list->begin(), list->end(), name) != list->end())
            return true;
    return false;
}

int CompareDates(const DateTime &a, const DateTime &b)
{
    const auto ta = std::tie(a.year, a.month, a.day, a.hour, a.minute, a.second);
    const auto tb = std::tie(b.year, b.month, b.day, b.hour, b.minute, b.second);
    return ta < tb ? -1 : (tb < ta ? 1 : 0);
}

bool ProjectLess::operator()(const Project &a, const Project &b) const
{
    if (const int order = CompareDates(a.changeDate, b.changeDate))
        return order > 0;
    return std::tie(a.patient.lastName, a.patient.firstName, a.name) <
           std::tie(b.patient.lastName, b.patient.firstName, b.name);
}

bool ProjectFileLess::operator()(const ProjectFile &a, const ProjectFile &b) const
{
    if (const int order = CompareDates(a.changeDate, b.changeDate))
        return order > 0;
    return a.name < b.name;
}

bool ProjectFileShareLess::operator()(const ProjectFileShare &a, const ProjectFileShare &b) const
{
    if (const int order = CompareDates(a.date, b.date))
        return order > 0;
    return a.withUser.name < b.withUser.name;
}

bool UserNameLess::operator()(const User &a, const User &b) const
{
    return a.name < b.name;
}

} // namespace ruz
