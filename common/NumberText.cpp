#include "common/NumberText.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <locale.h>

namespace number_text {

namespace {
namespace number_text_detail {

locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

} // namespace number_text_detail
} // namespace

std::string FormatInt(int value)
{
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string FormatG(double value, int precision)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
    return std::string(buffer, result.ptr);
}

std::string FormatGcvt(double value, int digits)
{
    std::string text = FormatG(value, digits);
    if (text.find_first_of(".eEnNiI") == std::string::npos)
        text += '.';
    return text;
}

bool ParseInt(const char *text, int &value)
{
    const char *p = text;
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        return false;
    long long magnitude = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p)
        if (magnitude <= INT_MAX)
            magnitude = magnitude * 10 + (*p - '0');
    if (negative)
        value = magnitude > -static_cast<long long>(INT_MIN) ? INT_MIN : static_cast<int>(-magnitude);
    else
        value = magnitude > INT_MAX ? INT_MAX : static_cast<int>(magnitude);
    return true;
}

bool ParseDouble(const char *text, double &value, const char **end)
{
    char *stop = nullptr;
    const double parsed = strtod_l(text, &stop, number_text_detail::CLocale());
    if (end)
        *end = stop;
    if (stop == text)
        return false;
    value = parsed;
    return true;
}

bool ParseFloat(const char *text, float &value)
{
    char *stop = nullptr;
    const float parsed = strtof_l(text, &stop, number_text_detail::CLocale());
    if (stop == text)
        return false;
    value = parsed;
    return true;
}

double Atof(const char *text, const char **end)
{
    double value = 0.0;
    if (!ParseDouble(text, value, end))
        return 0.0;
    return value;
}

} // namespace number_text
