// Element forms of the persistent CAD classes beyond the raw values: points, transforms,
// texts, integer maps, polydata, block references and whole documents.
#include "OrvanCAD/core/xProjectContext.h"
#include "OrvanCAD/core/xSerialize.h"

#include <QBuffer>
#include <QDir>
#include <QObject>
#include <QImage>

#include <vtkCellArray.h>
#include <vtkCellArrayIterator.h>
#include <vtkDataArray.h>
#include <vtkDataSet.h>
#include <vtkFloatArray.h>
#include <vtkIdTypeArray.h>
#include <vtkMatrix4x4.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
namespace serialize_helpers_detail {

QString FormatG(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return QString::fromLatin1(text);
}

QDomElement AppendElement(QDomDocument &document, QDomElement &parent, const QString &tag)
{
    QDomElement element = document.createElement(tag);
    parent.appendChild(element);
    return element;
}

QDomElement WriteRaw(QDomDocument &document, QDomElement &parent, const QString &tag, const void *bytes, int byteCount,
                     int count)
{
    QDomElement element = AppendElement(document, parent, tag);
    element.setAttribute(QStringLiteral("Size"), count);
    element.appendChild(document.createTextNode(
        QString::fromLatin1(QByteArray(static_cast<const char *>(bytes), byteCount).toBase64())));
    return element;
}

} // namespace serialize_helpers_detail
} // namespace

QDomElement xSerialize::WriteRawValue(QDomDocument &document, QDomElement &parent, const QString &tag,
                                      const void *bytes, int byteCount)
{
    return serialize_helpers_detail::WriteRaw(document, parent, tag, bytes, byteCount, 1);
}

QDomElement xSerialize::WriteInt64(QDomDocument &document, QDomElement &parent, const QString &tag, int64_t value)
{
    return serialize_helpers_detail::WriteRaw(document, parent, tag, &value, 8, 1);
}

QDomElement xSerialize::WriteUInt64(QDomDocument &document, QDomElement &parent, const QString &tag, uint64_t value)
{
    return serialize_helpers_detail::WriteRaw(document, parent, tag, &value, 8, 1);
}

QDomElement xSerialize::WritePointXYZ(QDomDocument &document, QDomElement &parent, const QString &tag,
                                      const float point[3])
{
    using namespace serialize_helpers_detail;
    QDomElement element = AppendElement(document, parent, tag);
    const char *names[3] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i)
        AppendElement(document, element, QString::fromLatin1(names[i]))
            .appendChild(document.createTextNode(FormatG(point[i])));
    return element;
}

QDomElement xSerialize::WritePointArrayElement(QDomDocument &document, QDomElement &parent, const QString &tag,
                                               const float *points, int count, xSaveProject *context)
{
    if (!points || count < 0)
        return parent;
    QDomElement element = serialize_helpers_detail::AppendElement(document, parent, tag);
    auto matrix = vtkSmartPointer<vtkMatrix4x4>::New();
    if (context && context->GetTransform())
        matrix->DeepCopy(context->GetTransform()->GetMatrix());
    for (int i = 0; i < count; ++i) {
        const float *p = points + 3 * i;
        float mapped[3];
        for (int r = 0; r < 3; ++r)
            mapped[r] = static_cast<float>(matrix->GetElement(r, 0) * p[0] + matrix->GetElement(r, 1) * p[1] +
                                           matrix->GetElement(r, 2) * p[2] + matrix->GetElement(r, 3));
        WritePointXYZ(document, element, QStringLiteral("Vec3"), mapped);
    }
    return element;
}

QDomElement xSerialize::WriteTransformElement(QDomDocument &document, QDomElement &parent, const QString &tag,
                                              vtkTransform *transform)
{
    QDomElement element = serialize_helpers_detail::AppendElement(document, parent, tag);
    double values[16];
    if (transform) {
        transform->Update();
        vtkMatrix4x4::DeepCopy(values, transform->GetMatrix());
    } else {
        vtkMatrix4x4::Identity(values);
    }
    WriteDoubleArray(document, element, QStringLiteral("Data"), values, 16);
    return element;
}

bool xSerialize::ReadTransformElement(const QDomElement &element, vtkTransform *transform)
{
    return ForEachChildElement(element, [transform](const QDomElement &child) {
        if (child.tagName() == QLatin1String("Data") && transform) {
            double values[16];
            vtkMatrix4x4::Identity(values);
            ReadRawBase64(child, values, sizeof(values));
            transform->SetMatrix(values);
        }
        return true;
    });
}

