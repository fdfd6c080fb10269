#include "OrvanCAD/components/LibraryMeshFile.h"

#include "common/FileUtilities.h"
#include "common/MessageDialogs.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cctype>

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

} // namespace library_mesh_detail
} // namespace

using namespace library_mesh_detail;

bool InflateLibraryFile(const std::string &sourceUtf8, const std::string &targetUtf8)
{
    const QString target = QString::fromStdString(targetUtf8);
    std::vector<uint8_t> compressed;
    std::vector<uint8_t> inflated;
    bool whole = ReadSource(QString::fromStdString(sourceUtf8), compressed);
    if (whole) {
        // Meshes deflate to about a third; room for that spares most regrowth of the buffer.
        inflated.reserve(std::min(compressed.size() * 4, size_t(64) << 20));
        whole = InflateBuffer(compressed, inflated, size_t(kMaxUnpackedBytes)) == 0;
    }
    compressed = std::vector<uint8_t>();
    if (whole) {
        QSaveFile file(target);
        whole = file.open(QIODevice::WriteOnly) &&
                file.write(reinterpret_cast<const char *>(inflated.data()), qint64(inflated.size())) ==
                    qint64(inflated.size()) &&
                file.commit();
    }
    if (!whole && !targetUtf8.empty())
        QFile::remove(target); // never leave an older or partial copy to be taken for this one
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
