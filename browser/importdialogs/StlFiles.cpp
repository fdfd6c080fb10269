#include "browser/importdialogs/StlFiles.h"

#include <QFile>
#include <QObject>

#include <cstring>

namespace {
namespace stl_files_detail {

QString Tr(const char *text)
{
    return QObject::tr(text);
}

bool IsBinaryStl(const QByteArray &bytes, QString *why)
{
    if (bytes.size() < 84) {
        if (why)
            *why = Tr("the file is too short for an STL mesh");
        return false;
    }
    quint32 count = 0;
    std::memcpy(&count, bytes.constData() + 80, sizeof(count)); // little-endian on every platform built for
    const qint64 expected = 84 + qint64(count) * 50;
    if (count == 0 || expected != bytes.size()) {
        if (why)
            *why = count == 0 ? Tr("the mesh holds no triangle")
                              : Tr("the triangle count does not match the file size");
        return false;
    }
    return true;
}

// Skips blanks; the next token (without consuming line structure).
QByteArray NextToken(const QByteArray &bytes, int &at)
{
    const int n = bytes.size();
    while (at < n && (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\r' || bytes[at] == '\n'))
        ++at;
    const int start = at;
    while (at < n && !(bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\r' || bytes[at] == '\n'))
        ++at;
    return bytes.mid(start, at - start);
}

bool IsAsciiStl(const QByteArray &bytes, QString *why)
{
    int at = 0;
    if (NextToken(bytes, at) != "solid")
        return false;
    int facets = 0;
    // The solid's name runs to the end of its line.
    while (at < bytes.size() && bytes[at] != '\n')
        ++at;
    for (;;) {
        const QByteArray word = NextToken(bytes, at);
        if (word.isEmpty())
            break;
        if (word == "endsolid")
            break;
        if (word != "facet") {
            if (why)
                *why = Tr("unexpected text in the mesh");
            return false;
        }
        if (NextToken(bytes, at) != "normal")
            return false;
        bool ok = true;
        for (int i = 0; i < 3 && ok; ++i)
            NextToken(bytes, at).toDouble(&ok);
        if (!ok || NextToken(bytes, at) != "outer" || NextToken(bytes, at) != "loop")
            return false;
        for (int v = 0; v < 3 && ok; ++v) {
            ok = NextToken(bytes, at) == "vertex";
            for (int i = 0; i < 3 && ok; ++i)
                NextToken(bytes, at).toDouble(&ok);
        }
        if (!ok || NextToken(bytes, at) != "endloop" || NextToken(bytes, at) != "endfacet") {
            if (why)
                *why = Tr("a triangle of the mesh is incomplete");
            return false;
        }
        ++facets;
    }
    if (facets == 0 && why)
        *why = Tr("the mesh holds no triangle");
    return facets > 0;
}

} // namespace stl_files_detail
} // namespace

using namespace stl_files_detail;

QString StlStoredName(const QString &type, const QString &fileName)
{
    const int dot = fileName.indexOf(QLatin1Char('.'));
    QString base = dot < 0 ? fileName : fileName.left(dot);
    QString suffix = dot < 0 ? QString() : fileName.mid(dot + 1);
    for (QChar c : {QLatin1Char('['), QLatin1Char(']'), QLatin1Char(' ')})
        base.replace(c, QLatin1Char('_'));
    QString safeType = type;
    for (QChar &c : safeType)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20)
            c = QLatin1Char('_');
    for (QChar &c : base)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20)
            c = QLatin1Char('_');
    for (QChar &c : suffix)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20)
            c = QLatin1Char('_');
    return QLatin1Char('[') + safeType + QStringLiteral("]_") + base + QLatin1Char('.') + suffix;
}

bool IsStlMeshData(const QByteArray &bytes, QString *why)
{
    // A binary file may start with "solid" too: the size rule decides first.
    if (IsBinaryStl(bytes, nullptr))
        return true;
    QString asciiWhy;
    if (IsAsciiStl(bytes, &asciiWhy))
        return true;
    if (why) {
        if (bytes.startsWith("solid"))
            *why = asciiWhy.isEmpty() ? Tr("the mesh text is malformed") : asciiWhy;
        else
            IsBinaryStl(bytes, why);
    }
    return false;
}

bool IsStlMeshFile(const QString &path, QString *why, qint64 maxBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (why)
            *why = file.errorString();
        return false;
    }
    // A binary mesh is told by its head and the file size alone; only text is read whole.
    const QByteArray head = file.read(84);
    if (head.size() == 84) {
        quint32 count = 0;
        std::memcpy(&count, head.constData() + 80, sizeof(count));
        if (count > 0 && 84 + qint64(count) * 50 == file.size())
            return true;
    }
    if (file.size() > maxBytes) {
        if (why)
            *why = Tr("the file is too large");
        return false;
    }
    file.seek(0);
    return IsStlMeshData(file.readAll(), why);
}
