#include "OrvanCAD/meshio/xPLYStructure.h"

#include "OrvanCAD/meshio/xCNumericLocale.h"

#include <vtkPLY.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {
namespace ply_detail {

constexpr int64_t kLongestLine = 4000; // vtkPLY reads lines into a 4096-byte buffer

struct TypeName {
    const char *Name;
    int Code;
    int Size;
    bool Integer;
};

constexpr TypeName kTypes[] = {
    {"char", PLY_CHAR, 1, true},       {"short", PLY_SHORT, 2, true},     {"int", PLY_INT, 4, true},
    {"int8", PLY_INT8, 1, true},       {"int16", PLY_INT16, 2, true},     {"int32", PLY_INT32, 4, true},
    {"uchar", PLY_UCHAR, 1, true},     {"ushort", PLY_USHORT, 2, true},   {"uint", PLY_UINT, 4, true},
    {"uint8", PLY_UINT8, 1, true},     {"uint16", PLY_UINT16, 2, true},   {"uint32", PLY_UINT32, 4, true},
    {"float", PLY_FLOAT, 4, false},    {"float32", PLY_FLOAT32, 4, false}, {"double", PLY_DOUBLE, 8, false},
    {"float64", PLY_FLOAT64, 8, false},
};

const TypeName *FindType(const std::string &name)
{
    for (const TypeName &type : kTypes)
        if (name == type.Name)
            return &type;
    return nullptr;
}

const TypeName *FindType(int code)
{
    for (const TypeName &type : kTypes)
        if (code == type.Code)
            return &type;
    return nullptr;
}

bool IsSigned(int code)
{
    return code == PLY_CHAR || code == PLY_SHORT || code == PLY_INT || code == PLY_INT8 || code == PLY_INT16 ||
           code == PLY_INT32;
}

// The words of one line as vtkPLY splits them (spaces and tabs; a carriage return before
// the line feed is no word of its own; a zero byte ends its C string).
std::vector<std::string> Words(const char *begin, const char *end)
{
    std::vector<std::string> words;
    if (const void *zero = std::memchr(begin, '\0', static_cast<std::size_t>(end - begin)))
        end = static_cast<const char *>(zero);
    const char *p = begin;
    while (p < end) {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\r'))
            ++p;
        const char *start = p;
        while (p < end && *p != ' ' && *p != '\t' && *p != '\r')
            ++p;
        if (p > start)
            words.emplace_back(start, p);
    }
    return words;
}

// A whole decimal integer in [0, INT_MAX].
bool ParseCount(const std::string &word, int64_t &count)
{
    if (word.empty())
        return false;
    errno = 0;
    char *stop = nullptr;
    const long long value = std::strtoll(word.c_str(), &stop, 10);
    if (errno != 0 || *stop != '\0' || value < 0 || value > INT_MAX)
        return false;
    count = value;
    return true;
}

// Lines of data from an offset; each line without its line feed.
class LineCursor
{
public:
    LineCursor(const QByteArray &data, int64_t offset) : m_data(data), m_offset(offset) {}
    // False at the end of the data or for a line too long for vtkPLY's buffer.
    bool Next(const char *&begin, const char *&end, bool &tooLong)
    {
        tooLong = false;
        if (m_offset >= m_data.size())
            return false;
        begin = m_data.constData() + m_offset;
        const char *dataEnd = m_data.constData() + m_data.size();
        const void *feed = std::memchr(begin, '\n', static_cast<std::size_t>(dataEnd - begin));
        end = feed ? static_cast<const char *>(feed) : dataEnd;
        if (end - begin >= kLongestLine) {
            tooLong = true;
            return false;
        }
        m_offset = (end - m_data.constData()) + (feed ? 1 : 0);
        return true;
    }
    int64_t Offset() const { return m_offset; }

private:
    const QByteArray &m_data;
    int64_t m_offset;
};

bool Fail(std::string &error, const std::string &reason)
{
    error = reason;
    return false;
}

bool ParseHeader(const QByteArray &data, PLYLayout &layout, std::string &error)
{
    LineCursor lines(data, 0);
    const char *begin = nullptr, *end = nullptr;
    bool tooLong = false;
    if (!lines.Next(begin, end, tooLong) || Words(begin, end) != std::vector<std::string>{"ply"})
        return Fail(error, "Not a PLY file");
    while (lines.Next(begin, end, tooLong)) {
        const std::vector<std::string> words = Words(begin, end);
        if (words.empty())
            return Fail(error, "Empty PLY header line");
        const std::string &key = words[0];
        if (key == "end_header" && words.size() == 1) {
            if (layout.Format == 0)
                return Fail(error, "PLY header without format");
            layout.BodyOffset = lines.Offset();
            return true;
        }
        if (key == "comment" || key == "obj_info")
            continue;
        if (key == "format" && words.size() == 3 && layout.Format == 0) {
            if (words[1] == "ascii")
                layout.Format = PLY_ASCII;
            else if (words[1] == "binary_little_endian")
                layout.Format = PLY_BINARY_LE;
            else if (words[1] == "binary_big_endian")
                layout.Format = PLY_BINARY_BE;
            else
                return Fail(error, "Unknown PLY format " + words[1]);
            continue;
        }
        if (key == "element" && words.size() == 3) {
            PLYElementLayout element;
            element.Name = words[1];
            if (!ParseCount(words[2], element.Count))
                return Fail(error, "Bad PLY element count");
            if (layout.Find(element.Name))
                return Fail(error, "Repeated PLY element " + element.Name);
            layout.Elements.push_back(std::move(element));
            continue;
        }
        if (key == "property" && !layout.Elements.empty()) {
            PLYPropertyLayout property;
            if (words.size() == 3 && FindType(words[1])) {
                property.Type = FindType(words[1])->Code;
                property.Name = words[2];
            } else if (words.size() == 5 && words[1] == "list" && FindType(words[2]) && FindType(words[2])->Integer &&
                       FindType(words[3])) {
                property.IsList = true;
                property.CountType = FindType(words[2])->Code;
                property.Type = FindType(words[3])->Code;
                property.Name = words[4];
            } else {
                return Fail(error, "Bad PLY property line");
            }
            layout.Elements.back().Properties.push_back(std::move(property));
            continue;
        }
        return Fail(error, "Bad PLY header line");
    }
    return Fail(error, tooLong ? "PLY header line too long" : "PLY header without end_header");
}

// vtkPLY takes words that are no numbers for something else: the data hold numbers only.
bool IsNumber(const std::string &word)
{
    char *stop = nullptr;
    std::strtod(word.c_str(), &stop);
    return stop != word.c_str() && *stop == '\0';
}

bool LimitedList(const PLYElementLayout &element, const PLYPropertyLayout &property)
{
    return (element.Name == "face" && property.Name == "vertex_indices") || FindType(property.CountType)->Size == 1;
}

bool CheckAsciiBody(const QByteArray &data, const PLYLayout &layout, std::string &error)
{
    LineCursor lines(data, layout.BodyOffset);
    const char *begin = nullptr, *end = nullptr;
    bool tooLong = false;
    for (const PLYElementLayout &element : layout.Elements) {
        for (int64_t i = 0; i < element.Count; ++i) {
            if (!lines.Next(begin, end, tooLong))
                return Fail(error, tooLong ? "PLY line too long" : "PLY data shorter than its header");
            const std::vector<std::string> words = Words(begin, end);
            for (const std::string &word : words)
                if (!IsNumber(word))
                    return Fail(error, "PLY value that is no number");
            std::size_t used = 0;
            for (const PLYPropertyLayout &property : element.Properties) {
                if (used >= words.size())
                    return Fail(error, "Short PLY line");
                if (!property.IsList) {
                    ++used;
                    continue;
                }
                int64_t count = 0;
                if (!ParseCount(words[used++], count) || (LimitedList(element, property) && count > 255) ||
                    count > static_cast<int64_t>(words.size() - used))
                    return Fail(error, "Bad PLY list");
                used += static_cast<std::size_t>(count);
            }
        }
    }
    return true;
}

int64_t ReadCount(const unsigned char *bytes, int type, bool bigEndian)
{
    const int size = FindType(type)->Size;
    uint64_t raw = 0;
    for (int k = 0; k < size; ++k)
        raw |= uint64_t(bytes[bigEndian ? k : size - 1 - k]) << (8 * (size - 1 - k));
    if (IsSigned(type) && (raw >> (8 * size - 1)) != 0)
        return -1; // negative
    return static_cast<int64_t>(raw);
}

bool CheckBinaryBody(const QByteArray &data, const PLYLayout &layout, std::string &error)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());
    const int64_t size = data.size();
    const bool bigEndian = layout.Format == PLY_BINARY_BE;
    int64_t cursor = layout.BodyOffset;
    for (const PLYElementLayout &element : layout.Elements) {
        for (int64_t i = 0; i < element.Count; ++i) {
            for (const PLYPropertyLayout &property : element.Properties) {
                const int64_t itemSize = FindType(property.Type)->Size;
                if (!property.IsList) {
                    if (itemSize > size - cursor)
                        return Fail(error, "PLY data shorter than its header");
                    cursor += itemSize;
                    continue;
                }
                const int64_t countSize = FindType(property.CountType)->Size;
                if (countSize > size - cursor)
                    return Fail(error, "PLY data shorter than its header");
                const int64_t count = ReadCount(bytes + cursor, property.CountType, bigEndian);
                cursor += countSize;
                if (count < 0 || count > INT_MAX || (LimitedList(element, property) && count > 255) ||
                    count > (size - cursor) / itemSize)
                    return Fail(error, "Bad PLY list");
                cursor += count * itemSize;
            }
        }
    }
    return true;
}

} // namespace ply_detail
} // namespace

