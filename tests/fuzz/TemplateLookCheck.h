// The property checked on every input of the 3D template reader: the input is a key-path
// document; whatever its POINT_COUNT says, the reader takes no more points than the
// document holds numbered point blocks, and a look read once reads back unchanged after
// it is written and read again. Shared by the fuzz target and the unit test that replays
// the kept inputs.
#pragma once

#include "OrvanView/volumerender/xTemplateLook.h"
#include "common/CXml.h"

#include <cstddef>
#include <cstdint>

namespace template_look_check {

inline int PointBlocks(const CXml &document)
{
    int count = 0;
    while (document.TagExists(("DATA::POINT_" + QByteArray::number(count)).constData()))
        ++count;
    return count;
}

inline bool Same(const xTemplateLook &a, const xTemplateLook &b)
{
    return a.mip == b.mip && a.shading == b.shading && a.volumeOpacity == b.volumeOpacity && a.points == b.points &&
           a.tracer.lightColor == b.tracer.lightColor && a.tracer.backgroundColor == b.tracer.backgroundColor &&
           a.tracer.background2Color == b.tracer.background2Color && a.tracer.glossiness == b.tracer.glossiness &&
           a.tracer.specularStrength == b.tracer.specularStrength;
}

// False when the input breaks the property.
inline bool Holds(const uint8_t *data, size_t size)
{
    CXml document;
    if (document.LoadFromBuffer(reinterpret_cast<const char *>(data), static_cast<long long>(size)) != 0)
        return true;
    xTemplateLook look;
    ReadTemplateLook(document, look);
    if (int(look.points.size()) > PointBlocks(document))
        return false;
    // Numbers are stored as text: one write and read settles them, the next changes nothing.
    xTemplateLook settled;
    CXml first;
    WriteTemplateLook(first, look);
    ReadTemplateLook(first, settled);
    xTemplateLook again;
    CXml second;
    WriteTemplateLook(second, settled);
    ReadTemplateLook(second, again);
    return Same(settled, again);
}

} // namespace template_look_check
