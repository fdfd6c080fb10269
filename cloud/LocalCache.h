// ruz::LocalCache: a folder of downloaded cloud files with their server dates in "map.txt",
// so that a file whose server date has not changed is served from disk. Keys come from
// server names (CacheKeys.h); a key that could leave the folder has no path here, so no
// name the server sends can place a file outside the cache. "map.txt" is replaced
// atomically: a crash leaves the old map or the new one, never a torn one.
// Not synchronised: the client uses it under its mutex.
#pragma once

#include "cloud/CacheMap.h"

#include <string>

namespace ruz {

class LocalCache
{
public:
    // Opens the folder (creating it, one level) and reads its map; a missing or unreadable
    // map gives an empty version 1 cache. False when the folder is empty or cannot be made.
    bool Open(const std::string &folder);
    bool IsOpen() const { return m_open; }
    const std::string &Path() const { return m_path; }
    int Version() const { return m_map.version; }

    std::string ProjectFileKey(const std::string &project, const std::string &file) const;
    // path + "/" + key; empty for a key that IsSafeCacheKey refuses or a closed cache.
    std::string PathOf(const std::string &key) const;
    // The stored date; unset when the key is absent.
    DateTime GetDate(const std::string &key) const;
    // False when the cache is closed or the key unsafe; else stores it and marks the map dirty.
    bool SetDate(const std::string &key, const DateTime &date);
    bool Dirty() const { return m_dirty; }

    bool ReadMap();
    // Writes "map.txt" (through a temporary file renamed over it) and clears the dirty mark.
    bool WriteMap();

private:
    bool m_open = false;
    bool m_dirty = false;
    std::string m_path;
    CacheMap m_map;
};

// Writes bytes to path through "<path>.part" renamed over it; false (nothing replaced)
// when any step fails.
bool writeFileAtomically(const std::string &path, const std::string &bytes);

} // namespace ruz
