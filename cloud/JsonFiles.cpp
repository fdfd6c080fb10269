#include "cloud/JsonFiles.h"

#include "cloud/LocalCache.h"

#include <json/reader.h>
#include <json/writer.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>

namespace ruz {

bool getFileContents(const std::string &path, Json::Value &value)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        std::printf("getFileContents: can't open %s for reading\n", path.c_str());
        return false;
    }
    std::string text;
    char chunk[65536];
    for (;;) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
        if (got == 0)
            break;
        if (static_cast<long long>(text.size() + got) > MaxJsonFileBytes)
            return false;
        text.append(chunk, got);
    }
    return parseJsonFileText(std::move(text), value);
}

bool parseJsonFileText(std::string text, Json::Value &value)
{
    text.resize(std::strlen(text.c_str())); // the text ends at the first zero byte
    if (text.empty())
        return false;
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    Json::Value parsed;
    if (!reader->parse(text.data(), text.data() + text.size(), &parsed, &errors))
        return false;
    value = std::move(parsed);
    return true;
}

bool writeJsonToFile(const Json::Value &value, const std::string &path)
{
    std::ostringstream text;
    text << value;
    return writeFileAtomically(path, text.str());
}

} // namespace ruz
