#include "cloud/ReplyHeaders.h"

#include <algorithm>
#include <cctype>

namespace ruz {

namespace {

// "HTTP/<version> <three digits>" followed by a blank or the line end; -1 otherwise.
int statusOf(const std::string &line)
{
    if (line.compare(0, 5, "HTTP/") != 0)
        return -1;
    const std::size_t blank = line.find(' ');
    if (blank == std::string::npos || line.size() < blank + 4)
        return -1;
    int status = 0;
    for (std::size_t i = blank + 1; i < blank + 4; ++i) {
        const char c = line[i];
        if (c < '0' || c > '9')
            return -1;
        status = status * 10 + (c - '0');
    }
    const std::size_t after = blank + 4;
    if (after < line.size() && line[after] != ' ' && line[after] != '\r' && line[after] != '\n')
        return -1;
    return status;
}

bool sameName(const std::string &a, const std::string &b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

bool ReplyHeaders::ParseLine(const char *data, std::size_t size)
{
    std::string line(data, size);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    const int status = statusOf(line);
    if (status >= 0) {
        m_status = status;
        m_headers.clear();
        return false;
    }
    const std::size_t colon = line.find(": ");
    if (colon == std::string::npos)
        return false;
    m_headers.emplace_back(line.substr(0, colon), line.substr(colon + 2));
    return true;
}

std::string ReplyHeaders::Get(const std::string &name) const
{
    for (const Header &header : m_headers)
        if (sameName(header.first, name))
            return header.second;
    return std::string();
}

DateTime ReplyHeaders::GetDate(const std::string &name) const
{
    return ParseHttpDate(Get(name));
}

void ReplyHeaders::Clear()
{
    m_status = 0;
    m_headers.clear();
}

} // namespace ruz
