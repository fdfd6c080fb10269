#include "cloud/HexText.h"

namespace ruz {

namespace {
int nibble(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}
} // namespace

std::vector<uint8_t> hexToBytes(const std::string &text)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(16);
    int high = -1;
    for (char c : text) {
        if (c == '-')
            continue;
        if (high < 0) {
            high = nibble(c);
        } else {
            bytes.push_back(static_cast<uint8_t>((high << 4) | nibble(c)));
            high = -1;
        }
    }
    return bytes;
}

} // namespace ruz
