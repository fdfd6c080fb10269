#include "OrvanCAD/carve/geom.h"
#include "OrvanCAD/carve/mesh.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace carve;
using namespace carve::mesh;

TEST(PlaneProjectionTest, TablesInvertEachOtherAndFollowTheNormal)
{
    const Vector2 uv = ProjectorTable[1][2](Vector3{1, 2, 3});
    EXPECT_EQ(uv.x, 1.0);
    EXPECT_EQ(uv.y, 2.0);
    Plane z3;
    z3.normal = Vector3{0, 0, 1};
    z3.offset = -3;
    const Vector3 back = UnprojectorTable[1][2](Vector2{1, 2}, z3);
    EXPECT_EQ(back.x, 1.0);
    EXPECT_EQ(back.y, 2.0);
    EXPECT_EQ(back.z, 3.0);

    // Every cell unprojects its own projection of a point on a tilted plane.
    Plane tilted;
    const double len = std::sqrt(0.2 * 0.2 + 0.5 * 0.5 + 0.7 * 0.7);
    tilted.normal = Vector3{0.2 / len, -0.5 / len, 0.7 / len};
    tilted.offset = 1.25;
    const Vector3 onPlane{0.3, -1.1, -(tilted.offset + tilted.normal.x * 0.3 + tilted.normal.y * -1.1) / tilted.normal.z};
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column) {
            const Vector3 p = UnprojectorTable[row][column](ProjectorTable[row][column](onPlane), tilted);
            EXPECT_NEAR(p.x, onPlane.x, 1e-12) << row << column;
            EXPECT_NEAR(p.y, onPlane.y, 1e-12) << row << column;
            EXPECT_NEAR(p.z, onPlane.z, 1e-12) << row << column;
        }
    EXPECT_EQ(dominantAxis(Vector3{1, 1, 0}), 0);
    EXPECT_EQ(dominantAxis(Vector3{0, -1, 0}), 1);
}

TEST(PlaneProjectionTest, PairHashIsFnvWithAShiftPair)
{
    // FNV-1a of the eight zero bytes.
    EXPECT_EQ(hashWord(0), 0xa8c7f832281a39c5ull);
    const std::uint64_t hq = hashWord(0x1234);
    EXPECT_EQ(PointerPairHash()(0x10, 0x1234), hashWord(0x10) ^ ((hq >> 16) | (hq << 16)));
    EXPECT_NE(PointerPairHash()(0x10, 0x1234), PointerPairHash()(0x1234, 0x10));
}

} // namespace
