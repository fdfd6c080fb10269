#include "OrvanView/objects/Item2DRecords.h"

#include "common/CXml.h"

#include <algorithm>
#include <cmath>

namespace item2d_records {

int MaxPointsOfType(int type)
{
    switch (type) {
    case 1: // annotation
    case 2: // distance
        return 2;
    case 3:  // angle
    case 18: // panoramic shape template
        return 3;
    case 4:  // region of interest
    case 19: // sculpting polygon
        return 500;
    default:
        return 0;
    }
}

bool ReadPoints(const CXml &document, const QString &prefix, int maxPoints, std::vector<Point> &out)
{
    out.clear();
    int count = 0;
    document.GetInt(prefix + QStringLiteral("SHAPE_POINTS"), count);
    if (count < 0 || count > maxPoints)
        return false;
    out.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        Point p = {0, 0, 0};
        const QByteArray key = (prefix + QStringLiteral("POINT_%1::").arg(i)).toLatin1();
        if (document.GetDoubleArray(key.constData(), p.data(), 3) != 0 || !std::isfinite(p[0]) ||
            !std::isfinite(p[1]) || !std::isfinite(p[2])) {
            out.clear();
            return false;
        }
        out.push_back(p);
    }
    return true;
}

bool ReadShapePoints(const CXml &document, int maxPoints, std::vector<Point> &out)
{
    out.clear();
    int count = 0;
    document.GetInt("POINTNUM", count);
    if (count <= 1 || count > maxPoints)
        return false;
    for (int i = 0; i < count; ++i) {
        double xy[2] = {0, 0};
        const QByteArray key = QStringLiteral("POINT_%1").arg(i).toLatin1();
        if (document.GetDoubleArray(key.constData(), xy, 2) != 0 || !std::isfinite(xy[0]) || !std::isfinite(xy[1])) {
            out.clear();
            return false;
        }
        out.push_back({xy[0], xy[1], 0.0});
    }
    return true;
}

CollectionSummary ReadCollection(const CXml &document, const QString &prefix)
{
    CollectionSummary summary;
    int count = 0;
    document.GetInt(prefix + QStringLiteral("OBJECTS_COUNT"), count);
    count = std::min(count, 100);
    for (int n = 0; n < count; ++n) {
        const QString objectPrefix = prefix + QStringLiteral("OBJECT_%1::").arg(n);
        if (!document.TagExists(objectPrefix + QStringLiteral("OBJECT_TYPE")))
            break;
        ++summary.records;
        int type = 0;
        document.GetInt(objectPrefix + QStringLiteral("OBJECT_TYPE"), type);
        const int maxPoints = MaxPointsOfType(type);
        if (maxPoints == 0)
            continue;
        ++summary.items;
        std::vector<Point> points;
        if (ReadPoints(document, objectPrefix, maxPoints, points))
            summary.pointsRead += int(points.size());
        else
            ++summary.refused;
    }
    return summary;
}

} // namespace item2d_records