QDomElement xSerialize::WriteTextElement(QDomDocument &document, QDomElement &parent, const QString &tag,
                                         const QString &text)
{
    QDomElement element = serialize_helpers_detail::AppendElement(document, parent, tag);
    element.appendChild(document.createTextNode(text));
    return element;
}

bool xSerialize::ReadText(const QDomElement &element, QString &text)
{
    text = element.text();
    return true;
}

QDomElement xSerialize::WriteStringElement(QDomDocument &document, QDomElement &parent, const QString &tag,
                                           const QString &text)
{
    QDomElement element = serialize_helpers_detail::AppendElement(document, parent, tag);
    element.appendChild(document.createTextNode(QString::fromLatin1(text.toUtf8().toBase64())));
    return element;
}

bool xSerialize::ReadBase64String(const QDomElement &element, QString &text)
{
    text = QString::fromUtf8(DecodeRaw(element));
    return true;
}

bool xSerialize::ReadBase64OptionalString(const QDomElement &element, std::optional<QString> &text)
{
    text = QString::fromUtf8(DecodeRaw(element));
    return true;
}

void xSerialize::WriteIntMap(QDomDocument &document, QDomElement &parent, const QString &tag,
                             const std::map<int, int> &map)
{
    if (map.empty())
        return;
    QDomElement element = WriteCountElement(document, parent, tag + QLatin1Char('s'), static_cast<int>(map.size()));
    for (const auto &[key, value] : map)
        WriteInt(document, element, tag, value).setAttribute(QStringLiteral("Key"), key);
}

bool xSerialize::ReadIntMapEntry(const QDomElement &element, std::map<int, int> &map)
{
    bool ok = false;
    const int key = element.attribute(QStringLiteral("Key")).toInt(&ok);
    const QByteArray bytes = DecodeRaw(element);
    if (!ok || bytes.isEmpty())
        return false;
    int32_t value = 0;
    std::memcpy(&value, bytes.constData(), std::min<std::size_t>(4, static_cast<std::size_t>(bytes.size())));
    map[key] = value;
    return true;
}

QDomElement xSerialize::WriteCountElement(QDomDocument &document, QDomElement &parent, const QString &tag, int count)
{
    QDomElement element = serialize_helpers_detail::AppendElement(document, parent, tag);
    element.setAttribute(QStringLiteral("Count"), count);
    return element;
}

QDomElement xSerialize::WritePointsDataElement(QDomDocument &document, QDomElement &parent, vtkPoints *points)
{
    if (!points || points->GetNumberOfPoints() == 0)
        return parent;
    const vtkIdType count = points->GetNumberOfPoints();
    std::vector<float> values(static_cast<std::size_t>(count) * 3);
    for (vtkIdType i = 0; i < count; ++i) {
        double p[3];
        points->GetPoint(i, p);
        for (int k = 0; k < 3; ++k)
            values[static_cast<std::size_t>(i * 3 + k)] = static_cast<float>(p[k]);
    }
    QDomElement element = serialize_helpers_detail::AppendElement(document, parent, QStringLiteral("Points"));
    element.setAttribute(QStringLiteral("NumberOfPoints"), static_cast<qlonglong>(count));
    serialize_helpers_detail::WriteRaw(document, element, QStringLiteral("Data"), values.data(),
                                       static_cast<int>(values.size() * 4), static_cast<int>(values.size()));
    return element;
}

