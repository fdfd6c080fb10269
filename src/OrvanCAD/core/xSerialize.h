// xSerialize: base of the persistent CAD classes, with the shared helpers that read an
// element's children and write numbers as Base64 raw values.
//
// A raw value element holds, as text, the Base64 (standard alphabet, "=" padding, no line
// breaks) of the values' bytes in memory order (little endian) and, for arrays, the
// attribute "Size" with the number of values. Readers never write past their destination:
// surplus decoded bytes are dropped.
//
// Thread safety: the helpers are reentrant; objects are read and written on one thread.
#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QString>

#include <cstddef>
#include <cstdint>

class xLoadProject;
class xSaveProject;

class xSerialize
{
public:
    virtual ~xSerialize() = default;
    // Reads one element (usually one child of the object's own element).
    virtual bool Read(const QDomElement &element, xLoadProject *context) = 0;
    // Writes the object's element into parent and returns it.
    virtual QDomElement Write(QDomDocument &document, QDomElement &parent, xSaveProject *context) = 0;
    // Runs after an object has read all its parts.
    virtual void PostRead(xLoadProject *context) {}

    // Calls receiver->Read on every child element in document order; stops with false at
    // the first refusal. With runPostRead, the post-read hook runs after the last child.
    static bool ReadChildren(xSerialize *receiver, const QDomElement &element, xLoadProject *context,
                             bool runPostRead);

    static QDomElement WriteIntArray(QDomDocument &document, QDomElement &parent, const QString &tag,
                                     const int32_t *values, int count);
    static QDomElement WriteDoubleArray(QDomDocument &document, QDomElement &parent, const QString &tag,
                                        const double *values, int count);
    static QDomElement WriteDouble(QDomDocument &document, QDomElement &parent, const QString &tag, double value);
    static QDomElement WriteInt(QDomDocument &document, QDomElement &parent, const QString &tag, int32_t value);

    // Decodes the element's Base64 text into destination, copying at most size bytes.
    static bool ReadRawBase64(const QDomElement &element, void *destination, std::size_t size);
    template <class T>
    static bool ReadRawBase64Value(const QDomElement &element, T &destination)
    {
        return ReadRawBase64(element, &destination, sizeof(T));
    }
    // Reads an int array element. Without "Size" answers false and touches nothing. With
    // allocate, *buffer receives a new int32_t[Size] the caller frees with delete[];
    // otherwise *buffer must hold at least Size values. At most Size * 4 bytes are copied.
    static bool ReadRawBase64Array(const QDomElement &element, int32_t **buffer, bool allocate);

    // The decoded bytes of an element's text.
    static QByteArray DecodeRaw(const QDomElement &element);
    // "xml" processing instruction declaring version 1.0 and utf-8.
    static void AddXmlDeclaration(QDomDocument &document);
    // Local date and time in ISO 8601 extended form without zone, e.g. 2023-10-16T14:05:09.
    static QString CurrentTimestamp();
};
