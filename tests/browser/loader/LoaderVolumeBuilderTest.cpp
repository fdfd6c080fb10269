#include "browser/loader/LoaderVolumeBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Result = TLoaderVolumeBuilder::Result;

std::vector<int16_t> Slice(int columns, int rows, int base)
{
    std::vector<int16_t> s(std::size_t(columns) * rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            s[std::size_t(r) * columns + c] = int16_t(base + r * 100 + c);
    return s;
}

Result Add(TLoaderVolumeBuilder &b, const std::vector<int16_t> &s, int columns, int rows, int f = 1)
{
    return b.AddSlice(s.data(), s.size() * 2, 16, columns, rows, f);
}

TEST(LoaderVolumeBuilder, SlicesOfOtherSizesAreCroppedOrShrinkTheVolumeWithoutGarbling)
{
    std::vector<int16_t> block(4 * 4 * 3, -1);
    TLoaderVolumeBuilder b;
    b.Start(block.data(), block.size(), 4, 4);
    EXPECT_EQ(Add(b, Slice(4, 4, 0), 4, 4), Result::Added);
    EXPECT_EQ(Add(b, Slice(5, 6, 1000), 5, 6), Result::Resized); // larger: cropped
    EXPECT_EQ(Add(b, Slice(3, 2, 2000), 3, 2), Result::Resized); // smaller: volume shrinks
    ASSERT_EQ(b.columns(), 3);
    ASSERT_EQ(b.rows(), 2);
    ASSERT_EQ(b.slices(), 3);
    // Every slice keeps its own samples at the common size.
    for (int k = 0; k < 3; ++k)
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(block[std::size_t(k) * 6 + r * 3 + c], k * 1000 + r * 100 + c) << k << r << c;
}

TEST(LoaderVolumeBuilder, EightBitSamplesAreUnsigned)
{
    std::vector<int16_t> block(2 * 1 * 2);
    TLoaderVolumeBuilder b;
    b.Start(block.data(), block.size(), 2, 1);
    const uint8_t bytes[] = {200, 255};
    EXPECT_EQ(b.AddSlice(bytes, 2, 8, 2, 1, 1), Result::Added);
    EXPECT_EQ(block[0], 200);
    EXPECT_EQ(block[1], 255);
}

TEST(LoaderVolumeBuilder, RefusesShortPixelsFullBlocksAndOtherFormats)
{
    std::vector<int16_t> block(4 * 4);
    TLoaderVolumeBuilder b;
    b.Start(block.data(), block.size(), 4, 4);
    const std::vector<int16_t> s = Slice(4, 4, 0);
    EXPECT_EQ(b.AddSlice(s.data(), s.size() * 2 - 1, 16, 4, 4, 1), Result::PixelsShort);
    EXPECT_EQ(b.AddSlice(s.data(), s.size() * 2, 12, 4, 4, 1), Result::BadFormat);
    EXPECT_EQ(Add(b, s, 4, 4), Result::Added);
    EXPECT_EQ(Add(b, s, 4, 4), Result::BlockFull);
    EXPECT_EQ(b.slices(), 1);
}

TEST(LoaderVolumeBuilder, FusionFactorTakesEveryOtherColumnAndRow)
{
    std::vector<int16_t> block(2 * 2);
    TLoaderVolumeBuilder b;
    b.Start(block.data(), block.size(), 2, 2);
    EXPECT_EQ(Add(b, Slice(4, 4, 0), 4, 4, 2), Result::Added);
    EXPECT_EQ(block, (std::vector<int16_t>{0, 2, 200, 202}));
}

} // namespace
