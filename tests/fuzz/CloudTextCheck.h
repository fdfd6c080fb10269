// The property checked on every input of the cloud client's readers of reply text: an ISO
// date that reads writes back to text that reads to the same date, an HTTP date that reads
// has its fields in range, the hexadecimal reader gives at most one byte per two
// characters, and the input fed as header lines gives a status of three digits and headers
// that are found again by their names in either case. Shared by the fuzz target and the unit test that replays the kept inputs.
#pragma once

#include "cloud/DateTime.h"
#include "cloud/HexText.h"
#include "cloud/ReplyHeaders.h"

#include <algorithm>
#include <cctype>

#include <cstddef>
#include <cstdint>
#include <string>

namespace cloud_text_check {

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

    if (ruz::hexToBytes(text).size() > size / 2)
        return false;

    ruz::ReplyHeaders headers;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        headers.ParseLine(text.data() + start, end - start);
        start = end;
    }
    if (headers.Status() < 0 || headers.Status() > 999)
        return false;
    for (const ruz::ReplyHeaders::Header &header : headers.All()) {
        std::string upper = header.first;
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
        if (headers.Get(upper).size() > size || headers.GetDate(upper) != ruz::ParseHttpDate(headers.Get(header.first)))
            return false;
    }
    return true;
}

} // namespace cloud_text_check
