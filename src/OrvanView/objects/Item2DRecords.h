// The bounded readers of the 2D items' key-path records, shared by the items, the 2D
// collection and the fuzz target (they need nothing but CXml).
//
// A record is read whole or not at all: a point count above the kind's maximum, a
// missing, short or non-finite point refuses it, and nothing beyond the maximum is ever
// read or allocated. Pure functions, callable from any thread on a document no one
// writes meanwhile.
#pragma once

#include <QString>

#include <array>
#include <vector>

class CXml;

namespace item2d_records {

using Point = std::array<double, 3>;

// The most points a 2D item of the type holds (0 for a type that is no 2D item).
int MaxPointsOfType(int type);

// SHAPE_POINTS and POINT_<i>:: under the prefix; true with every point read, false (out
// empty) when the record is damaged.
bool ReadPoints(const CXml &document, const QString &prefix, int maxPoints, std::vector<Point> &out);

// The panoramic shape document's points: POINTNUM (2 to maxPoints) and POINT_<i> (x y);
// true with all of them (z 0), false (out empty) otherwise.
bool ReadShapePoints(const CXml &document, int maxPoints, std::vector<Point> &out);

// The 2D collection's record list under the prefix: for each of at most 100 numbered
// records present, its type and, for a 2D item type, whether its points read. The
// counts are what a load would restore.
struct CollectionSummary {
    int records = 0;
    int items = 0;
    int refused = 0;
    int pointsRead = 0;
};
CollectionSummary ReadCollection(const CXml &document, const QString &prefix);

} // namespace item2d_records
