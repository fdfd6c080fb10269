#include "OrvanCAD/volume/xVolumeLibrary.h"
#include "VoxelTestImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace voxeltest;

namespace {

template <class T> std::vector<T> Capped(std::vector<T> row, double step, bool reverse)
{
    auto image = MakeImage<T>(int(row.size()), 1, 1, row);
    xVolumeLibrary::CapToRunningMinimum(image, step, reverse);
    return Values<T>(image);
}

template <class T> std::vector<T> SignFilled(std::vector<T> row, double cap)
{
    auto image = MakeImage<T>(int(row.size()), 1, 1, row);
    xVolumeLibrary::PropagateInteriorSign(image, cap);
    return Values<T>(image);
}

using Ints = std::vector<int>;
using Floats = std::vector<float>;

TEST(CapToRunningMinimum, RowCases)
{
    EXPECT_EQ(Capped(Ints{5, 3, 4, 9, 2, 6}, 0, false), (Ints{5, 3, 3, 3, 2, 2}));
    EXPECT_EQ(Capped(Ints{2, 3}, 1, false), (Ints{2, 3}));
    EXPECT_EQ(Capped(Ints{0, 5, 1, 7}, 1, false), (Ints{0, 1, 1, 1}));
    EXPECT_EQ(Capped(Ints{0, 5, 1, 7}, 1, true), (Ints{0, 2, 1, 7}));
    EXPECT_EQ(Capped(Ints{5, 3, 4, 9}, -0.5, false), (Ints{5, 3, 4, 9}));
    EXPECT_EQ(Capped(Ints{5, 3, 4, 9}, -0.0, false), (Ints{5, 3, 3, 3}));
    EXPECT_EQ(Capped(Ints{5, 3, 4, 9}, 1.9, false), (Ints{5, 3, 4, 4}));
    EXPECT_EQ(Capped(Ints{5, 3, 4, 9}, std::nan(""), false), (Ints{5, 3, 4, 9}));
    EXPECT_EQ(Capped(std::vector<unsigned>{5, 7}, 10, false), (std::vector<unsigned>{5, 7}));
    EXPECT_EQ(Capped(std::vector<unsigned>{0, 1, 9}, 5, false), (std::vector<unsigned>{0, 1, 5}));
    // The test is exact at the ends of the type's range.
    EXPECT_EQ(Capped(std::vector<signed char>{-128, 127}, 100, false), (std::vector<signed char>{-128, -28}));
    EXPECT_EQ(Capped(std::vector<long>{std::numeric_limits<long>::min(), std::numeric_limits<long>::max()}, 1, false),
              (std::vector<long>{std::numeric_limits<long>::min(), std::numeric_limits<long>::min() + 1}));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto leading = Capped(Floats{nan, 1, 2}, 0, false);
    EXPECT_TRUE(std::isnan(leading[0]));
    EXPECT_EQ(leading[2], 2.0f);
    auto inner = Capped(Floats{3, nan, 4}, 0, false);
    EXPECT_TRUE(std::isnan(inner[1]));
    EXPECT_EQ(inner[2], 3.0f);
    EXPECT_EQ(Capped(Floats{5, 3, 9}, std::nan(""), false), (Floats{5, 3, 9}));
}

TEST(CapToRunningMinimum, RowsAreIndependentAndOneVoxelRowsStay)
{
    // Row y holds (y, 9, 9): each row is capped by its own first voxel.
    std::vector<short> values;
    for (int z = 0; z < 3; ++z)
        for (int y = 0; y < 4; ++y)
            values.insert(values.end(), {short(y + z), 9, 9});
    auto image = MakeImage<short>(3, 4, 3, values);
    xVolumeLibrary::CapToRunningMinimum(image, 2, false);
    for (int z = 0; z < 3; ++z)
        for (int y = 0; y < 4; ++y)
            EXPECT_EQ(At<short>(image, 2, y, z), y + z + 2);
    auto column = MakeImage<short>(1, 3, 1, {9, 1, 9});
    xVolumeLibrary::CapToRunningMinimum(column, 0, false);
    EXPECT_EQ(Values<short>(column), (std::vector<short>{9, 1, 9}));
}

TEST(PropagateInteriorSign, RunsAfterANegativeVoxelTurnNegative)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(SignFilled(Floats{-0.5f, 2, 2, 2, 0.3f, 2, 2}, 2), (Floats{-0.5f, -2, -2, -2, 0.3f, 2, 2}));
    EXPECT_EQ(SignFilled(Floats{2, 2, -1, 2, 2}, 2), (Floats{2, 2, -1, -2, -2}));
    EXPECT_EQ(SignFilled(Floats{-1, 2, 2, 1, 2}, 2), (Floats{-1, -2, -2, 1, 2}));
    auto broken = SignFilled(Floats{-1, 2, nan, 2}, 2);
    EXPECT_EQ(broken[1], -2.0f);
    EXPECT_TRUE(std::isnan(broken[2]));
    EXPECT_EQ(broken[3], 2.0f);
    EXPECT_EQ(SignFilled(Floats{-0.0f, 2}, 2), (Floats{-0.0f, 2}));
    EXPECT_EQ(SignFilled(Ints{3, -1, 10, 10, 2, 10}, 10), (Ints{3, -1, -10, -10, 2, 10}));
    EXPECT_EQ(SignFilled(Ints{10, 10, -2, 10}, 10), (Ints{10, 10, -2, -10}));
    EXPECT_EQ(SignFilled(std::vector<unsigned char>{0, 5, 5}, 5), (std::vector<unsigned char>{0, 5, 5}));
}

} // namespace
