#include "OrvanCAD/components/LibraryMeshFile.h"

#include "common/FileUtilities.h"
#include "common/MessageDialogs.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {
namespace library_mesh_detail {

bool PlainName(const std::string &name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

std::string FoldAscii(std::string text)
{
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + ('a' - 'A'));
    return text;
}

// The whole source, or false when it cannot be read or exceeds the bound.
bool ReadSource(const QString &path, std::vector<uint8_t> &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    if (size <= 0 || size > kMaxSourceBytes)
        return false;
    bytes.resize(static_cast<size_t>(size));
    return file.read(reinterpret_cast<char *>(bytes.data()), size) == size && file.atEnd();
}


// Inflated bytes in plain heap memory: grown with realloc (large blocks move by remapping,
// not copying) and never zero-filled, as the stream overwrites them anyway.
struct Inflated {
    Inflated() = default;
    Inflated(const Inflated &) = delete;
    Inflated &operator=(const Inflated &) = delete;
    ~Inflated() { std::free(data); }
    bool Grow(size_t capacity)
    {
        void *grown = std::realloc(data, capacity);
        if (!grown)
            return false;
        data = static_cast<uint8_t *>(grown);
        size = capacity;
        return true;
    }
    uint8_t *data = nullptr;
    size_t size = 0;
};

// One zlib stream inflated straight into a growing buffer (no intermediate window), bounded
// by kMaxUnpackedBytes; true only when the stream ends within the input (produced: bytes).
bool InflateWhole(const std::vector<uint8_t> &input, Inflated &output, size_t &produced)
{
    produced = 0;
    if (input.empty() || input.size() > std::numeric_limits<uInt>::max())
        return false;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;
    stream.next_in = const_cast<Bytef *>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    // A binary STL names its size in its first 84 bytes (84 + 50 per triangle): inflate those
    // first and make room for the whole file at once, since every regrowth makes zlib copy
    // back-references through its window. Other contents grow from a guess.
    size_t capacity = std::min<size_t>(input.size() * 4 + 84, size_t(kMaxUnpackedBytes));
    uint8_t header[84];
    stream.next_out = header;
    stream.avail_out = sizeof header;
    int first = inflate(&stream, Z_NO_FLUSH);
    const size_t headerBytes = sizeof header - stream.avail_out;
    if (headerBytes == sizeof header) {
        uint32_t triangles = 0;
        std::memcpy(&triangles, header + 80, 4);
        const uint64_t named = 84 + uint64_t(triangles) * 50;
        // zlib expands at most about 1032 times; a count beyond that is no binary STL's.
        if (named <= uint64_t(kMaxUnpackedBytes) && named <= uint64_t(input.size()) * 1032 + 84)
            capacity = std::max<size_t>(size_t(named), sizeof header);
    }
    if (!output.Grow(std::max<size_t>(capacity, headerBytes))) {
        inflateEnd(&stream);
        return false;
    }
    std::memcpy(output.data, header, headerBytes);
    produced = headerBytes;
    if (first != Z_OK) {
        inflateEnd(&stream);
        return first == Z_STREAM_END;
    }
    int code = Z_OK;
    for (;;) {
        if (produced == output.size &&
            (output.size >= size_t(kMaxUnpackedBytes) ||
             !output.Grow(std::min<size_t>(output.size * 2, size_t(kMaxUnpackedBytes))))) {
            code = Z_MEM_ERROR; // over the bound, or no memory
            break;
        }
        const size_t room = std::min<size_t>(output.size - produced, std::numeric_limits<uInt>::max());
        stream.next_out = output.data + produced;
        stream.avail_out = static_cast<uInt>(room);
        code = inflate(&stream, Z_NO_FLUSH);
        produced += room - stream.avail_out;
        if (code != Z_OK)
            break; // the end, a damaged stream, or no progress on input that ended early
    }
    inflateEnd(&stream);
    return code == Z_STREAM_END;
}

// Writes the bytes to a temporary file beside path and renames it over path, so readers see
// the old file or the whole new one. False (nothing left behind) on any failure.
bool WriteReplacing(const std::string &path, const uint8_t *bytes, size_t size)
{
    if (path.empty())
        return false;
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    size_t written = 0;
    while (written < size) {
        const ssize_t n = ::write(fd, bytes + written, size - written);
        if (n <= 0)
            break;
        written += size_t(n);
    }
    const bool whole = ::close(fd) == 0 && written == size && ::fchmodat(AT_FDCWD, temporary.c_str(), 0644, 0) == 0 &&
                       ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!whole)
        ::unlink(temporary.c_str());
    return whole;
}

} // namespace library_mesh_detail
} // namespace

using namespace library_mesh_detail;

bool InflateLibraryFile(const std::string &sourceUtf8, const std::string &targetUtf8)
{
    std::vector<uint8_t> compressed;
    Inflated inflated;
    size_t produced = 0;
    const bool whole = ReadSource(QString::fromStdString(sourceUtf8), compressed) &&
                       InflateWhole(compressed, inflated, produced) &&
                       WriteReplacing(targetUtf8, inflated.data, produced);
    if (!whole && !targetUtf8.empty())
        ::unlink(targetUtf8.c_str()); // never leave an older copy to be taken for this one
    return whole;
}

bool UnpackLibraryMesh(const std::string &sourceUtf8, const std::string &targetUtf8)
{
    if (InflateLibraryFile(sourceUtf8, targetUtf8))
        return true;
    ShowExceptionMessage(QCoreApplication::translate("STLLibrary", "Decrypt File failed!"));
    return false;
}

std::string FindMakerFolder(const std::string &rootUtf8, const std::string &maker)
{
    std::vector<std::string> folders = ListSubfolders(rootUtf8);
    if (std::find(folders.begin(), folders.end(), maker) != folders.end())
        return maker;
    std::sort(folders.begin(), folders.end());
    const std::string folded = FoldAscii(maker);
    for (const std::string &folder : folders)
        if (FoldAscii(folder) == folded)
            return folder;
    return PlainName(maker) ? maker : std::string();
}

std::string UnpackedMeshTarget(const std::string &userDataUtf8, const std::string &fileName)
{
    if (!PlainName(fileName))
        return std::string();
    std::string name = fileName;
    for (size_t at = name.find(".stl"); at != std::string::npos; at = name.find(".stl", at))
        name.erase(at, 4);
    if (name.empty())
        return std::string();
    return userDataUtf8 + "tmp/decs/" + name;
}
