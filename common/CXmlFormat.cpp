// The tag file form of CXml.
//
// Writer: an inner node is "<name>" CR LF, its children one level deeper, "</name>" CR LF;
// a leaf is "<name len=N>", N raw bytes, "</name>" CR LF; indentation 3 blanks per level;
// one 0 byte ends the file. Values are written straight from the nodes; the small tag text is
// gathered in a buffer. Saving goes through QSaveFile, so the old file stays whole until the
// new one is complete.
//
// Reader: one pass over the bytes. Each tag is scanned within kMaxTagLength bytes; a tag with
// "len=N" makes the next search start N bytes after its ">", so counted values may hold any
// byte and are never scanned. Every allocation is bounded by the input (a count must fit in
// the bytes that are left), nesting is limited to kMaxDepth + 1 levels and every step moves
// forward, so hostile input ends in -1 and an empty document, never in a crash or a hang.
#include "common/CXml.h"

#include "common/NumberText.h"

#include <QFile>
#include <QSaveFile>
#include <QString>

#include <climits>
#include <memory>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {
namespace cxml_format_detail {

constexpr char kLenMarker[] = " len=";
constexpr int kLenMarkerLength = 5;

struct TagScan {
    long long lt = 0; // position of "<"
    long long gt = 0; // position of ">"
    long long nameBegin = 0;
    long long nameLength = 0;
    int count = -1;
    bool opening = false;
};

// Finds the tag that follows position from; false when there is none.
bool ScanTag(const char *data, long long length, long long from, TagScan &tag)
{
    if (from >= length)
        return false;
    const void *lt = std::memchr(data + from, '<', static_cast<size_t>(length - from));
    if (!lt)
        return false;
    tag.lt = static_cast<const char *>(lt) - data;
    const long long limit = std::min(length, tag.lt + CXml::kMaxTagLength);
    const void *gt = std::memchr(data + tag.lt + 1, '>', static_cast<size_t>(std::max(0LL, limit - tag.lt - 1)));
    if (!gt)
        return false;
    tag.gt = static_cast<const char *>(gt) - data;

    for (long long p = tag.gt - kLenMarkerLength; p > tag.lt; --p) {
        if (std::memcmp(data + p, kLenMarker, kLenMarkerLength) != 0)
            continue;
        char number[CXml::kMaxTagLength + 1];
        const long long digits = tag.gt - (p + kLenMarkerLength);
        std::memcpy(number, data + p + kLenMarkerLength, static_cast<size_t>(digits));
        number[digits] = '\0';
        int count = -1;
        if (number_text::ParseInt(number, count) && count >= 0) {
            tag.opening = true;
            tag.count = count;
            tag.nameBegin = tag.lt + 1;
            tag.nameLength = p - tag.nameBegin;
            return true;
        }
        break; // only the last " len=" counts
    }
    tag.count = -1;
    if (tag.gt > tag.lt + 1 && data[tag.lt + 1] == '/') {
        tag.opening = false;
        tag.nameBegin = tag.lt + 2;
    } else {
        tag.opening = true;
        tag.nameBegin = tag.lt + 1;
    }
    tag.nameLength = tag.gt - tag.nameBegin;
    return true;
}

// A node's name: the tag name up to its first "::".
int NodeNameLength(const char *name, long long length)
{
    for (long long i = 0; i + 1 < length; ++i)
        if (name[i] == ':' && name[i + 1] == ':')
            return static_cast<int>(i);
    return static_cast<int>(length);
}

} // namespace cxml_format_detail
} // namespace

namespace cxml_format_reader {

// A tag name as it stands in the input.
struct RawName {
    const char *text;
    long long length;
    bool operator==(const RawName &other) const
    {
        return length == other.length && std::memcmp(text, other.text, static_cast<size_t>(length)) == 0;
    }
};

} // namespace cxml_format_reader

using namespace cxml_format_detail;
using cxml_format_reader::RawName;

int CXml::ReadTag(const char *data, long long remaining, std::string &name, int &count, bool &opening)
{
    TagScan tag;
    if (!data || !ScanTag(data, remaining, 0, tag))
        return -1;
    name.assign(data + tag.nameBegin, static_cast<size_t>(tag.nameLength));
    count = tag.count;
    opening = tag.opening;
    return static_cast<int>(tag.gt + 1);
}

