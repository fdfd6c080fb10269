#include "OrvanView/objects/RegionStatistics.h"

#include <QPolygonF>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A 64 x 48 image of values that differ from pixel to pixel.
class PatternImage : public TRegionPixelSource
{
public:
    double ValueAt(int x, int y) const override { return double((x * 37 + y * 101) % 997) - 300.0; }
};

// The statistics by visiting every pixel of the bounding rectangle and asking the polygon.
TRegionStatistics BruteForce(const QPolygonF &polygon, const TRegionPixelSource &source)
{
    TRegionStatistics s;
    s.minimum = 1e9;
    s.maximum = -1e9;
    const QRectF box = polygon.boundingRect();
    std::vector<double> values;
    for (int y = int(box.top()); y < box.bottom(); ++y)
        for (int x = int(box.left()); x < box.right(); ++x)
            if (polygon.containsPoint(QPointF(x, y), Qt::OddEvenFill))
                values.push_back(source.ValueAt(x, y));
    s.count = (long long)values.size();
    if (values.empty()) {
        s.deviation = -1;
        return s;
    }
    double sum = 0;
    for (double v : values) {
        sum += v;
        s.minimum = std::min(s.minimum, v);
        s.maximum = std::max(s.maximum, v);
    }
    s.average = sum / values.size();
    double squares = 0;
    for (double v : values)
        squares += (v - s.average) * (v - s.average);
    s.deviation = std::sqrt(squares / values.size());
    return s;
}

QPolygonF Polygon(std::initializer_list<QPointF> points)
{
    return QPolygonF(QVector<QPointF>(points));
}

TEST(RegionStatisticsTest, ScanAgreesWithAPixelByPixelCount)
{
    const struct {
        const char *name;
        QPolygonF polygon;
    } cases[] = {
        {"triangle", Polygon({{3.3, 4.1}, {50.7, 9.2}, {20.4, 40.6}})},
        {"concave arch", Polygon({{2.2, 2.3},
                                  {60.1, 2.7},
                                  {60.4, 44.9},
                                  {44.6, 44.2},
                                  {40.3, 12.8},
                                  {20.7, 12.1},
                                  {18.2, 44.7},
                                  {2.6, 45.3}})},
        {"self-crossing bow tie", Polygon({{5.5, 5.4}, {55.3, 40.2}, {55.7, 6.1}, {5.2, 41.3}})},
        {"clockwise pentagon", Polygon({{30.1, 2.2}, {52.3, 18.4}, {43.7, 44.6}, {16.9, 44.1}, {8.2, 17.7}})},
        {"thin sliver", Polygon({{1.5, 10.5}, {62.5, 11.1}, {62.4, 11.2}})},
    };
    const PatternImage image;
    for (const auto &c : cases) {
        TRegionStatistics scanned;
        ScanRegion(c.polygon, image, 1e9, -1e9, scanned);
        const TRegionStatistics expected = BruteForce(c.polygon, image);
        EXPECT_EQ(scanned.count, expected.count) << c.name;
        EXPECT_EQ(scanned.minimum, expected.minimum) << c.name;
        EXPECT_EQ(scanned.maximum, expected.maximum) << c.name;
        EXPECT_NEAR(scanned.average, expected.average, 1e-9) << c.name;
        EXPECT_NEAR(scanned.deviation, expected.deviation, 1e-6) << c.name;
    }
}

TEST(RegionStatisticsTest, ARegionWithoutPixelsKeepsItsStartValuesAndHasDeviationMinusOne)
{
    const PatternImage image;
    for (const QPolygonF &empty :
         {Polygon({{4.2, 4.2}, {4.7, 4.3}, {4.4, 4.8}}), Polygon({{1, 1}, {9, 1}}), QPolygonF()}) {
        TRegionStatistics s;
        s.average = 12.5; // kept from before
        ScanRegion(empty, image, 3001, -1001, s);
        EXPECT_EQ(s.count, 0);
        EXPECT_EQ(s.deviation, -1);
        EXPECT_EQ(s.minimum, 3001);
        EXPECT_EQ(s.maximum, -1001);
        EXPECT_EQ(s.average, 12.5);
    }
}

TEST(RegionStatisticsTest, AreaAndPerimeterOfASquareWhicheverWayItWasDrawn)
{
    const std::vector<std::array<double, 3>> square = {{0, 0, 7}, {10, 0, 7}, {10, 10, 7}, {0, 10, 7}};
    const std::vector<std::array<double, 3>> reversed(square.rbegin(), square.rend());
    const double n[3] = {0, 0, 1};
    for (const auto &points : {square, reversed}) {
        // 10 x 10 grid units at 0.2 mm: 4.0 mm² and 8.0 mm.
        EXPECT_NEAR(ClosedArea(points, n) * 0.2 * 0.2, 4.0, 1e-12);
        EXPECT_NEAR(ClosedPerimeter(points) * 0.2, 8.0, 1e-12);
    }
    // A square in a coronal plane (normal along y) measured with that normal.
    const std::vector<std::array<double, 3>> coronal = {{0, 5, 0}, {4, 5, 0}, {4, 5, 3}, {0, 5, 3}};
    const double ny[3] = {0, 1, 0};
    EXPECT_NEAR(ClosedArea(coronal, ny), 12.0, 1e-12);
}

} // namespace
