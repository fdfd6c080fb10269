// The triangles a triangle becomes when some of its edges are split at their midpoints.
// Local vertex numbers: 0-2 the corners, 3-5 the midpoints of the edges 0-1, 1-2, 2-0.
// The split mask has bit 1 for edge 0-1, 2 for 1-2 and 4 for 2-0.
//
// A mask of two split edges leaves a quadrilateral that either diagonal can cut; the
// refiners take the shorter one (PatternFor), measured in their own metric, so
// every refiner of the CAD cuts the same triangle the same way. Header only: the tables
// are constant data shared by the mesh, mesh-operation and geometry libraries.
#pragma once

namespace xEdgeSplit {

struct Pattern {
    int count;           // triangles used of the four
    int triangles[4][3]; // local vertex numbers, counter-clockwise as the parent
};

// By split mask, with the first diagonal for the two-edge masks 3, 5 and 6.
inline constexpr Pattern kPrimary[8] = {
    {1, {{0, 1, 2}}},
    {2, {{0, 3, 2}, {3, 1, 2}}},
    {2, {{0, 1, 4}, {4, 2, 0}}},
    {3, {{3, 1, 4}, {3, 4, 2}, {2, 0, 3}}},
    {2, {{0, 1, 5}, {5, 1, 2}}},
    {3, {{0, 3, 5}, {5, 3, 1}, {1, 2, 5}}},
    {3, {{5, 4, 2}, {0, 1, 4}, {4, 5, 0}}},
    {4, {{0, 3, 5}, {3, 1, 4}, {5, 3, 4}, {5, 4, 2}}},
};

// The other diagonal of the two-edge masks; the same pattern as kPrimary elsewhere.
inline constexpr Pattern kAlternative[8] = {
    kPrimary[0],
    kPrimary[1],
    kPrimary[2],
    {3, {{3, 1, 4}, {0, 3, 4}, {4, 2, 0}}},
    kPrimary[4],
    {3, {{0, 3, 5}, {3, 1, 2}, {2, 5, 3}}},
    {3, {{4, 2, 5}, {5, 0, 1}, {1, 4, 5}}},
    kPrimary[7],
};

// The diagonal's ends (local numbers) in kPrimary and in kAlternative.
struct Diagonals {
    int primary[2];
    int alternative[2];
};

inline constexpr bool HasDiagonalChoice(int mask)
{
    return mask == 3 || mask == 5 || mask == 6;
}

inline constexpr Diagonals DiagonalsOf(int mask)
{
    return mask == 3 ? Diagonals{{3, 2}, {4, 0}} : mask == 5 ? Diagonals{{5, 1}, {3, 2}} : Diagonals{{0, 4}, {1, 5}};
}

// The pattern of a split mask (0-7): the alternative only when its diagonal is strictly
// shorter. length2(a, b) answers the squared length between local vertices a and b.
template <class Length2> const Pattern &PatternFor(int mask, const Length2 &length2)
{
    if (HasDiagonalChoice(mask)) {
        const Diagonals d = DiagonalsOf(mask);
        if (length2(d.alternative[0], d.alternative[1]) < length2(d.primary[0], d.primary[1]))
            return kAlternative[mask];
    }
    return kPrimary[mask];
}

} // namespace xEdgeSplit
