#include "browser/archive/ZipDirectoryCheck.h"

#include <QFile>

#include <cstdint>

namespace {
namespace zip_directory_detail {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kEnd64Signature = 0x06064b50;
constexpr uint32_t kEnd64LocatorSignature = 0x07064b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr int kEndSize = 22;
constexpr int kLongestComment = 65535;
// The central directory is read whole; a larger one is refused rather than allocated.
constexpr uint64_t kLargestDirectory = uint64_t(256) << 20;

uint16_t U16(const QByteArray &bytes, int at)
{
    return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
}
uint32_t U32(const QByteArray &bytes, int at)
{
    return uint32_t(U16(bytes, at)) | uint32_t(U16(bytes, at + 2)) << 16;
}
uint64_t U64(const QByteArray &bytes, int at)
{
    return uint64_t(U32(bytes, at)) | uint64_t(U32(bytes, at + 4)) << 32;
}

// count bytes at offset, or an empty array when they are not all there.
QByteArray ReadAt(QIODevice &device, uint64_t offset, uint64_t count)
{
    if (offset > uint64_t(device.size()) || count > uint64_t(device.size()) - offset || !device.seek(qint64(offset)))
        return QByteArray();
    QByteArray bytes = device.read(qint64(count));
    return uint64_t(bytes.size()) == count ? bytes : QByteArray();
}

struct Directory {
    uint64_t offset = 0;
    uint64_t size = 0;
    uint64_t entries = 0;
};

// Finds the end record (and the ZIP64 one it may point to); false when there is none.
bool FindDirectory(QIODevice &device, Directory &directory, QString &problem)
{
    const uint64_t size = uint64_t(device.size());
    if (size < uint64_t(kEndSize))
        return false;
    const uint64_t tailSize = std::min<uint64_t>(size, kEndSize + kLongestComment);
    const QByteArray tail = ReadAt(device, size - tailSize, tailSize);
    if (tail.isEmpty())
        return false;
    int at = -1;
    for (int i = tail.size() - kEndSize; i >= 0; --i) {
        if (U32(tail, i) == kEndSignature && i + kEndSize + U16(tail, i + 20) == tail.size()) {
            at = i;
            break;
        }
    }
    if (at < 0)
        return false;
    directory.entries = U16(tail, at + 10);
    directory.size = U32(tail, at + 12);
    directory.offset = U32(tail, at + 16);
    if (directory.entries == 0xFFFF || directory.size == 0xFFFFFFFF || directory.offset == 0xFFFFFFFF) {
        const uint64_t endOffset = size - tailSize + uint64_t(at);
        if (endOffset < 20) {
            problem = QStringLiteral("the archive's ZIP64 end record is missing");
            return true;
        }
        const QByteArray locator = ReadAt(device, endOffset - 20, 20);
        if (locator.isEmpty() || U32(locator, 0) != kEnd64LocatorSignature) {
            problem = QStringLiteral("the archive's ZIP64 end record is missing");
            return true;
        }
        const QByteArray end64 = ReadAt(device, U64(locator, 8), 56);
        if (end64.isEmpty() || U32(end64, 0) != kEnd64Signature) {
            problem = QStringLiteral("the archive's ZIP64 end record is damaged");
            return true;
        }
        directory.entries = U64(end64, 32);
        directory.size = U64(end64, 40);
        directory.offset = U64(end64, 48);
    }
    return true;
}

// The ZIP64 extra field's local header offset, when the central header defers to it.
bool Zip64Offset(const QByteArray &extra, uint32_t uncompressed, uint32_t compressed, uint64_t &offset)
{
    for (int at = 0; at + 4 <= extra.size();) {
        const uint16_t id = U16(extra, at);
        const int length = U16(extra, at + 2);
        if (at + 4 + length > extra.size())
            return false;
        if (id == 0x0001) {
            int field = at + 4;
            if (uncompressed == 0xFFFFFFFF)
                field += 8;
            if (compressed == 0xFFFFFFFF)
                field += 8;
            if (field + 8 > at + 4 + length)
                return false;
            offset = U64(extra, field);
            return true;
        }
        at += 4 + length;
    }
    return false;
}

QString Compare(QIODevice &device)
{
    Directory directory;
    QString problem;
    if (!FindDirectory(device, directory, problem))
        return QString();
    if (!problem.isEmpty())
        return problem;
    if (directory.size > kLargestDirectory)
        return QStringLiteral("the archive's central directory is too large");
    const QByteArray central = ReadAt(device, directory.offset, directory.size);
    if (central.isEmpty() && directory.size > 0)
        return QStringLiteral("the archive's central directory lies outside the file");
    uint64_t found = 0;
    for (int at = 0; at < central.size(); ++found) {
        if (at + 46 > central.size() || U32(central, at) != kCentralSignature)
            return QStringLiteral("the archive's central directory is damaged");
        const uint32_t compressed = U32(central, at + 20);
        const uint32_t uncompressed = U32(central, at + 24);
        const int nameLength = U16(central, at + 28);
        const int extraLength = U16(central, at + 30);
        const int commentLength = U16(central, at + 32);
        uint64_t localOffset = U32(central, at + 42);
        if (at + 46 + nameLength + extraLength + commentLength > central.size())
            return QStringLiteral("the archive's central directory is damaged");
        const QByteArray name = central.mid(at + 46, nameLength);
        if (localOffset == 0xFFFFFFFF &&
            !Zip64Offset(central.mid(at + 46 + nameLength, extraLength), uncompressed, compressed, localOffset))
            return QStringLiteral("the archive's central directory is damaged");
        const QByteArray local = ReadAt(device, localOffset, 30);
        if (local.isEmpty() || U32(local, 0) != kLocalSignature)
            return QStringLiteral("an entry of the archive's directory has no entry: ") + QString::fromUtf8(name);
        const QByteArray localName = ReadAt(device, localOffset + 30, U16(local, 26));
        if (localName != name)
            return QStringLiteral("the archive's directory and its entries disagree");
        at += 46 + nameLength + extraLength + commentLength;
    }
    if (found != directory.entries)
        return QStringLiteral("the archive's directory and its entries disagree");
    return QString();
}

} // namespace zip_directory_detail
} // namespace

QString CheckZipDirectory(QIODevice &zip)
{
    return zip_directory_detail::Compare(zip);
}

QString CheckZipDirectory(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("the archive cannot be read: ") + file.errorString();
    return CheckZipDirectory(file);
}
