// Identifiers that travel as hexadecimal text with dashes ("0a1b-ff..."), read into bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ruz {

// Every "-" is skipped; the remaining characters pair up into bytes (high nibble first).
// 0-9, a-f and A-F have their hexadecimal values and any other character counts as 0; a
// last unpaired character is dropped.
std::vector<uint8_t> hexToBytes(const std::string &text);

} // namespace ruz
