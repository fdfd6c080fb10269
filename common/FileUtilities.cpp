#include "common/FileUtilities.h"

#include <limits>

#include <QDir>
#include <QFileInfo>
#include <QTextCodec>
#include <QUuid>

#include <cstdio>
#include <dirent.h>
#include <sys/stat.h>
#include <zlib.h>

namespace {
namespace file_utilities_detail {

QString g_dataFolder;

constexpr unsigned kInflateWindow = 65535;

} // namespace file_utilities_detail
} // namespace

using namespace file_utilities_detail;

QString DataFolder()
{
    return g_dataFolder;
}

void SetDataFolder(const QString &folder)
{
    g_dataFolder = folder;
}

void RemoveFolderRecursively(const QString &folder)
{
    QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir() && !entry.isSymLink())
            RemoveFolderRecursively(entry.filePath());
        else
            QFile::remove(entry.filePath());
    }
    dir.rmdir(dir.absolutePath());
}

std::string GetStlLibraryFolder()
{
    return QDir::cleanPath(QStringLiteral("%1/stldb/").arg(DataFolder()))
        .append(QLatin1Char('/'))
        .toUtf8()
        .toStdString();
}

std::vector<uint8_t> CreateGuidBytes()
{
    const QByteArray bytes = QUuid::createUuid().toRfc4122(); // big-endian fields: the textual order
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::string GuidToString(const std::vector<uint8_t> &guid)
{
    if (guid.size() != 16)
        return std::string();
    static const char hex[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += hex[guid[i] >> 4];
        text += hex[guid[i] & 0xF];
    }
    return text;
}

Utf8Path::Utf8Path(const std::u16string &utf16)
{
    const QString text = QString::fromUtf16(utf16.data(), static_cast<int>(utf16.size()));
    m_utf8 = text.toUtf8().toStdString();
}

const char16_t *Utf8Path::utf16() const
{
    if (!m_converted) {
        m_converted = true;
        QTextCodec::ConverterState state;
        const QString text =
            QTextCodec::codecForName("UTF-8")->toUnicode(m_utf8.data(), static_cast<int>(m_utf8.size()), &state);
        m_valid = !text.isEmpty() && state.invalidChars == 0;
        if (m_valid)
            m_utf16.assign(reinterpret_cast<const char16_t *>(text.utf16()), static_cast<size_t>(text.size()));
    }
    return m_valid ? m_utf16.c_str() : nullptr;
}

Utf8Path Utf8FromWide(const char16_t *text)
{
    return text ? Utf8Path(std::u16string(text)) : Utf8Path();
}

std::string JoinPath(const std::vector<std::string> &parts)
{
    std::string joined;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i)
            joined += '/';
        joined += parts[i];
    }
    return joined;
}

bool MakeFolder(const std::string &path)
{
    return !path.empty() && ::mkdir(path.c_str(), 0777) == 0;
}

bool FileExists(const std::string &path)
{
    std::FILE *file = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

std::vector<std::string> ListSubfolders(const std::string &path)
{
    std::vector<std::string> names;
    DIR *dir = path.empty() ? nullptr : ::opendir(path.c_str());
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        bool folder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat info {};
            folder = ::stat((path + "/" + name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        }
        if (folder)
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

std::vector<uint8_t> LoadFileBytes(const std::string &path)
{
    std::vector<uint8_t> bytes;
    std::FILE *file = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
    if (!file)
        return bytes;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);
        if (size > 0 && std::fseek(file, 0, SEEK_SET) == 0) {
            bytes.resize(static_cast<size_t>(size));
            bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
        }
    }
    std::fclose(file);
    return bytes;
}

void SaveFileBytes(const std::string &path, const std::vector<uint8_t> &bytes)
{
    std::FILE *file = path.empty() ? nullptr : std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

int InflateBuffer(const std::vector<uint8_t> &input, std::vector<uint8_t> &output, size_t maxOutput)
{
    z_stream stream{};
    const int init = inflateInit(&stream);
    if (init != Z_OK)
        return init;
    // zlib counts input in 32-bit units: feed larger buffers in pieces.
    const uint8_t *next = input.data();
    size_t remaining = input.size();
    const auto feed = [&] {
        const size_t piece = std::min<size_t>(remaining, std::numeric_limits<uInt>::max());
        stream.next_in = const_cast<Bytef *>(next);
        stream.avail_in = static_cast<uInt>(piece);
        next += piece;
        remaining -= piece;
    };
    feed();
    unsigned char window[kInflateWindow];
    size_t produced = 0;
    int code = Z_OK;
    do {
        if (stream.avail_in == 0 && remaining > 0)
            feed();
        stream.next_out = window;
        stream.avail_out = kInflateWindow;
        code = inflate(&stream, Z_NO_FLUSH);
        if (code == Z_MEM_ERROR || code == Z_DATA_ERROR || code == Z_NEED_DICT) {
            inflateEnd(&stream);
            return code == Z_NEED_DICT ? Z_DATA_ERROR : code;
        }
        const size_t got = kInflateWindow - stream.avail_out;
        if (got > maxOutput - produced) {
            inflateEnd(&stream);
            return Z_MEM_ERROR;
        }
        produced += got;
        output.insert(output.end(), window, window + got);
    } while (stream.avail_out == 0 || (code != Z_STREAM_END && (stream.avail_in > 0 || remaining > 0)));
    inflateEnd(&stream);
    return code == Z_STREAM_END ? 0 : Z_DATA_ERROR;
}
