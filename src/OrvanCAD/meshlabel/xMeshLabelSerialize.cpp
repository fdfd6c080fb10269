// The "MeshLabel" record: the visual-object children, then the origin, the split flag,
// the point colours, the protection mask, the restore stack and the texture, their data
// in blobs of the project's binary data.
//
// Reading checks every count against the blob that backs it and against the mesh it
// belongs to: a record whose colours, masks or texture coordinates do not fit is refused
// (the document then discards the label), never read past a blob.
#include "OrvanCAD/meshlabel/xMeshLabel.h"

#include "OrvanCAD/core/xProjectContext.h"
#include "OrvanCAD/mesh/xPolyData.h"

#include <QDir>
#include <QObject>

#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkUnsignedCharArray.h>

#include <cstring>

namespace {
namespace mesh_label_serialize_detail {

qint64 AddBytes(xSaveProject *context, const void *bytes, qint64 size)
{
    if (!context)
        return -1;
    return context->AddBlob(QByteArray(static_cast<const char *>(bytes), static_cast<int>(size)));
}

// A decimal attribute; false when absent or not a number.
bool ReadCount(const QDomElement &element, const char *name, qint64 &value)
{
    bool ok = false;
    value = element.attribute(QString::fromLatin1(name)).toLongLong(&ok);
    return ok;
}

} // namespace mesh_label_serialize_detail
} // namespace

QDomElement xMeshLabel::Write(QDomDocument &document, QDomElement &parent, xSaveProject *context)
{
    using namespace mesh_label_serialize_detail;
    QDomElement element = document.createElement(GetElementName());
    parent.appendChild(element);
    WriteRecord(document, element, context);
    double origin[3];
    GetOrigin(origin);
    WriteDoubleArray(document, element, QStringLiteral("Origin"), origin, 3);
    const char split = m_splitMesh ? 1 : 0;
    WriteRawValue(document, element, QStringLiteral("SplitMesh"), &split, 1);
    vtkPolyData *mesh = GetMesh();
    auto *colors = mesh ? vtkUnsignedCharArray::SafeDownCast(mesh->GetPointData()->GetArray("Colors")) : nullptr;
    if (colors && colors->GetNumberOfComponents() == 3) {
        const qint64 tuples = colors->GetNumberOfTuples();
        WriteInt64(document, element, QStringLiteral("Colors"), AddBytes(context, colors->GetPointer(0), 3 * tuples))
            .setAttribute(QStringLiteral("NumberOfTuples"), QString::number(tuples));
    }
    if (!m_protectionMask.empty())
        WriteInt64(document, element, QStringLiteral("ProtectionMask"),
                   AddBytes(context, m_protectionMask.data(), static_cast<qint64>(m_protectionMask.size())));
    for (const auto &restore : m_restoreMeshes)
        WriteInt64(document, element, QStringLiteral("RestoreMesh"), context ? context->WritePolyData(restore) : -1);
    for (const ByteMask &mask : m_restoreMasks)
        WriteInt64(document, element, QStringLiteral("RestoreProtection"),
                   AddBytes(context, mask.data(), static_cast<qint64>(mask.size())))
            .setAttribute(QStringLiteral("Size"), QString::number(mask.size()));
    if (m_textureImage)
        WriteInt64(document, element, QStringLiteral("TextureImage"),
                   context ? context->WriteDataSet(m_textureImage) : -1);
    if (m_textureCoords) {
        const qint64 components = m_textureCoords->GetNumberOfComponents();
        const qint64 tuples = m_textureCoords->GetNumberOfTuples();
        QDomElement coords =
            WriteInt64(document, element, QStringLiteral("TextureCoordinates"),
                       AddBytes(context, m_textureCoords->GetPointer(0), components * tuples * 4));
        coords.setAttribute(QStringLiteral("NumberOfComponents"), QString::number(components));
        coords.setAttribute(QStringLiteral("NumberOfTuples"), QString::number(tuples));
    }
    return element;
}

