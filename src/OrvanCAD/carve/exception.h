// The one exception type of the booleans and their tolerance constants.
//
// A carve::exception carries a message and a stream to which text and numbers are
// appended with operator<<; message() folds what the stream holds into the message.
// Assertions of the boolean stages throw one whose text names the asserting source as
// a fixed path without extension (never the build path), its line and the asserted text
// in double quotes: src/OrvanCAD/carve/<file>:<line>  "<text>".
#pragma once

#include <exception>
#include <sstream>
#include <string>

namespace carve {

// The booleans' one geometric tolerance (2^-26) and its square (2^-52).
constexpr double tolerance = 1.0 / 67108864.0;
constexpr double toleranceSquared = tolerance * tolerance;

class exception : public std::exception
{
public:
    exception() = default;
    explicit exception(const std::string &text) : text_(text) {}
    exception(const exception &other) : text_(other.message()) {}
    exception &operator=(const exception &other);

    template <class T>
    exception &operator<<(const T &value)
    {
        stream_ << value;
        return *this;
    }

    // Moves what the stream holds to the end of the message, empties the stream.
    const std::string &message() const;
    const char *what() const noexcept override;

private:
    mutable std::string text_;
    mutable std::ostringstream stream_;
};

// The assertion failure: file is the source name below src/OrvanCAD/carve/ without extension.
[[noreturn]] void throwAssertion(const char *file, int line, const char *text);

} // namespace carve

// CARVE_ASSERT(condition, "file", "text") throws the assertion of that source's line.
#define CARVE_ASSERT(condition, file, text)                                                                           \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(condition))                                                                                              \
            ::carve::throwAssertion(file, __LINE__, text);                                                             \
    } while (false)
#define CARVE_FAIL(file, text) ::carve::throwAssertion(file, __LINE__, text)
