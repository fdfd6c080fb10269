#include "poisson/base/CubeTopology.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace poisson;

TEST(CubeTopology, IndicesRoundTripThroughTheirBits)
{
    for (int c = 0; c < 8; ++c) {
        int x, y, z;
        CubeFactorCornerIndex(c, x, y, z);
        EXPECT_EQ(CubeCornerIndex(x, y, z), c);
        EXPECT_EQ(CubeAntipodalCornerIndex(c), CubeCornerIndex(1 - x, 1 - y, 1 - z));
    }
    for (int c = 0; c < 4; ++c) {
        int x, y;
        SquareFactorCornerIndex(c, x, y);
        EXPECT_EQ(SquareCornerIndex(x, y), c);
        EXPECT_EQ(SquareAntipodalCornerIndex(c), SquareCornerIndex(1 - x, 1 - y));
    }
    for (int e = 0; e < 12; ++e) {
        int axis, i, j;
        CubeFactorEdgeIndex(e, axis, i, j);
        EXPECT_EQ(CubeEdgeIndex(axis, i, j), e);
        int ends = 0;
        for (int c = 0; c < 8; ++c)
            ends += CubeCornerOnEdge(c, e);
        EXPECT_EQ(ends, 2) << "edge " << e;
        int f1, f2;
        CubeEdgeFaces(e, f1, f2);
        EXPECT_LT(f1, f2);
        for (int c = 0; c < 8; ++c)
            if (CubeCornerOnEdge(c, e)) {
                EXPECT_TRUE(CubeCornerOnFace(c, f1) && CubeCornerOnFace(c, f2));
            }
    }
    for (int e = 0; e < 4; ++e) {
        int axis, offset;
        SquareFactorEdgeIndex(e, axis, offset);
        EXPECT_EQ(SquareEdgeIndex(axis, offset), e);
    }
    for (int f = 0; f < 6; ++f) {
        int axis, side;
        CubeFactorFaceIndex(f, axis, side);
        EXPECT_EQ(CubeFaceIndex(axis, side), f);
    }
    int f1, f2;
    CubeEdgeFaces(11, f1, f2);
    EXPECT_EQ(f1, 1);
    EXPECT_EQ(f2, 3);
    CubeEdgeFaces(0, f1, f2);
    EXPECT_EQ(f1, 2);
    EXPECT_EQ(f2, 4);
    EXPECT_TRUE(CubeCornerOnEdge(7, 11));
    EXPECT_FALSE(CubeCornerOnEdge(0, 11));
}

TEST(CubeTopology, OutOfRangeIndicesAnswerMinusOne)
{
    int a = 5, b = 5, c = 5;
    CubeFactorFaceIndex(6, a, b);
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, -1);
    CubeFactorEdgeIndex(12, a, b, c);
    EXPECT_TRUE(a == -1 && b == -1 && c == -1);
    CubeFactorEdgeIndex(-1, a, b, c);
    EXPECT_TRUE(a == -1 && b == -1 && c == -1);
    SquareFactorEdgeIndex(4, a, b);
    EXPECT_TRUE(a == -1 && b == -1);
    SquareEdgeCorners(-1, a, b);
    EXPECT_TRUE(a == -1 && b == -1);
    CubeEdgeFaces(12, a, b);
    EXPECT_TRUE(a == -1 && b == -1);
    CubeFactorCornerIndex(8, a, b, c);
    EXPECT_TRUE(a == -1 && b == -1 && c == -1);
    EXPECT_EQ(SquareEdgeIndex(2, 0), -1);
    EXPECT_EQ(CubeFaceCase(1, 6), -1);
    EXPECT_FALSE(CubeCornerOnEdge(7, 12));
    EXPECT_FALSE(CubeCornerOnFace(0, 6));
    EXPECT_FALSE(SquareEdgeHasRoot(5, 4));
    EXPECT_EQ(CubeAntipodalCornerIndex(8), -1);
}

