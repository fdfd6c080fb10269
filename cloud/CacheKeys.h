// Keys of the local cache: paths relative to a cache folder, built from names the server
// sends. Project files are keyed "project/file" (version 1) or by a SHA-256 digest of the
// names (version 0, older caches); assets always by a digest. Because server names become
// path components, every key is checked before its file is touched: IsSafeCacheKey refuses
// any key whose path could leave the cache folder. Pure functions, any thread.
#pragma once

#include <string>

namespace ruz {

// SHA-256 of the bytes of the text as 64 lowercase hexadecimal digits.
std::string sha256Hex(const std::string &text);

// Version 0: digest of "proj_" + byte length of project + "_" + project + "_" + file;
// any other version: project + "/" + file.
std::string ProjectFileCacheKey(int version, const std::string &project, const std::string &file);
// Digest of "asset_" + byte length of pool + "_" + pool + "_" + name, in every version.
std::string AssetCacheKey(const std::string &pool, const std::string &name);

// False for a key with an empty, "." or ".." component, a backslash, a NUL byte, a drive
// prefix ("C:") or a leading "/": such a key names no file inside the cache folder.
bool IsSafeCacheKey(const std::string &key);

} // namespace ruz
