#include "cloud/LocalCache.h"

#include "cloud/CacheKeys.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace ruz {

bool writeFileAtomically(const std::string &path, const std::string &bytes)
{
    const std::string part = path + ".part";
    std::FILE *file = std::fopen(part.c_str(), "wb");
    if (!file) {
        std::printf("writeJsonToFile: Can't open file for writing: %s\n", path.c_str());
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = std::fflush(file) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    std::error_code error;
    if (ok)
        std::filesystem::rename(part, path, error);
    if (!ok || error) {
        std::filesystem::remove(part, error);
        return false;
    }
    return true;
}

bool LocalCache::Open(const std::string &folder)
{
    m_open = false;
    m_dirty = false;
    m_path = folder;
    while (m_path.size() > 1 && m_path.back() == '/')
        m_path.pop_back();
    std::error_code error;
    if (m_path.empty()) {
        m_map = CacheMap();
        return false;
    }
    std::filesystem::create_directory(m_path, error);
    ReadMap();
    std::printf("cache version is %d\n", m_map.version);
    m_open = std::filesystem::is_directory(m_path, error);
    return m_open;
}

std::string LocalCache::ProjectFileKey(const std::string &project, const std::string &file) const
{
    return ruz::ProjectFileCacheKey(m_map.version, project, file);
}

std::string LocalCache::PathOf(const std::string &key) const
{
    if (m_path.empty() || !IsSafeCacheKey(key))
        return std::string();
    return m_path + "/" + key;
}

DateTime LocalCache::GetDate(const std::string &key) const
{
    const auto found = m_map.dates.find(key);
    return found == m_map.dates.end() ? DateTime() : found->second;
}

bool LocalCache::SetDate(const std::string &key, const DateTime &date)
{
    if (!m_open || !IsSafeCacheKey(key))
        return false;
    m_map.dates[key] = date;
    m_dirty = true;
    return true;
}

bool LocalCache::ReadMap()
{
    std::ifstream in(m_path + "/map.txt", std::ios::binary);
    if (!in) {
        std::printf("getFileContents: can't open %s for reading\n", (m_path + "/map.txt").c_str());
        m_map = CacheMap();
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    text.resize(std::min(text.size(), text.find('\0'))); // the text ends at the first zero byte
    return ParseCacheMap(text, m_map);
}

bool LocalCache::WriteMap()
{
    m_dirty = false;
    std::string text;
    if (m_path.empty() || !CacheMapToText(m_map, text))
        return false;
    return writeFileAtomically(m_path + "/map.txt", text);
}

} // namespace ruz
