#include "cloud/CacheKeys.h"

#include <openssl/evp.h>

#include <cctype>

namespace ruz {

std::string sha256Hex(const std::string &text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i) {
        hex.push_back(kDigits[digest[i] >> 4]);
        hex.push_back(kDigits[digest[i] & 0x0F]);
    }
    return hex;
}

std::string ProjectFileCacheKey(int version, const std::string &project, const std::string &file)
{
    if (version == 0)
        return sha256Hex("proj_" + std::to_string(project.size()) + "_" + project + "_" + file);
    return project + "/" + file;
}

std::string AssetCacheKey(const std::string &pool, const std::string &name)
{
    return sha256Hex("asset_" + std::to_string(pool.size()) + "_" + pool + "_" + name);
}

bool IsSafeCacheKey(const std::string &key)
{
    if (key.empty() || key.front() == '/')
        return false;
    if (key.find('\\') != std::string::npos || key.find('\0') != std::string::npos)
        return false;
    if (key.size() >= 2 && std::isalpha(static_cast<unsigned char>(key[0])) && key[1] == ':')
        return false;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = key.find('/', start);
        const std::string part = key.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

} // namespace ruz
