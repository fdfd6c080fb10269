#include "OrvanCAD/core/xVisualObject.h"

#include <algorithm>

namespace {
namespace visual_object_detail {

QDomElement WriteText(QDomDocument &document, QDomElement &parent, const QString &tag, const QString &text)
{
    QDomElement element = document.createElement(tag);
    parent.appendChild(element);
    element.appendChild(document.createTextNode(text));
    return element;
}

int ReadInt(const QDomElement &element)
{
    int32_t value = 0;
    xSerialize::ReadRawBase64Value(element, value);
    return value;
}

} // namespace visual_object_detail
} // namespace

void xVisualObject::CopyStateFrom(const xVisualObject &other)
{
    m_objectType = other.m_objectType;
    m_name = other.m_name;
    m_displayText = other.m_displayText;
    m_color = other.m_color;
    m_opacity = other.m_opacity;
    m_representation = other.m_representation;
    m_visible = other.m_visible;
    m_pickable = other.m_pickable;
    m_locked = other.m_locked;
    m_computeContacts = other.m_computeContacts;
}

void xVisualObject::WriteCommon(QDomDocument &document, QDomElement &element) const
{
    using visual_object_detail::WriteText;
    WriteInt(document, element, QStringLiteral("Id"), m_id);
    WriteInt(document, element, QStringLiteral("ObjectType"), m_objectType);
    WriteText(document, element, QStringLiteral("Name"), m_name);
    WriteText(document, element, QStringLiteral("DisplayText"), m_displayText);
    const double color[4] = {m_color[0], m_color[1], m_color[2], m_color[3]};
    WriteDoubleArray(document, element, QStringLiteral("Color"), color, 4);
    WriteDouble(document, element, QStringLiteral("Opacity"), m_opacity);
    const int32_t flags[5] = {m_visible, m_pickable, m_locked, m_computeContacts, m_representation};
    WriteIntArray(document, element, QStringLiteral("Flags"), flags, 5);
}

QDomElement xVisualObject::Write(QDomDocument &document, QDomElement &parent, xSaveProject *)
{
    QDomElement element = document.createElement(GetElementName());
    parent.appendChild(element);
    WriteCommon(document, element);
    return element;
}

bool xVisualObject::Read(const QDomElement &element, xLoadProject *)
{
    const QString tag = element.tagName();
    if (tag == QLatin1String("Id")) {
        m_id = visual_object_detail::ReadInt(element);
    } else if (tag == QLatin1String("ObjectType")) {
        m_objectType = visual_object_detail::ReadInt(element);
    } else if (tag == QLatin1String("Name")) {
        m_name = element.text();
    } else if (tag == QLatin1String("DisplayText")) {
        m_displayText = element.text();
    } else if (tag == QLatin1String("Color")) {
        double color[4] = {1, 1, 1, 1};
        ReadRawBase64(element, color, sizeof(color));
        m_color = {float(color[0]), float(color[1]), float(color[2]), float(color[3])};
    } else if (tag == QLatin1String("Opacity")) {
        ReadRawBase64Value(element, m_opacity);
    } else if (tag == QLatin1String("Flags")) {
        int32_t flags[5] = {1, 1, 0, 0, 0};
        ReadRawBase64(element, flags, sizeof(flags));
        m_visible = flags[0] != 0;
        m_pickable = flags[1] != 0;
        m_locked = flags[2] != 0;
        m_computeContacts = flags[3] != 0;
        m_representation = flags[4];
    }
    // Elements of later versions are skipped.
    return true;
}

xMeshLabel::xMeshLabel(const xMeshLabel &source, int newId, int /*flag*/)
{
    CopyStateFrom(source);
    SetId(newId);
}
