// The property checked on every input of the cloud client's date and identifier readers:
// an ISO date that reads writes back to text that reads to the same date, an HTTP date that
// reads has its fields in range, and the hexadecimal reader gives at most one byte per two
// characters. Shared by the fuzz target and the unit test that replays the kept inputs.
#pragma once

#include "cloud/DateTime.h"
#include "cloud/HexText.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace cloud_dates_check {

inline bool Holds(const uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    const ruz::DateTime unset;

    const ruz::DateTime iso = ruz::ParseIsoDateTime(text);
    if (iso != unset && ruz::ParseIsoDateTime(ruz::FormatIsoDateTime(iso)) != iso)
        return false;

    const ruz::DateTime http = ruz::ParseHttpDate(text);
    if (http != unset &&
        (http.year < 0 || http.year > 9999 || http.month < 1 || http.month > 12 || http.day < 1 || http.day > 31 ||
         http.hour < 0 || http.hour > 23 || http.minute < 0 || http.minute > 59 || http.second < 0 || http.second > 61))
        return false;

    return ruz::hexToBytes(text).size() <= size / 2;
}

} // namespace cloud_dates_check
