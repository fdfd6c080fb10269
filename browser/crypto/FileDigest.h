// SHA-256 digests of buffers and files as 64 lowercase hexadecimal digits (the planning
// package's "checksum" elements). Silent: failure is the result. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct FileDigest {
    std::string path;   // as given
    std::string digest; // both empty when the file could not be read
};

// Two lowercase hexadecimal digits per byte, high nibble first.
std::string BytesToHex(const uint8_t *bytes, size_t count);
std::optional<std::string> Sha256Hex(const std::vector<uint8_t> &bytes);
// The file is read in pieces, never whole.
FileDigest HashFileSha256(const std::string &path);
