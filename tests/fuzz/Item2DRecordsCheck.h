// The property the 2D item readers keep on any document: a record's points are read whole
// (exactly its SHAPE_POINTS) or not at all, never more than the kind holds, and every
// number read is finite; a shape document gives 2 to 500 points or none; the collection
// reads at most 100 records. Shared by the fuzz target and the unit tests that replay
// its inputs.
#pragma once

#include "OrvanView/objects/Item2DRecords.h"
#include "common/CXml.h"

#include <cmath>
#include <cstddef>

namespace item2d_record_check {

inline bool Finite(const std::vector<item2d_records::Point> &points)
{
    for (const auto &p : points)
        for (double v : p)
            if (!std::isfinite(v))
                return false;
    return true;
}

// False when a reader broke its promise on this document.
inline bool Holds(const char *data, std::size_t size)
{
    CXml document;
    if (document.LoadFromBuffer(data, static_cast<long long>(size)) != 0)
        return true;
    const QString prefix = QStringLiteral("COLLECTION_2D::");
    for (int n = 0; n < 4; ++n) {
        const QString objectPrefix = prefix + QStringLiteral("OBJECT_%1::").arg(n);
        for (int type : {1, 2, 3, 4, 18, 19}) {
            const int maxPoints = item2d_records::MaxPointsOfType(type);
            std::vector<item2d_records::Point> points;
            const bool read = item2d_records::ReadPoints(document, objectPrefix, maxPoints, points);
            if (int(points.size()) > maxPoints || !Finite(points))
                return false;
            int count = 0;
            document.GetInt(objectPrefix + QStringLiteral("SHAPE_POINTS"), count);
            if (read ? int(points.size()) != count : !points.empty())
                return false;
        }
    }
    std::vector<item2d_records::Point> shape;
    const bool shapeRead = item2d_records::ReadShapePoints(document, 500, shape);
    if (shapeRead ? shape.size() < 2 || shape.size() > 500 || !Finite(shape) : !shape.empty())
        return false;
    const item2d_records::CollectionSummary summary = item2d_records::ReadCollection(document, prefix);
    return summary.records <= 100 && summary.items <= summary.records && summary.refused <= summary.items &&
           summary.pointsRead <= 500 * summary.items;
}

} // namespace item2d_record_check
