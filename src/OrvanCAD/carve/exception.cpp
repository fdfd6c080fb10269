#include "exception.h"

namespace carve {

exception &exception::operator=(const exception &other)
{
    if (this != &other)
    {
        text_ = other.message();
        stream_.str(std::string());
        stream_.clear();
    }
    return *this;
}

const std::string &exception::message() const
{
    const std::string pending = stream_.str();
    if (!pending.empty())
    {
        text_ += pending;
        stream_.str(std::string());
        stream_.clear();
    }
    return text_;
}

const char *exception::what() const noexcept
{
    try
    {
        return message().c_str();
    }
    catch (...)
    {
        return text_.c_str();
    }
}

void throwAssertion(const char *file, int line, const char *text)
{
    exception failure;
    failure << "src/OrvanCAD/carve/" << file << ":" << line << "  \"" << text << "\"";
    throw failure;
}

} // namespace carve
