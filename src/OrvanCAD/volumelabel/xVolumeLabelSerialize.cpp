// The element "VolumeLabel": the visual object's record, the three flags, the max range,
// the offsets of the volume and mask blobs, the cap value, the fill type and the impression
// shapes. Raw values are read into their member at most its width; a blob that cannot be
// read leaves its image as it was and reading goes on.
#include "OrvanCAD/volumelabel/xVolumeLabel.h"

#include "OrvanCAD/core/xProjectContext.h"
#include "OrvanCAD/margins/xMeshAttributes.h"
#include "OrvanCAD/params/xImpressionShape.h"

#include <QDomElement>

#include <vtkImageData.h>
#include <vtkPolyData.h>

#include <cstdint>
#include <cstring>

namespace {

QDomElement WriteByte(QDomDocument &document, QDomElement &parent, const QString &tag, bool value)
{
    const uint8_t byte = value ? 1 : 0;
    return xSerialize::WriteRawValue(document, parent, tag, &byte, 1);
}

bool ReadFlag(const QDomElement &element, bool &flag)
{
    uint8_t byte = flag ? 1 : 0;
    xSerialize::ReadRawBase64(element, &byte, 1);
    flag = byte != 0;
    return true;
}

} // namespace

QDomElement xVolumeLabel::Write(QDomDocument &document, QDomElement &parent, xSaveProject *context)
{
    QDomElement element = document.createElement(GetElementName());
    parent.appendChild(element);
    WriteRecord(document, element, context);
    WriteByte(document, element, QStringLiteral("FlipIntesities"), m_flipIntensities);
    WriteByte(document, element, QStringLiteral("EnableVolumeMask"), m_enableVolumeMask);
    WriteByte(document, element, QStringLiteral("ObtainedByThreshold"), m_obtainedByThreshold);
    WriteDouble(document, element, QStringLiteral("MaxRange"), m_maxRange);
    const int64_t volumeOffset = context ? context->WriteDataSet(m_volume) : -1;
    WriteInt64(document, element, QStringLiteral("Volume"), volumeOffset);
    const int64_t maskOffset = context ? context->WriteDataSet(m_mask) : -1;
    WriteInt64(document, element, QStringLiteral("VolumeMask"), maskOffset);
    WriteDouble(document, element, QStringLiteral("CapValue"), m_capValue);
    WriteInt(document, element, QStringLiteral("FillType"), m_fillType);
    if (!m_shapes.empty()) {
        QDomElement shapes = document.createElement(QStringLiteral("ImpressionShapes"));
        element.appendChild(shapes);
        for (const auto &shape : m_shapes)
            shape->Write(document, shapes, context);
    }
    return element;
}

bool xVolumeLabel::Read(const QDomElement &element, xLoadProject *context)
{
    const QString tag = element.tagName();
    const auto readChildren = [&] { return ReadChildren(this, element, context, false); };
    if (tag == QLatin1String("FlipIntesities"))
        return ReadFlag(element, m_flipIntensities) && readChildren();
    if (tag == QLatin1String("EnableVolumeMask"))
        return ReadFlag(element, m_enableVolumeMask) && readChildren();
    if (tag == QLatin1String("ObtainedByThreshold"))
        return ReadFlag(element, m_obtainedByThreshold) && readChildren();
    if (tag == QLatin1String("MaxRange"))
        return ReadRawBase64Value(element, m_maxRange) && readChildren();
    if (tag == QLatin1String("CapValue"))
        return ReadRawBase64Value(element, m_capValue) && readChildren();
    if (tag == QLatin1String("FillType"))
        return ReadRawBase64Value(element, m_fillType) && readChildren();
    if (tag == QLatin1String("Volume") || tag == QLatin1String("VolumeMask")) {
        int64_t offset = -1;
        ReadRawBase64Value(element, offset);
        // The data-set reader checks the blob's header against its bytes and leaves the
        // image untouched when it does not fit; the label is then read on without it.
        if (context)
            context->ReadDataSet(offset, tag == QLatin1String("Volume") ? m_volume.GetPointer() : m_mask.GetPointer());
        return readChildren();
    }
    if (tag == QLatin1String("ImpressionShape")) {
        auto shape = std::make_shared<xImpressionShape>();
        m_shapes.push_back(shape);
        return ReadChildren(shape.get(), element, context, true);
    }
    return xVisualObject::Read(element, context);
}

void xVolumeLabel::PostRead(xLoadProject *context)
{
    xVisualObject::PostRead(context);
    UpdateWorkImage();
    if (vtkPolyData *mesh = GetMesh())
        xComputeMeshAttributesWithLinks(mesh);
    EnsureOffsetRegions();
}