const PLYPropertyLayout *PLYElementLayout::Find(const std::string &name) const
{
    for (const PLYPropertyLayout &property : Properties)
        if (property.Name == name)
            return &property;
    return nullptr;
}

bool PLYElementLayout::HasScalar(const std::string &name) const
{
    const PLYPropertyLayout *property = Find(name);
    return property && !property->IsList;
}

bool PLYElementLayout::HasList(const std::string &name) const
{
    const PLYPropertyLayout *property = Find(name);
    return property && property->IsList;
}

const PLYElementLayout *PLYLayout::Find(const std::string &name) const
{
    for (const PLYElementLayout &element : Elements)
        if (element.Name == name)
            return &element;
    return nullptr;
}

bool CheckPLYStructure(const QByteArray &data, PLYLayout &layout, std::string &error)
{
    using namespace ply_detail;
    layout = PLYLayout();
    if (!ParseHeader(data, layout, error))
        return false;
    // vtkPLY reads header lines as C strings and leaves an element without properties
    // half made: neither is given to it.
    if (std::memchr(data.constData(), '\0', static_cast<std::size_t>(layout.BodyOffset)))
        return Fail(error, "Zero byte in the PLY header");
    for (const PLYElementLayout &element : layout.Elements)
        if (element.Properties.empty())
            return Fail(error, "PLY element without properties");
    const xCNumericLocale numbers;
    return layout.Format == PLY_ASCII ? CheckAsciiBody(data, layout, error) : CheckBinaryBody(data, layout, error);
}
