// Whole files embedded in a CXml document: key::FileStream, key::FileName, key::FileSize.
#include "common/CXml.h"

#include "common/MessageDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <climits>
#include <cstdio>
#include <string>

namespace {
namespace cxml_files_detail {

std::string SubKey(const char *key, const char *suffix)
{
    return std::string(key ? key : "") + suffix;
}

QString KeyText(const char *key)
{
    return QString::fromLocal8Bit(key ? key : "");
}

} // namespace cxml_files_detail
} // namespace

using namespace cxml_files_detail;

int CXml::SetFileData(const QString &key, const QString &path)
{
    return SetFileData(key.toLocal8Bit().constData(), path);
}

int CXml::SetFileData(const char *key, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowExceptionMessage(QStringLiteral("SetFileData Error - can not open file:") + path + QStringLiteral("! ") +
                             KeyText(key));
        ShowExceptionMessage((QFileInfo::exists(path)
                                  ? QStringLiteral("File exist in SetFileData but can not be opened: ")
                                  : QStringLiteral("File does not exist in SetFileData: ")) +
                             path);
        return -1;
    }
    // Sizes are 32-bit in the document: anything larger counts as a wrong size.
    const qint64 fileSize = file.size();
    const int size = fileSize > 0 && fileSize < INT_MAX ? static_cast<int>(fileSize) : 0;
    QByteArray bytes;
    if (size <= 0) {
        ShowExceptionMessage(QStringLiteral("Wrong file size: ") + KeyText(key));
    } else {
        bytes = file.read(size);
        if (bytes.size() < size)
            ShowExceptionMessage(QStringLiteral("Can not read file: ") + KeyText(key));
    }
    if (SetData(SubKey(key, "::FileStream").c_str(), bytes.constData(), bytes.size()) != 0)
        ShowExceptionMessage(QStringLiteral("SetFileStreamData Error - can not write TAG: ") + KeyText(key));
    if (SetString(SubKey(key, "::FileName").c_str(), path.toLocal8Bit().constData()) != 0)
        ShowExceptionMessage(QStringLiteral("SetFileNameData Error - can not write TAG: ") + KeyText(key));
    if (SetInt(SubKey(key, "::FileSize").c_str(), size) != 0)
        ShowExceptionMessage(QStringLiteral("SetFileSizeData Error - can not write TAG: ") + KeyText(key));
    return 0;
}

int CXml::GetFileData(const QString &key, const QString &path) const
{
    const char *data = nullptr;
    int length = 0;
    if (GetData(SubKey(key.toLocal8Bit().constData(), "::FileStream").c_str(), data, length) != 0)
        return -1;
    if (QFileInfo::exists(path))
        QFile::remove(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        ShowExceptionMessage(QStringLiteral("GetFileData Error - write file open error ") + path);
        ShowExceptionMessage(QStringLiteral("GetFileData Error - file write error."));
        return -1;
    }
    if (file.write(data, length) != length || !file.flush()) {
        ShowExceptionMessage(QStringLiteral("GetFileData Error - file write error."));
        return -1;
    }
    return 0;
}

int CXml::GetFileData(const std::string &key, const std::string &path) const
{
    const char *data = nullptr;
    int length = 0;
    if (GetData(SubKey(key.c_str(), "::FileStream").c_str(), data, length) != 0)
        return -1;
    std::remove(path.c_str());
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        return -1;
    const size_t written = length > 0 ? std::fwrite(data, 1, static_cast<size_t>(length), file) : 0;
    const bool closed = std::fclose(file) == 0;
    if (written != static_cast<size_t>(length) || !closed) {
        ShowExceptionMessage(QStringLiteral("GetFileData Error - file write error."));
        return -1;
    }
    return 0;
}