QDomElement xSerialize::WritePolyDataElement(QDomDocument &document, QDomElement &parent, const QString &tag,
                                             vtkPolyData *polyData)
{
    if (!polyData || (polyData->GetNumberOfPoints() == 0 && polyData->GetNumberOfCells() == 0))
        return parent;
    QDomElement element = serialize_helpers_detail::AppendElement(document, parent, tag);
    WritePointsDataElement(document, element, polyData->GetPoints());
    vtkCellArray *polys = polyData->GetPolys();
    if (polys && polys->GetNumberOfCells() > 0) {
        std::vector<int64_t> values;
        values.reserve(static_cast<std::size_t>(polys->GetNumberOfCells()) * 4);
        auto iterator = vtk::TakeSmartPointer(polys->NewIterator());
        vtkIdType count = 0;
        const vtkIdType *ids = nullptr;
        for (iterator->GoToFirstCell(); !iterator->IsDoneWithTraversal(); iterator->GoToNextCell()) {
            iterator->GetCurrentCell(count, ids);
            if (count != 3)
                continue; // only triangles have this form
            values.insert(values.end(), {3, ids[0], ids[1], ids[2]});
        }
        QDomElement faces = serialize_helpers_detail::AppendElement(document, element, QStringLiteral("Faces"));
        faces.setAttribute(QStringLiteral("NumberOfFaces"), static_cast<qlonglong>(values.size() / 4));
        serialize_helpers_detail::WriteRaw(document, faces, QStringLiteral("Data"), values.data(),
                                           static_cast<int>(values.size() * 8), static_cast<int>(values.size()));
    }
    return element;
}

bool xSerialize::ReadPolyDataElement(const QDomElement &element, vtkPolyData *polyData)
{
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetDataTypeToFloat();
    std::vector<int64_t> faces;
    const bool ok = ForEachChildElement(element, [&](const QDomElement &child) {
        const bool isPoints = child.tagName() == QLatin1String("Points");
        const bool isFaces = child.tagName() == QLatin1String("Faces");
        if (!isPoints && !isFaces)
            return true;
        return ForEachChildElement(child, [&](const QDomElement &data) {
            if (data.tagName() != QLatin1String("Data"))
                return true;
            // The counts are checked against the decoded bytes before anything is allocated.
            const QByteArray bytes = DecodeRaw(data);
            bool counted = false;
            if (isPoints) {
                const long long n = child.attribute(QStringLiteral("NumberOfPoints")).toLongLong(&counted);
                if (!counted || n < 0 || n > bytes.size() / 12)
                    return false;
                points->SetNumberOfPoints(n);
                if (n > 0)
                    std::memcpy(points->GetVoidPointer(0), bytes.constData(), static_cast<std::size_t>(n) * 12);
            } else {
                const long long m = child.attribute(QStringLiteral("NumberOfFaces")).toLongLong(&counted);
                if (!counted || m < 0 || m > bytes.size() / 32)
                    return false;
                faces.resize(static_cast<std::size_t>(m) * 4);
                if (m > 0)
                    std::memcpy(faces.data(), bytes.constData(), faces.size() * 8);
            }
            return true;
        });
    });
    if (!ok)
        return false;
    // Point ids are checked against the point count: a malformed file fails cleanly.
    const int64_t pointCount = points->GetNumberOfPoints();
    for (std::size_t f = 0; f < faces.size(); f += 4) {
        if (faces[f] != 3)
            return false;
        for (std::size_t k = 1; k < 4; ++k)
            if (faces[f + k] < 0 || faces[f + k] >= pointCount)
                return false;
    }
    if (pointCount > 0)
        polyData->SetPoints(points);
    if (!faces.empty()) {
        auto legacy = vtkSmartPointer<vtkIdTypeArray>::New();
        legacy->SetNumberOfValues(static_cast<vtkIdType>(faces.size()));
        for (std::size_t i = 0; i < faces.size(); ++i)
            legacy->SetValue(static_cast<vtkIdType>(i), faces[i]);
        auto polys = vtkSmartPointer<vtkCellArray>::New();
        polys->ImportLegacyFormat(legacy);
        polyData->SetPolys(polys);
    }
    polyData->Modified();
    return true;
}

QDomElement xSerialize::WriteMeshBlock(QDomDocument &document, QDomElement &parent, const QString &tag,
                                       vtkPolyData *mesh, xSaveProject *context)
{
    const int64_t offset = context ? context->WritePolyData(mesh) : -1;
    return WriteInt64(document, parent, tag, offset);
}

bool xSerialize::ReadBlockOffset(const QDomElement &element, const xLoadProject *context, int64_t &offset)
{
    const QByteArray bytes = DecodeRaw(element);
    if (bytes.size() < 8)
        return false;
    int64_t value = 0;
    std::memcpy(&value, bytes.constData(), 8);
    const qint64 dataSize = context ? context->GetData().size() : 0;
    if (value >= 0 && value < dataSize) {
        offset = value;
        return true;
    }
    // Older files stored the offset as a double: accept a whole, in-range value.
    double asDouble = 0;
    std::memcpy(&asDouble, bytes.constData(), 8);
    if (std::isfinite(asDouble) && asDouble >= 0 && asDouble < static_cast<double>(dataSize) &&
        asDouble == std::floor(asDouble)) {
        offset = static_cast<int64_t>(asDouble);
        return true;
    }
    return false;
}

