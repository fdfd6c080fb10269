// The element "VolumeLabel": the visual object's record, the three flags, the max range,
// the offsets of the volume and mask blobs, the cap value, the fill type and the impression
// shapes (the label's own keys are read by xVolumeLabelRecord).
#include "OrvanCAD/volumelabel/xVolumeLabel.h"

#include "OrvanCAD/core/xProjectContext.h"
#include "OrvanCAD/margins/xMeshAttributes.h"
#include "OrvanCAD/params/xImpressionShape.h"
#include "OrvanCAD/volumelabel/xVolumeLabelRecord.h"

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
    xVolumeLabelRecord record{m_flipIntensities, m_enableVolumeMask, m_obtainedByThreshold, m_maxRange, m_capValue,
                              m_fillType, m_volume, m_mask, &m_shapes};
    const xVolumeLabelKey key = ReadVolumeLabelKey(element, context, record);
    if (key == xVolumeLabelKey::NotOwn)
        return xVisualObject::Read(element, context);
    m_flipIntensities = record.FlipIntensities;
    m_enableVolumeMask = record.EnableVolumeMask;
    m_obtainedByThreshold = record.ObtainedByThreshold;
    m_maxRange = record.MaxRange;
    m_capValue = record.CapValue;
    m_fillType = record.FillType;
    if (key == xVolumeLabelKey::Failed)
        return false;
    // Shapes read their own children; the label's keys have none, read them all the same.
    return element.tagName() == QLatin1String("ImpressionShape") || ReadChildren(this, element, context, false);
}

void xVolumeLabel::PostRead(xLoadProject *context)
{
    xVisualObject::PostRead(context);
    UpdateWorkImage();
    if (vtkPolyData *mesh = GetMesh())
        xComputeMeshAttributesWithLinks(mesh);
    EnsureOffsetRegions();
}