bool xMeshLabel::Read(const QDomElement &element, xLoadProject *context)
{
    using namespace mesh_label_serialize_detail;
    const QString tag = element.tagName();
    const auto refuse = [&](const char *what) {
        if (!context)
            return false;
        return context->Fail(QObject::tr("%1: the mesh label's \"%2\" %3")
                                 .arg(QDir::toNativeSeparators(context->DataPath()), tag, QString::fromLatin1(what)));
    };
    const qint64 points = GetNumberOfPoints();
    // The blob of a reference element: its bytes and length, or false.
    const char *bytes = nullptr;
    qint64 size = 0;
    const auto locate = [&] {
        int64_t offset = 0;
        return context && ReadBlockOffset(element, context, offset) && context->LocateBlob(offset, &bytes, &size);
    };

    if (tag == QLatin1String("Origin")) {
        double origin[3] = {0, 0, 0};
        const QByteArray raw = DecodeRaw(element);
        std::memcpy(origin, raw.constData(), std::min<std::size_t>(sizeof(origin), static_cast<std::size_t>(raw.size())));
        SetOrigin(origin[0], origin[1], origin[2]);
        return true;
    }
    if (tag == QLatin1String("SplitMesh")) {
        const QByteArray raw = DecodeRaw(element);
        m_splitMesh = !raw.isEmpty() && raw[0] != 0;
        return true;
    }
    if (tag == QLatin1String("Colors")) {
        qint64 tuples = 0;
        if (!ReadCount(element, "NumberOfTuples", tuples))
            tuples = 0;
        if (tuples == 0)
            return true;
        if (tuples != points || !locate() || size / 3 < tuples)
            return refuse("do not match the mesh's points");
        auto colors = vtkSmartPointer<vtkUnsignedCharArray>::New();
        colors->SetName("Colors");
        colors->SetNumberOfComponents(3);
        colors->SetNumberOfTuples(tuples);
        std::memcpy(colors->GetPointer(0), bytes, static_cast<std::size_t>(3 * tuples));
        GetMesh()->GetPointData()->AddArray(colors);
        return true;
    }
    if (tag == QLatin1String("ProtectionMask")) {
        if (!locate() || size != points)
            return refuse("is not one byte per vertex");
        m_protectionMask.assign(bytes, bytes + size);
        return true;
    }
    if (tag == QLatin1String("RestoreMesh")) {
        if (!m_restoreMasks.empty())
            return refuse("follows a restore mask");
        auto restore = vtkSmartPointer<xPolyData>::New();
        m_restoreMeshes.push_back(restore);
        return context && ReadMeshBlock(element, restore, context);
    }
    if (tag == QLatin1String("RestoreProtection"))
        return ReadRestoreProtection(element, context);
    if (tag == QLatin1String("TextureImage")) {
        int64_t offset = 0;
        auto image = vtkSmartPointer<vtkImageData>::New();
        if (!context || !ReadBlockOffset(element, context, offset) || !context->ReadDataSet(offset, image))
            return refuse("cannot be read");
        m_textureImage = image;
        return true;
    }
    if (tag == QLatin1String("TextureCoordinates")) {
        qint64 components = 0, tuples = 0;
        if (!ReadCount(element, "NumberOfComponents", components) || !ReadCount(element, "NumberOfTuples", tuples) ||
            components < 1 || components > 4 || tuples < 0 || tuples > points || !locate() ||
            size / (4 * components) < tuples)
            return refuse("do not fit their blob or the mesh");
        auto coords = vtkSmartPointer<vtkFloatArray>::New();
        coords->SetName("TextureCoordinates2D");
        coords->SetNumberOfComponents(static_cast<int>(components));
        coords->SetNumberOfTuples(tuples);
        std::memcpy(coords->GetPointer(0), bytes, static_cast<std::size_t>(4 * components * tuples));
        m_textureCoords = coords;
        return true;
    }
    if (!xVisualObject::Read(element, context))
        return false;
    // The whole record is read: the restore stack must pair every mesh with its mask.
    if (tag == GetElementName() && m_restoreMasks.size() != m_restoreMeshes.size())
        return refuse("stack pairs no mask with a restore mesh");
    return true;
}

bool xMeshLabel::ReadRestoreProtection(const QDomElement &element, xLoadProject *context)
{
    using namespace mesh_label_serialize_detail;
    const std::size_t index = m_restoreMasks.size();
    qint64 count = 0;
    int64_t offset = 0;
    const char *bytes = nullptr;
    qint64 size = 0;
    const bool paired = index < m_restoreMeshes.size();
    const qint64 points = paired ? m_restoreMeshes[index]->GetNumberOfPoints() : -1;
    bool ok = paired && ReadCount(element, "Size", count) && (count == 0 || count == points);
    if (ok && count > 0)
        ok = context && ReadBlockOffset(element, context, offset) && context->LocateBlob(offset, &bytes, &size) &&
             size >= count;
    if (!ok)
        return context ? context->Fail(QObject::tr("%1: a restore mask of the mesh label does not fit its mesh")
                                           .arg(QDir::toNativeSeparators(context->DataPath())))
                       : false;
    m_restoreMasks.emplace_back(bytes, bytes + count);
    return true;
}

void xMeshLabel::PostRead(xLoadProject *context)
{
    xVisualObject::PostRead(context);
    ResetNormalsState();
    ConnectMeshObserver();
    if (GetMesh())
        GetMesh()->Modified();
    UpdateSplitNormals();
    UseMapperInput();
    SetTexture(nullptr, nullptr);
}
