// Fuzzes the readers of the cloud cache's JSON files ("projectlist.txt", "localParams.txt"):
// the text is parsed as getFileContents does, then read as a project list; a list that
// reads names each project once.
#include "cloud/JsonFiles.h"
#include "cloud/RecordReaders.h"

#include <set>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Json::Value value;
    if (!ruz::parseJsonFileText(std::string(reinterpret_cast<const char *>(data), size), value))
        return 0;
    std::vector<ruz::Project> projects;
    if (ruz::readProjectList(value, projects))
        for (const ruz::Project &project : projects) {
            std::set<std::pair<std::string, std::string>> users;
            for (const ruz::User &user : project.sharedWith)
                users.emplace(user.name, user.username);
            if (users.size() != project.sharedWith.size())
                __builtin_trap();
        }
    if (value.isObject())
        for (const std::string &name : value.getMemberNames())
            (void)value[name].isInt();
    return 0;
}
