#include "OrvanView/objects/PolygonSculpt.h"

#include "OrvanView/objects/RegionStatistics.h"
#include "OrvanView/volume/TRawData.h"

#include <algorithm>
#include <cmath>
#include <vector>

std::size_t MarkPolygonRays(TRawData &volume, const QPolygonF &polygon, bool invert, const TSculptView &view)
{
    std::vector<double> starts;
    std::vector<double> crossings;
    // At most one start per display pixel: reserved once instead of grown.
    const QRectF box = polygon.boundingRect();
    const double area = invert ? double(view.width) * view.height
                               : std::min(double(view.width) * view.height, (box.width() + 2) * (box.height() + 2));
    starts.reserve(std::size_t(std::max(0.0, area)) * 3);
    const auto addRun = [&](int y, int from, int to) {
        for (int x = std::max(0, from); x < std::min(view.width, to); ++x)
            for (int a = 0; a < 3; ++a)
                starts.push_back(view.origin[a] + x * view.alongX[a] + y * view.alongY[a]);
    };
    for (int y = 0; y < view.height; ++y) {
        RowCrossings(polygon, y, crossings);
        int outsideFrom = 0; // the start of the run outside the polygon
        for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
            const double c0 = std::clamp(crossings[k], -1.0, double(view.width) + 1.0);
            const double c1 = std::clamp(crossings[k + 1], -1.0, double(view.width) + 1.0);
            const int inFrom = int(std::ceil(c0)), inTo = int(std::ceil(c1)); // [inFrom, inTo)
            if (invert) {
                addRun(y, outsideFrom, inFrom);
                outsideFrom = std::max(outsideFrom, inTo);
            } else {
                addRun(y, inFrom, inTo);
            }
        }
        if (invert)
            addRun(y, outsideFrom, view.width);
    }
    const std::size_t count = starts.size() / 3;
    volume.MarkSculptRays(starts.data(), count, view.footprint, view.direction);
    return count;
}
