// The property checked on every input of the polyline interpolation reader: the input
// is a 4-byte little-endian length L, L bytes of XML and the project's binary data. A
// curve that loads has one table entry per point after the first, answers point queries,
// and saves and reads back to the same bytes; a refused read leaves the curve empty.
// Shared by the fuzz target and the unit test that replays the kept inputs.
#pragma once

#include "OrvanCAD/core/xProjectContext.h"
#include "OrvanCAD/curves/xPolyLineInterpolation.h"

#include <QDomDocument>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace polyline_reader_check {

inline bool ReadCurve(xPolyLineInterpolation &curve, const QByteArray &xml, const QByteArray &data)
{
    QDomDocument document;
    if (!document.setContent(xml))
        return false;
    xLoadProject context(QString(), QString(), 0);
    context.SetBuffers(xml, data);
    return curve.Read(document.documentElement(), &context);
}

// False when the input breaks the property.
inline bool Holds(const uint8_t *data, size_t size)
{
    uint32_t xmlSize = 0;
    if (size >= 4)
        std::memcpy(&xmlSize, data, 4);
    const size_t start = size >= 4 ? 4 : 0;
    xmlSize = static_cast<uint32_t>(std::min<size_t>(xmlSize, size - start));
    const QByteArray xml(reinterpret_cast<const char *>(data + start), static_cast<int>(xmlSize));
    const QByteArray blobs(reinterpret_cast<const char *>(data + start + xmlSize),
                           static_cast<int>(size - start - xmlSize));

    xPolyLineInterpolation curve;
    if (!ReadCurve(curve, xml, blobs))
        return curve.GetNumberOfPoints() == 0 && curve.GetMeasures().empty();
    const long long n = curve.GetNumberOfPoints();
    if (static_cast<long long>(curve.GetMeasures().size()) != (n > 0 ? n - 1 : 0))
        return false;
    float point[3], dir[3];
    long long index = 0;
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f, -0.5f, 2.0f}) {
        curve.GetPoint(t, point, dir);
        curve.GetNearestVertex(t, index);
        if (n > 0 && (index < 0 || index >= n))
            return false;
    }

    xSaveProject save(QStringLiteral("/nonexistent"), QStringLiteral("check"), 0);
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("Root"));
    document.appendChild(root);
    curve.Write(document, root, &save);
    xPolyLineInterpolation back;
    if (!ReadCurve(back, document.toByteArray(), save.GetBinaryData()))
        return false;
    if (back.GetNumberOfPoints() != n || back.GetMeasures().size() != curve.GetMeasures().size())
        return false;
    if (!curve.GetMeasures().empty() &&
        std::memcmp(back.GetMeasures().data(), curve.GetMeasures().data(), curve.GetMeasures().size() * 4) != 0)
        return false;
    return n == 0 || std::memcmp(back.GetVertex(0), curve.GetVertex(0), static_cast<size_t>(12 * n)) == 0;
}

} // namespace polyline_reader_check
