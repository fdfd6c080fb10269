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
#include <functional>
#include <map>
#include <optional>

class QImage;
class vtkDataSet;
class vtkPoints;
class vtkPolyData;
class vtkTransform;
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
    static bool ReadChildren(xSerialize *receiver, const QDomElement &element, xLoadProject *context, bool runPostRead);

    static QDomElement WriteIntArray(QDomDocument &document, QDomElement &parent, const QString &tag,
                                     const int32_t *values, int count);
    static QDomElement WriteDoubleArray(QDomDocument &document, QDomElement &parent, const QString &tag,
                                        const double *values, int count);
    static QDomElement WriteDouble(QDomDocument &document, QDomElement &parent, const QString &tag, double value);
    static QDomElement WriteInt(QDomDocument &document, QDomElement &parent, const QString &tag, int32_t value);

    // One value of byteCount raw bytes ("Size" 1).
    static QDomElement WriteRawValue(QDomDocument &document, QDomElement &parent, const QString &tag,
                                     const void *bytes, int byteCount);
    static QDomElement WriteInt64(QDomDocument &document, QDomElement &parent, const QString &tag, int64_t value);
    static QDomElement WriteUInt64(QDomDocument &document, QDomElement &parent, const QString &tag, uint64_t value);
    // "x", "y", "z" children holding the coordinates as "%g" text.
    static QDomElement WritePointXYZ(QDomDocument &document, QDomElement &parent, const QString &tag,
                                     const float point[3]);
    // One "Vec3" child per point, mapped through the save context's transform when it has
    // one. A null array or negative count writes nothing and returns parent.
    static QDomElement WritePointArrayElement(QDomDocument &document, QDomElement &parent, const QString &tag,
                                              const float *points, int count, xSaveProject *context);
    // Child "Data" holding the 16 matrix values row by row.
    static QDomElement WriteTransformElement(QDomDocument &document, QDomElement &parent, const QString &tag,
                                             vtkTransform *transform);
    static bool ReadTransformElement(const QDomElement &element, vtkTransform *transform);
    static QDomElement WriteTextElement(QDomDocument &document, QDomElement &parent, const QString &tag,
                                        const QString &text);
    static bool ReadText(const QDomElement &element, QString &text);
    // Base64 of the string's UTF-8 bytes.
    static QDomElement WriteStringElement(QDomDocument &document, QDomElement &parent, const QString &tag,
                                          const QString &text);
    static bool ReadBase64String(const QDomElement &element, QString &text);
    static bool ReadBase64OptionalString(const QDomElement &element, std::optional<QString> &text);
    // Element tag + "s" with "Count" and one child tag per entry (ascending keys, "Key"
    // attribute). An empty map writes nothing.
    static void WriteIntMap(QDomDocument &document, QDomElement &parent, const QString &tag,
                            const std::map<int, int> &map);
    static bool ReadIntMapEntry(const QDomElement &element, std::map<int, int> &map);
    static QDomElement WriteCountElement(QDomDocument &document, QDomElement &parent, const QString &tag, int count);
    // "Points" (3 floats per point) and "Faces" (3, a, b, c per triangle, 64-bit) children.
    // Nothing is written, and parent returned, for a polydata without points and cells.
    static QDomElement WritePolyDataElement(QDomDocument &document, QDomElement &parent, const QString &tag,
                                            vtkPolyData *polyData);
    static QDomElement WritePointsDataElement(QDomDocument &document, QDomElement &parent, vtkPoints *points);
    // False, leaving the polydata as it was, when a face is not a triangle or names a
    // point outside the element's points.
    static bool ReadPolyDataElement(const QDomElement &element, vtkPolyData *polyData);
    // A mesh block in the binary data and its offset as one 64-bit value.
    static QDomElement WriteMeshBlock(QDomDocument &document, QDomElement &parent, const QString &tag,
                                      vtkPolyData *mesh, xSaveProject *context);
    static bool ReadMeshBlock(const QDomElement &element, vtkPolyData *mesh, xLoadProject *context);
    // Reads a block offset. Offsets are 64-bit integers; files that stored the offset as a
    // double are recognised when the integer reading lies outside the data.
    static bool ReadBlockOffset(const QDomElement &element, const xLoadProject *context, int64_t &offset);
    // The image as a PNG block (64-bit length, bytes); "ByteCount" holds the PNG length.
    static QDomElement WriteImageBlock(QDomDocument &document, QDomElement &parent, const QString &tag,
                                       const QImage &image, xSaveProject *context);
    static bool ReadImageBlock(const QDomElement &element, QImage &image, xLoadProject *context);

    // Calls callback on every child element in order; false at the first false.
    static bool ForEachChildElement(const QDomElement &element,
                                    const std::function<bool(const QDomElement &)> &callback);
    // Writes this object as a document of its own: declaration, root with "Timestamp" and
    // "Version" "1.0.0", the object's element; the save context stores it with the binary
    // data as the project's file pair. False when the pair was not stored.
    bool WriteToProject(xSaveProject *context, const QString &rootName);
    // Loads the context's files and reads every top-level element through Read.
    bool ReadFromProject(xLoadProject *context);
    static void AddSchemaNamespaces(QDomElement &element);
    static void SetTimestampAttribute(QDomElement &element);

    // Decodes the element's Base64 text into destination, copying at most size bytes.
    static bool ReadRawBase64(const QDomElement &element, void *destination, std::size_t size);
    template <class T> static bool ReadRawBase64Value(const QDomElement &element, T &destination)
    {
        return ReadRawBase64(element, &destination, sizeof(T));
    }
    // Reads an int array element. Without a valid "Size" answers false and touches nothing.
    // With allocate, *buffer receives a new int32_t[Size] the caller frees with delete[], and
    // a "Size" beyond the values the text carries is refused before allocating; otherwise
    // *buffer must hold at least Size values. At most Size * 4 bytes are copied.
    static bool ReadRawBase64Array(const QDomElement &element, int32_t **buffer, bool allocate);

    // The decoded bytes of an element's text.
    static QByteArray DecodeRaw(const QDomElement &element);
    // "xml" processing instruction declaring version 1.0 and utf-8.
    static void AddXmlDeclaration(QDomDocument &document);
    // Local date and time in ISO 8601 extended form without zone, e.g. 2023-10-16T14:05:09.
    static QString CurrentTimestamp();
};

// The first value of the data set's active point scalars, or null.
void *GetScalarPointer(vtkDataSet *dataSet);
