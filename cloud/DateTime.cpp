#include "cloud/DateTime.h"

#include <json/json.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <exception>
#include <strings.h>

namespace ruz {

namespace {

// One scanf "%d": white space, an optional sign, at least one digit; false when no digit
// follows or the value leaves the int range.
bool scanInt(const std::string &text, size_t &pos, int &value)
{
    size_t i = pos;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const size_t digits = i;
    long long magnitude = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        magnitude = magnitude * 10 + (text[i++] - '0');
        if (magnitude > static_cast<long long>(INT_MAX) + 1)
            return false;
    }
    if (i == digits)
        return false;
    if (!negative && magnitude > INT_MAX)
        return false;
    value = static_cast<int>(negative ? -magnitude : magnitude);
    pos = i;
    return true;
}

bool literal(const std::string &text, size_t &pos, const char *expected)
{
    size_t i = pos;
    for (; *expected; ++expected, ++i)
        if (i >= text.size() || text[i] != *expected)
            return false;
    pos = i;
    return true;
}

// strptime's numbers: leading blanks skipped, one to maxDigits digits, within [low, high].
bool timeNumber(const std::string &text, size_t &pos, int maxDigits, int low, int high, int &value)
{
    size_t i = pos;
    while (i < text.size() && text[i] == ' ')
        ++i;
    int read = 0;
    int number = 0;
    while (read < maxDigits && i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        number = number * 10 + (text[i++] - '0');
        ++read;
    }
    if (read == 0 || number < low || number > high)
        return false;
    value = number;
    pos = i;
    return true;
}

// An English name, full or short, in any case; the index in the table.
bool name(const std::string &text, size_t &pos, const char *const *full, const char *const *shortNames, int count,
          int &index)
{
    for (int k = 0; k < count; ++k) {
        for (const char *candidate : {full[k], shortNames[k]}) {
            const size_t length = std::char_traits<char>::length(candidate);
            if (text.size() - pos >= length && strncasecmp(text.c_str() + pos, candidate, length) == 0) {
                pos += length;
                index = k;
                return true;
            }
        }
    }
    return false;
}

void whiteSpace(const std::string &text, size_t &pos)
{
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
        ++pos;
}

const char *const kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char *const kWeekdaysShort[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char *const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
const char *const kMonthsShort[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

} // namespace

bool DateTime::operator==(const DateTime &other) const
{
    return year == other.year && month == other.month && day == other.day && hour == other.hour &&
           minute == other.minute && second == other.second;
}

std::string DateTime::ToText(int form) const
{
    char buffer[100];
    switch (form) {
    case 0:
        std::snprintf(buffer, sizeof buffer, "%d.%d.%04d %d:%02d:%02d", day, month, year, hour, minute, second);
        return buffer;
    case 1:
        std::snprintf(buffer, sizeof buffer, "%d.%d.%04d", day, month, year);
        return buffer;
    case 2:
        std::snprintf(buffer, sizeof buffer, "%d:%02d:%02d", hour, minute, second);
        return buffer;
    case 3:
        std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", year, month, day);
        return buffer;
    case 4:
        return FormatIsoDateTime(*this);
    default:
        return std::string();
    }
}

std::string FormatIsoDateTime(const DateTime &date)
{
    char buffer[100];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02dZ", date.year, date.month, date.day, date.hour,
                  date.minute, date.second);
    return buffer;
}

DateTime ParseIsoDateTime(const std::string &text)
{
    int fields[6];
    const char *separators[6] = {"-", "-", "T", ":", ":", ""};
    size_t pos = 0;
    for (int k = 0; k < 6; ++k)
        if (!scanInt(text, pos, fields[k]) || !literal(text, pos, separators[k]))
            return DateTime();
    return DateTime{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
}

DateTime ParseHttpDate(const std::string &text)
{
    DateTime date;
    size_t pos = 0;
    int weekday = 0, month = 0;
    const bool matched = name(text, pos, kWeekdays, kWeekdaysShort, 7, weekday) && literal(text, pos, ",") &&
                         (whiteSpace(text, pos), timeNumber(text, pos, 2, 1, 31, date.day)) &&
                         (whiteSpace(text, pos), name(text, pos, kMonths, kMonthsShort, 12, month)) &&
                         (whiteSpace(text, pos), timeNumber(text, pos, 4, 0, 9999, date.year)) &&
                         (whiteSpace(text, pos), timeNumber(text, pos, 2, 0, 23, date.hour)) &&
                         literal(text, pos, ":") && timeNumber(text, pos, 2, 0, 59, date.minute) &&
                         literal(text, pos, ":") && timeNumber(text, pos, 2, 0, 61, date.second) &&
                         (whiteSpace(text, pos), literal(text, pos, "GMT"));
    if (!matched)
        return DateTime();
    date.month = month + 1;
    return date;
}

DateTime readDate(const Json::Value &value)
{
    try {
        return ParseIsoDateTime(value.asString());
    } catch (const std::exception &error) {
        std::fprintf(stderr, "readDate: %s\n", error.what());
        return DateTime();
    }
}

} // namespace ruz