// Builds the tree from a buffer; a friend of CXml so that it can link nodes directly.
class CXmlReader
{
public:
    static int Read(CXml &document, const char *data, long long length)
    {
        enum class Kind { None, Opening, Closing };
        document.Clear();
        if (!data || length <= 0)
            return 0;

        struct Open {
            CXml *node;
            RawName name;
        };
        std::vector<Open> stack;
        Kind previous = Kind::None;
        CXml *node = nullptr; // the node of the previous tag
        RawName nodeName{nullptr, 0};
        long long valueStart = 0;
        bool error = false;
        bool anyLeaf = false;
        long long position = 0;
        TagScan tag;

        while (!error && ScanTag(data, length, position, tag)) {
            const RawName name{data + tag.nameBegin, tag.nameLength};
            if (tag.opening) {
                const int nodeNameLength = NodeNameLength(name.text, name.length);
                if (previous == Kind::None) {
                    node = document.AppendChild(name.text, nodeNameLength);
                } else if (previous == Kind::Opening) {
                    if (stack.size() >= static_cast<size_t>(CXml::kMaxDepth)) {
                        error = true;
                        break;
                    }
                    stack.push_back({node, nodeName});
                    node = node->AppendChild(name.text, nodeNameLength);
                } else {
                    node = node->AppendSibling(name.text, nodeNameLength);
                }
                previous = Kind::Opening;
                nodeName = name;
                valueStart = tag.gt + 1;
                position = valueStart;
                if (tag.count >= 0) {
                    if (tag.count >= length - valueStart) {
                        error = true;
                        break;
                    }
                    position += tag.count;
                }
            } else {
                if (previous == Kind::Opening) {
                    const long long valueLength = tag.lt - valueStart;
                    if (!(name == nodeName) || valueLength >= INT_MAX) {
                        error = true;
                        break;
                    }
                    node->StoreValue(data + valueStart, static_cast<int>(valueLength));
                    anyLeaf = true;
                } else {
                    if (stack.empty() || !(stack.back().name == name)) {
                        error = true;
                        break;
                    }
                    node = stack.back().node;
                    nodeName = stack.back().name;
                    stack.pop_back();
                }
                previous = Kind::Closing;
                position = tag.gt + 1;
            }
        }

        if (error || !stack.empty() || previous == Kind::Opening) {
            document.Clear();
            return -1;
        }
        if (!anyLeaf)
            document.Clear();
        return 0;
    }
};

int CXml::LoadFromBuffer(const char *data, long long length)
{
    return CXmlReader::Read(*this, data, length);
}

int CXml::LoadFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const qint64 size = file.size();
    // Left uninitialised: every byte is read over at once.
    std::unique_ptr<char[]> bytes(new (std::nothrow) char[static_cast<size_t>(std::max<qint64>(size, 1))]);
    if (!bytes)
        return -1;
    qint64 done = 0;
    while (done < size) {
        const qint64 got = file.read(bytes.get() + done, size - done);
        if (got <= 0)
            return -1;
        done += got;
    }
    Clear();
    delete[] m_name;
    m_name = nullptr;
    return LoadFromBuffer(bytes.get(), size);
}

int CXml::LoadFromFile(const std::string &utf8Path)
{
    return LoadFromFile(QString::fromStdString(utf8Path));
}

namespace {
namespace cxml_format_detail {

// Whether the tree below root can be written in a form the reader gives back: depth within
// the limit and names that hold no markup and fit in a tag.
bool Writable(const CXml *first, int level)
{
    for (const CXml *n = first; n; n = n->NextSibling()) {
        if (level > CXml::kMaxDepth)
            return false;
        const char *name = n->Name() ? n->Name() : "";
        const size_t length = std::strlen(name);
        if (length + 20 > static_cast<size_t>(CXml::kMaxTagLength) || name[0] == '/' || std::strpbrk(name, "<>") ||
            std::strstr(name, kLenMarker) || std::strstr(name, "::"))
            return false;
        if (n->FirstChild() && !Writable(n->FirstChild(), level + 1))
            return false;
    }
    return true;
}

class TagWriter
{
public:
    explicit TagWriter(QIODevice &device) : m_device(device) { m_buffer.reserve(kFlushSize); }

    void Write(const CXml *node, int depth)
    {
        for (; node; node = node->NextSibling()) {
            const char *name = node->Name() ? node->Name() : "";
            m_buffer.append(static_cast<size_t>(3 * depth), ' ');
            m_buffer += '<';
            m_buffer += name;
            if (node->FirstChild()) {
                m_buffer += ">\r\n";
                Write(node->FirstChild(), depth + 1);
                m_buffer.append(static_cast<size_t>(3 * depth), ' ');
            } else {
                m_buffer += kLenMarker;
                m_buffer += std::to_string(node->ValueLength());
                m_buffer += '>';
                AppendBytes(node->Value(), node->ValueLength());
            }
            m_buffer += "</";
            m_buffer += name;
            m_buffer += ">\r\n";
            if (m_buffer.size() >= kFlushSize)
                Flush();
        }
    }

    bool Finish()
    {
        m_buffer += '\0';
        Flush();
        return m_ok;
    }

private:
    static constexpr size_t kFlushSize = 64 * 1024;

    void AppendBytes(const char *data, int length)
    {
        if (length <= 0 || !data)
            return;
        if (static_cast<size_t>(length) < kFlushSize) {
            m_buffer.append(data, static_cast<size_t>(length));
            return;
        }
        Flush();
        m_ok = m_device.write(data, length) == length && m_ok;
    }

    void Flush()
    {
        if (!m_buffer.empty())
            m_ok = m_device.write(m_buffer.data(), static_cast<qint64>(m_buffer.size())) ==
                       static_cast<qint64>(m_buffer.size()) &&
                   m_ok;
        m_buffer.clear();
    }

    QIODevice &m_device;
    std::string m_buffer;
    bool m_ok = true;
};

} // namespace cxml_format_detail
} // namespace

bool CXml::WriteTo(QIODevice &device) const
{
    if (!Writable(m_child, 1))
        return false;
    TagWriter writer(device);
    writer.Write(m_child, 0);
    return writer.Finish();
}

int CXml::SaveToFile(const QString &path) const
{
    if (!Writable(m_child, 1))
        return -1; // refused: the reader would not give this tree back
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    if (!WriteTo(file)) {
        file.cancelWriting();
        return -1;
    }
    return file.commit() ? 1 : -1;
}
