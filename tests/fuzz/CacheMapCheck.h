// The property checked on every input of the cache map reader: a map that reads writes
// back (versions 0 and 1) to JSON that reads to the same map; a map that does not read
// is left empty at version 1. Shared by the fuzz target and the unit test that replays the
// kept inputs.
#pragma once

#include "cloud/CacheMap.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace cache_map_check {

inline bool Holds(const uint8_t *data, std::size_t size)
{
    ruz::CacheMap map;
    map.version = 0;
    map.dates["before"] = ruz::DateTime();
    if (!ruz::ParseCacheMap(std::string(reinterpret_cast<const char *>(data), size), map))
        return map.version == 1 && map.dates.empty();
    if (map.version != 0 && map.version != 1)
        return map.dates.empty();
    std::string text;
    if (!ruz::CacheMapToText(map, text))
        return false;
    ruz::CacheMap again;
    if (!ruz::ParseCacheMap(text, again))
        return false;
    if (again.version != map.version || again.dates.size() != map.dates.size())
        return false;
    for (const auto &entry : map.dates) {
        const auto found = again.dates.find(entry.first);
        if (found == again.dates.end() || found->second != entry.second)
            return false;
    }
    return true;
}

} // namespace cache_map_check
