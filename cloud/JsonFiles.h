// JSON files of the client's caches ("projectlist.txt", "localParams.txt", ...).
// getFileContents reads a whole file (up to the first zero byte) and parses it;
// writeJsonToFile writes a value through "<path>.part" renamed over the file, so a crash
// leaves the old file or the new one. Any thread; callers serialise access to one file.
#pragma once

#include <json/value.h>

#include <string>

namespace ruz {

// False when the file cannot be opened, is empty, is larger than MaxJsonFileBytes or is
// not JSON ("getFileContents: can't open %s for reading" for an unopenable file).
bool getFileContents(const std::string &path, Json::Value &value);
bool writeJsonToFile(const Json::Value &value, const std::string &path);
// The parsing step of getFileContents: the text up to its first zero byte, parsed.
bool parseJsonFileText(std::string text, Json::Value &value);

constexpr long long MaxJsonFileBytes = 256ll << 20;

} // namespace ruz