bool xSerialize::ReadMeshBlock(const QDomElement &element, vtkPolyData *mesh, xLoadProject *context)
{
    int64_t offset = 0;
    if (!context)
        return false;
    if (!ReadBlockOffset(element, context, offset))
        return context->Fail(QObject::tr("%1: the block offset of \"%2\" lies outside the data")
                                 .arg(QDir::toNativeSeparators(context->DataPath()), element.tagName()));
    return context->ReadMesh(offset, mesh);
}

QDomElement xSerialize::WriteImageBlock(QDomDocument &document, QDomElement &parent, const QString &tag,
                                        const QImage &image, xSaveProject *context)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const int64_t offset = context ? context->AddBlob(png) : -1;
    QDomElement element = WriteInt64(document, parent, tag, offset);
    element.setAttribute(QStringLiteral("ByteCount"), png.size());
    return element;
}

bool xSerialize::ReadImageBlock(const QDomElement &element, QImage &image, xLoadProject *context)
{
    int64_t offset = 0;
    if (!context || !ReadBlockOffset(element, context, offset))
        return false;
    const char *bytes = nullptr;
    qint64 size = 0;
    if (!context->LocateBlob(offset, &bytes, &size))
        return false;
    bool counted = false;
    const qint64 byteCount = element.attribute(QStringLiteral("ByteCount")).toLongLong(&counted);
    if (!counted || byteCount < 0 || byteCount > size)
        return false;
    image.loadFromData(reinterpret_cast<const uchar *>(bytes), static_cast<int>(byteCount), "PNG");
    return true;
}

bool xSerialize::ForEachChildElement(const QDomElement &element,
                                     const std::function<bool(const QDomElement &)> &callback)
{
    for (QDomNode node = element.firstChild(); !node.isNull(); node = node.nextSibling())
        if (node.isElement() && !callback(node.toElement()))
            return false;
    return true;
}

bool xSerialize::WriteToProject(xSaveProject *context, const QString &rootName)
{
    if (!context || !context->Prepare())
        return false;
    QDomDocument document;
    AddXmlDeclaration(document);
    QDomElement root = document.createElement(rootName);
    document.appendChild(root);
    SetTimestampAttribute(root);
    root.setAttribute(QStringLiteral("Version"), QStringLiteral("1.0.0"));
    Write(document, root, context);
    // The answer is whether the file pair was stored, not merely handed over.
    return context->StoreDocument(document.toByteArray(1)) && context->Complete();
}

bool xSerialize::ReadFromProject(xLoadProject *context)
{
    if (!context || !context->Load())
        return false;
    QDomDocument document;
    QString message;
    int line = 0, column = 0;
    if (!document.setContent(context->GetXml(), &message, &line, &column))
        return context->Fail(QObject::tr("%1: %2 (line %3, column %4)")
                                 .arg(QDir::toNativeSeparators(context->XmlPath()), message)
                                 .arg(line)
                                 .arg(column));
    for (QDomNode node = document.firstChild(); !node.isNull(); node = node.nextSibling())
        if (node.isElement() && !Read(node.toElement(), context))
            return context->Fail(QObject::tr("%1: the element \"%2\" cannot be read")
                                     .arg(QDir::toNativeSeparators(context->XmlPath()), node.nodeName()));
    return true;
}

void xSerialize::AddSchemaNamespaces(QDomElement &element)
{
    element.setAttribute(QStringLiteral("xmlns:xsi"), QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
    element.setAttribute(QStringLiteral("xmlns:xsd"), QStringLiteral("http://www.w3.org/2001/XMLSchema"));
}

void xSerialize::SetTimestampAttribute(QDomElement &element)
{
    element.setAttribute(QStringLiteral("Timestamp"), CurrentTimestamp());
}

void *GetScalarPointer(vtkDataSet *dataSet)
{
    if (!dataSet)
        return nullptr;
    vtkDataArray *scalars = dataSet->GetPointData()->GetScalars();
    if (!scalars || scalars->GetNumberOfTuples() == 0)
        return nullptr;
    return scalars->GetVoidPointer(0);
}
