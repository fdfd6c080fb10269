#include "OrvanView/objects/RegionStatistics.h"

#include <algorithm>
#include <cmath>

void RowCrossings(const QPolygonF &polygon, double y, std::vector<double> &crossings)
{
    crossings.clear();
    const int n = polygon.size();
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const QPointF &a = polygon[i], &b = polygon[j];
        if ((a.y() > y) != (b.y() > y))
            crossings.push_back((b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()) + a.x());
    }
    std::sort(crossings.begin(), crossings.end());
}

void ScanRegion(const QPolygonF &polygon, const TRegionPixelSource &source, double startMinimum, double startMaximum,
                TRegionStatistics &statistics)
{
    statistics.minimum = startMinimum;
    statistics.maximum = startMaximum;
    statistics.count = 0;
    const int n = polygon.size();
    double sum = 0, sumSquares = 0;
    if (n >= 3) {
        const QRectF box = polygon.boundingRect();
        const int left = int(box.left()), top = int(box.top());
        const double right = box.right(), bottom = box.bottom();
        std::vector<double> crossings;
        crossings.reserve(std::size_t(n));
        for (int y = top; y < bottom; ++y) {
            RowCrossings(polygon, y, crossings);
            // x is inside when an odd number of crossings lie right of it (strictly), that
            // is when it lies in [c0, c1), [c2, c3), ...
            for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
                const int from = std::max(left, int(std::ceil(crossings[k])));
                const double to = std::min(right, crossings[k + 1]);
                for (int x = from; x < to; ++x) {
                    const double v = source.ValueAt(x, y);
                    statistics.minimum = std::min(statistics.minimum, v);
                    statistics.maximum = std::max(statistics.maximum, v);
                    sum += v;
                    sumSquares += v * v;
                    ++statistics.count;
                }
            }
        }
    }
    if (statistics.count == 0) {
        statistics.deviation = -1;
        return;
    }
    const double count = double(statistics.count);
    statistics.average = sum / count;
    const double squares = sumSquares - sum * sum / count;
    statistics.deviation = squares > 0 ? std::sqrt(squares / count) : 0.0;
}

double ClosedPerimeter(const std::vector<std::array<double, 3>> &points)
{
    const std::size_t n = points.size();
    double length = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto &a = points[i], &b = points[(i + 1) % n];
        length +=
            std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
    }
    return length;
}

double ClosedArea(const std::vector<std::array<double, 3>> &points, const double n[3])
{
    const std::size_t count = points.size();
    double s = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const auto &a = points[i], &b = points[(i + 1) % count];
        const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        s += n[0] * c[0] + n[1] * c[1] + n[2] * c[2];
    }
    return std::fabs(s) / 2.0;
}
