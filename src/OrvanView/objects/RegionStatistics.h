// The measurements of a region of interest drawn in a 2D view: the grey-value statistics
// of the display pixels inside its polygon, its perimeter and its area.
//
// Pixels: every integer display position (x, y) of the polygon's bounding rectangle (x
// from the truncated left edge while below the right edge, the same for y) that lies
// inside the polygon by the odd-even rule. The scan walks rows: per row the crossings of
// the polygon's edges (an edge counts when exactly one end lies above the row) are
// sorted, and the pixels between the 1st and 2nd, 3rd and 4th... crossing are the inside
// ones, the same set a per-pixel crossing test finds. Cost: rows x edges + pixels inside.
// Pure functions, callable from any thread; a source is read only.
#pragma once

#include <QPolygonF>

#include <array>
#include <vector>

// The grey value at a display position of a view.
class TRegionPixelSource
{
public:
    virtual ~TRegionPixelSource() = default;
    virtual double ValueAt(int x, int y) const = 0;
};

struct TRegionStatistics {
    long long count = 0;
    double minimum = 0;
    double maximum = 0;
    double average = 0;   // kept from before when count is 0
    double deviation = 0; // population standard deviation; -1 when count is 0
};

// The sorted x positions where the polygon's edges cross row y (an edge counts when
// exactly one end lies above the row): inside are [c0, c1), [c2, c3), ...
void RowCrossings(const QPolygonF &polygon, double y, std::vector<double> &crossings);

// Scans the region: minimum starts at startMinimum, maximum at startMaximum (both stay
// when nothing lies inside); average is only written when something does.
void ScanRegion(const QPolygonF &polygon, const TRegionPixelSource &source, double startMinimum, double startMaximum,
                TRegionStatistics &statistics);

// The closed polygon's perimeter, in the points' units.
double ClosedPerimeter(const std::vector<std::array<double, 3>> &points);
// The closed polygon's area projected along the plane normal n (unit length), in the
// points' units squared: |sum of n . (p_i x p_i+1)| / 2, whichever way it was drawn.
double ClosedArea(const std::vector<std::array<double, 3>> &points, const double n[3]);