TEST(CubeTopology, SquareCasesAndSegments)
{
    const float iso = 0.5f;
    const float equal[4] = {iso, iso, iso, iso};
    EXPECT_EQ(SquareCaseIndex(equal, iso), 0);
    const float below[4] = {0, 0, 0, 0};
    EXPECT_EQ(SquareCaseIndex(below, iso), 15);
    const float corner3[4] = {1, 1, 1, 0};
    EXPECT_EQ(SquareCaseIndex(corner3, iso), 4); // corner (1,1) is bit 2

    // Every case: segments join edges with a root, each such edge is used once, and the
    // corners below the iso-value lie on the right of each directed segment.
    const int cornerBit[4] = {0, 1, 3, 2};
    for (int k = 0; k < 16; ++k) {
        int seg[4];
        const int n = SquareCaseSegments(k, seg);
        EXPECT_EQ(n, (k == 0 || k == 15) ? 0 : (k == 5 || k == 10) ? 2 : 1) << "case " << k;
        std::multiset<int> used;
        for (int s = 0; s < n; ++s) {
            used.insert(seg[2 * s]);
            used.insert(seg[2 * s + 1]);
            for (int end = 0; end < 2; ++end)
                EXPECT_TRUE(SquareEdgeHasRoot(k, seg[2 * s + end]));
            // Direction: from the midpoint of the first edge to the midpoint of the second;
            // a corner below must have a negative cross product (right-hand side).
            auto mid = [](int e, float &x, float &y) {
                int a, b;
                SquareEdgeCorners(e, a, b);
                x = 0.5f * ((a & 1) + (b & 1));
                y = 0.5f * (((a >> 1) & 1) + ((b >> 1) & 1));
            };
            float x0, y0, x1, y1;
            mid(seg[2 * s], x0, y0);
            mid(seg[2 * s + 1], x1, y1);
            // The corner cut off by the segment (shared by its two edges), or every corner
            // when the segment crosses the square.
            int a0, a1, b0, b1;
            SquareEdgeCorners(seg[2 * s], a0, a1);
            SquareEdgeCorners(seg[2 * s + 1], b0, b1);
            for (int c = 0; c < 4; ++c) {
                const bool onFirst = c == a0 || c == a1;
                const bool onSecond = c == b0 || c == b1;
                const bool adjacent = (a0 == b0 || a0 == b1 || a1 == b0 || a1 == b1);
                if (adjacent && !(onFirst && onSecond))
                    continue;
                const bool isBelow = (k >> cornerBit[c]) & 1;
                const float cross = (x1 - x0) * ((c >> 1) - y0) - (y1 - y0) * ((c & 1) - x0);
                EXPECT_EQ(isBelow, cross < 0) << "case " << k << " corner " << c;
            }
        }
        int rootEdges = 0;
        for (int e = 0; e < 4; ++e)
            rootEdges += SquareEdgeHasRoot(k, e);
        EXPECT_EQ(static_cast<int>(used.size()), rootEdges) << "case " << k;
        EXPECT_EQ(SquareCaseHasRoots(k), rootEdges > 0);
    }
}

TEST(CubeTopology, CubeCasesAndFaceCases)
{
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(CubeFaceCase(1, f), f == 0 || f == 2 || f == 4 ? 1 : 0);
    EXPECT_FALSE(CubeCaseHasRoots(0));
    EXPECT_FALSE(CubeCaseHasRoots(255));
    EXPECT_TRUE(CubeCaseHasRoots(1));
    // Face z = 0 of a cube case is its low square case, face z = 1 the high one.
    for (int k = 0; k < 256; ++k) {
        EXPECT_EQ(CubeFaceCase(k, 4), k & 15);
        EXPECT_EQ(CubeFaceCase(k, 5), k >> 4);
        for (int e = 0; e < 12; ++e) {
            int f1, f2;
            CubeEdgeFaces(e, f1, f2);
            // An edge with a root is crossed on both faces that meet at it.
            if (CubeEdgeHasRoot(k, e)) {
                EXPECT_TRUE(SquareCaseHasRoots(CubeFaceCase(k, f1)));
                EXPECT_TRUE(SquareCaseHasRoots(CubeFaceCase(k, f2)));
            }
        }
    }
}
