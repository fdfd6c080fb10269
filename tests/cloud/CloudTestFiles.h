// Small file helpers shared by the cloud tests.
#pragma once

#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>

namespace cloud_test {

inline std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Bytes that differ from their neighbours and repeat only after long stretches, so a shifted
// or repeated block shows.
inline std::string patternBytes(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 251) & 0xff);
    return bytes;
}

} // namespace cloud_test
