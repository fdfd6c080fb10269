// The basis functions of one variant along one axis, and the rows of per-depth tables.
//
// BSplineFamily: the offsets that carry a basis function at each depth for a degree and
// boundary, omin .. omax(d) with omax(d) = 2^d + e; functions of all depths are numbered
// depth by depth (the flat index): start(d) = n(0) + ... + n(d - 1).
//
// RepresentativeRows: per-depth tables keep 2B + 1 rows: B rows for the B left boundary
// functions, one row standing for every interior function, and B rows for the right
// boundary functions. Offset(d, r) is the offset row r stands for; Row(d, o) the row that
// serves offset o (the left test first, so small depths where the runs overlap pick the
// left row).
//
// Plain values: safe on any thread.
#pragma once

#include "poisson/bspline/PoissonBoundary.h"

#include <cstdint>

namespace poisson {

struct BSplineFamily {
    int degree = 2;
    PoissonBoundary boundary = PoissonBoundary::Neumann;
    int omin = 0; // first offset at every depth
    int e = -1;   // last offset minus 2^d

    // Degrees 1 .. 4; others throw xPoissonError.
    static BSplineFamily Of(int degree, PoissonBoundary boundary);

    int Last(int d) const { return (1 << d) + e; }
    bool Valid(int d, int o) const { return d >= 0 && o >= omin && o <= Last(d); }
    // Functions per depth: 2^d + (e - omin + 1).
    int CountAt(int d) const { return d < 0 ? 0 : Last(d) - omin + 1; }
    // Flat index of the first function of depth d (0 for d <= 0).
    int64_t Start(int d) const;
    // Flat index of (d, o); a negative depth counts as depth 0.
    int64_t FlatIndex(int d, int o) const { return Start(d) + (o - omin); }
    // Functions of depths 0 .. maxDepth (0 for a negative maxDepth).
    int64_t TableCount(int maxDepth) const { return maxDepth < 0 ? 0 : Start(maxDepth + 1); }
    // Decodes a flat index into depth and offset.
    void Decode(int64_t index, int &d, int &o) const;
};

struct RepresentativeRows {
    int omin = 0;
    int centre = 0;
    int e = 0;

    int B() const { return centre - omin; }
    int Count() const { return 2 * B() + 1; }
    int Offset(int d, int r) const;
    int Row(int d, int o) const;
};

// Rows of the tables of one family (evaluator samples, two-scale weights): centre Shift(D).
RepresentativeRows FamilyRows(const BSplineFamily &family);
// Rows of an integral table pairing this family (degree P, first) with degree Q:
// centre Shift(P) + Q.
RepresentativeRows IntegralRows(const BSplineFamily &first, int secondDegree);

} // namespace poisson
