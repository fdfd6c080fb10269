// The content of a cache folder's "map.txt": for each cache key, the server date of the
// copy on disk. Version 1 is an object {"version": 1, "items": [...]}, version 0 (older
// caches) the bare array of items; each item is {"path": key, "date": ISO date}.
// Reading is all or nothing: text that is not a readable map leaves an empty version 1
// map. Pure functions, any thread.
#pragma once

#include "cloud/DateTime.h"

#include <string>
#include <unordered_map>

namespace Json {
class Value;
}

namespace ruz {

struct CacheMap {
    int version = 1;
    std::unordered_map<std::string, DateTime> dates;
};

// Reads the text of "map.txt" into map. A root object of another version than 0 or 1
// reads as that version with no entries. False (with an empty version 1 map and
// "can't parse json" printed) for text that is not JSON, a root of another type, an
// "items" that is not an array, or a member of the wrong type.
bool ParseCacheMap(const std::string &text, CacheMap &map);

// The JSON of the map in its version; false (printing "Can't write for version N") for a
// version other than 0 and 1.
bool CacheMapToJson(const CacheMap &map, Json::Value &root);

// The text of "map.txt". Keys are written byte for byte (not re-encoded), so that a key
// that is not valid UTF-8 still names the same file when the map is read back.
bool CacheMapToText(const CacheMap &map, std::string &text);

} // namespace ruz
