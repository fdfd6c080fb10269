#include "OrvanCAD/core/xSerialize.h"

#include <QDateTime>

#include <algorithm>
#include <cstring>

namespace {
namespace serialize_detail {

QDomElement WriteRawArray(QDomDocument &document, QDomElement &parent, const QString &tag, const void *values,
                          int count, int valueSize)
{
    QDomElement element = document.createElement(tag);
    parent.appendChild(element);
    element.setAttribute(QStringLiteral("Size"), count);
    const QByteArray bytes(static_cast<const char *>(values), count > 0 ? count * valueSize : 0);
    element.appendChild(document.createTextNode(QString::fromLatin1(bytes.toBase64())));
    return element;
}

} // namespace serialize_detail
} // namespace

bool xSerialize::ReadChildren(xSerialize *receiver, const QDomElement &element, xLoadProject *context, bool runPostRead)
{
    for (QDomNode node = element.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (!node.isElement())
            continue;
        if (!receiver->Read(node.toElement(), context))
            return false;
    }
    if (runPostRead)
        receiver->PostRead(context);
    return true;
}

QDomElement xSerialize::WriteIntArray(QDomDocument &document, QDomElement &parent, const QString &tag,
                                      const int32_t *values, int count)
{
    return serialize_detail::WriteRawArray(document, parent, tag, values, count, 4);
}

QDomElement xSerialize::WriteDoubleArray(QDomDocument &document, QDomElement &parent, const QString &tag,
                                         const double *values, int count)
{
    return serialize_detail::WriteRawArray(document, parent, tag, values, count, 8);
}

QDomElement xSerialize::WriteDouble(QDomDocument &document, QDomElement &parent, const QString &tag, double value)
{
    return WriteDoubleArray(document, parent, tag, &value, 1);
}

QDomElement xSerialize::WriteInt(QDomDocument &document, QDomElement &parent, const QString &tag, int32_t value)
{
    return WriteIntArray(document, parent, tag, &value, 1);
}

QByteArray xSerialize::DecodeRaw(const QDomElement &element)
{
    return QByteArray::fromBase64(element.text().toLocal8Bit());
}

bool xSerialize::ReadRawBase64(const QDomElement &element, void *destination, std::size_t size)
{
    const QByteArray bytes = DecodeRaw(element);
    if (size == 0 || bytes.isEmpty())
        return true;
    std::memcpy(destination, bytes.constData(), std::min<std::size_t>(size, static_cast<std::size_t>(bytes.size())));
    return true;
}

bool xSerialize::ReadRawBase64Array(const QDomElement &element, int32_t **buffer, bool allocate)
{
    if (!element.hasAttribute(QStringLiteral("Size")))
        return false;
    bool counted = false;
    const long long count = element.attribute(QStringLiteral("Size")).toLongLong(&counted);
    if (!counted || count < 0)
        return false;
    const QByteArray bytes = DecodeRaw(element);
    if (allocate) {
        // The count is trusted only as far as the text carries values.
        if (count > bytes.size() / 4)
            return false;
        *buffer = new int32_t[static_cast<std::size_t>(count)];
    }
    const std::size_t capacity = static_cast<std::size_t>(count) * 4;
    if (capacity > 0 && !bytes.isEmpty())
        std::memcpy(*buffer, bytes.constData(), std::min<std::size_t>(capacity, static_cast<std::size_t>(bytes.size())));
    return true;
}

void xSerialize::AddXmlDeclaration(QDomDocument &document)
{
    document.appendChild(document.createProcessingInstruction(QStringLiteral("xml"),
                                                              QStringLiteral("version=\"1.0\" encoding=\"utf-8\"")));
}

QString xSerialize::CurrentTimestamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}
