// ruz::DateTime: the six fields of a date as the cloud service sends it (UTC, no zone), and
// the text forms it travels in: the ISO form of replies, cache files and request
// parameters, the HTTP date of response headers and the browser's display forms. No
// operation converts between UTC and local time; the fields are copied as they stand.
// Unreadable text gives the unset date (all zero), which every user treats as no date.
// All functions are pure and safe on any thread.
#pragma once

#include <string>

namespace Json {
class Value;
}

namespace ruz {

struct DateTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;

    // Display forms: 0 "d.m.yyyy h:mm:ss", 1 "d.m.yyyy", 2 "h:mm:ss", 3 "yyyymmdd",
    // 4 the ISO form; any other number gives empty text.
    std::string ToText(int form) const;

    bool operator==(const DateTime &other) const;
    bool operator!=(const DateTime &other) const { return !(*this == other); }
};

// "yyyy-mm-ddThh:mm:ssZ", each field at least its width, wider (and signed) when needed.
std::string FormatIsoDateTime(const DateTime &date);

// Reads year-month-dayThour:minute:second (each number with optional leading white space
// and sign; a "-" right after a number separates). Whatever follows the seconds (a "Z",
// a fraction, a zone offset) is ignored and no field is range-checked. All zero unless all
// six numbers are read; a number that does not fit an int counts as unread.
DateTime ParseIsoDateTime(const std::string &text);

// Reads an HTTP date "Wdy, dd Mon yyyy hh:mm:ss GMT" (weekday and month names in English,
// full or short, any case; the weekday is not compared with the date). All zero on any
// mismatch; text after "GMT" is ignored.
DateTime ParseHttpDate(const std::string &text);

// A JSON member as a date: null reads as empty text, numbers and booleans as their text.
// An array or object prints "readDate: <message>" and gives the unset date.
DateTime readDate(const Json::Value &value);

} // namespace ruz
