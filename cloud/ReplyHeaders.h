// The response headers of one cloud request as libcurl hands them over, one raw line at a
// time (line end included), and the status of the final response. Status lines of any HTTP
// version are read ("HTTP/1.1 206 Partial Content", "HTTP/2 304"), and the status is kept
// as sent: a partial reply stays 206 so that a resumed download can tell it from a full
// one. A new status line (after a redirect or an interim 100) starts the header list over,
// so the headers always belong to the reply whose body is received. Names are compared
// without regard to case, as HTTP/2 sends them in lower case.
// One thread at a time (the network thread fills it, the completion reads it afterwards).
#pragma once

#include "cloud/DateTime.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace ruz {

class ReplyHeaders
{
public:
    using Header = std::pair<std::string, std::string>;

    // Reads one line. Returns true when it was a header ("name: value"), which is then the
    // last of All(); status lines, blank lines and lines without ": " return false.
    bool ParseLine(const char *line, std::size_t size);

    // The status of the last status line read; 0 before any.
    int Status() const { return m_status; }
    // The value of the first header of that name; empty when there is none.
    std::string Get(const std::string &name) const;
    // That header as an HTTP date; unset when it is missing or not a date.
    DateTime GetDate(const std::string &name) const;
    const std::vector<Header> &All() const { return m_headers; }
    void Clear();

private:
    int m_status = 0;
    std::vector<Header> m_headers;
};

} // namespace ruz
