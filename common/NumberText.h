// Locale-independent number text for stored values: the writers produce what printf gives
// in the C locale and the readers accept what scanf / atof accept there, whatever locale
// the application has set (Qt sets the user's locale, whose decimal separator may be ',').
// Thread-safe: no shared state besides one immutable C locale object.
#pragma once

#include <string>

namespace number_text {

std::string FormatInt(int value);                 // "%d"
std::string FormatG(double value, int precision); // "%.<precision>g"
// The form of the C runtime's _gcvt: "%.<digits>g" with a trailing '.' on plain whole numbers ("5.").
std::string FormatGcvt(double value, int digits);

// scanf "%d": leading white space, an optional sign and at least one digit; trailing text is
// ignored. Values beyond the int range are clamped. False when no digit was read.
bool ParseInt(const char *text, int &value);
// scanf "%lg" / "%g": false when nothing converts. end (optional) receives the stop position.
bool ParseDouble(const char *text, double &value, const char **end = nullptr);
bool ParseFloat(const char *text, float &value);
// atof: 0 when nothing converts.
double Atof(const char *text, const char **end = nullptr);

} // namespace number_text
