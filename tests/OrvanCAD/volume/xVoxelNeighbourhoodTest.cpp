#include "OrvanCAD/volume/xVolumeLibrary.h"
#include "VoxelTestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

using namespace voxeltest;

namespace {

// ---- Smoothing -----------------------------------------------------------------------

TEST(Smooth, UniformImagesKeepTheirValueAndTheBorderBandIsNeverWritten)
{
    auto uniform = MakeImage<int>(7, 8, 9);
    xVolumeLibrary::Fill(uniform, 123457);
    xVolumeLibrary::Smooth(uniform, 4);
    for (int v : Values<int>(uniform))
        ASSERT_EQ(v, 123457);

    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-5, 5);
    std::vector<float> values(9 * 8 * 7);
    for (float &v : values)
        v = value(random);
    auto image = MakeImage<float>(9, 8, 7, values);
    xVolumeLibrary::Smooth(image, 3);
    int changed = 0;
    for (int z = 0; z < 7; ++z)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 9; ++x) {
                const size_t i = x + 9 * (y + 8 * z);
                const bool interior = x >= 2 && x <= 6 && y >= 2 && y <= 5 && z >= 2 && z <= 4;
                if (!interior) {
                    ASSERT_EQ(Values<float>(image)[i], values[i]) << x << " " << y << " " << z;
                }
                changed += interior && Values<float>(image)[i] != values[i];
            }
    EXPECT_EQ(changed, 5 * 4 * 3);

    auto thin = MakeImage<float>(4, 9, 9, values);
    xVolumeLibrary::Smooth(thin, 2);
    EXPECT_EQ(Values<float>(thin), std::vector<float>(values.begin(), values.begin() + 4 * 81));
}

TEST(Smooth, WeightsBlendBetweenOldAndSmoothedValues)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<float> value(0, 100);
    std::vector<float> values(7 * 7 * 7);
    for (float &v : values)
        v = value(random);
    const size_t n = values.size();
    auto plain = MakeImage<float>(7, 7, 7, values);
    xVolumeLibrary::Smooth(plain, 2);

    auto none = MakeImage<float>(7, 7, 7, values);
    const std::vector<float> zeros(n, 0.0f), ones(n, 1.0f), halves(n, 0.5f);
    xVolumeLibrary::Smooth(none, 2, zeros.data(), n);
    EXPECT_EQ(Values<float>(none), values);

    auto full = MakeImage<float>(7, 7, 7, values);
    xVolumeLibrary::Smooth(full, 2, ones.data(), n);
    EXPECT_EQ(Values<float>(full), Values<float>(plain));

    auto half = MakeImage<float>(7, 7, 7, values);
    xVolumeLibrary::Smooth(half, 1, halves.data(), n);
    auto once = MakeImage<float>(7, 7, 7, values);
    xVolumeLibrary::Smooth(once, 1);
    for (size_t i = 0; i < n; ++i)
        ASSERT_NEAR(Values<float>(half)[i], 0.5 * (values[i] + Values<float>(once)[i]), 1e-4) << i;

    // An array shorter than the image is refused.
    auto refused = MakeImage<float>(7, 7, 7, values);
    xVolumeLibrary::Smooth(refused, 1, ones.data(), n - 1);
    EXPECT_EQ(Values<float>(refused), values);

    // The blend goes through float for integer images: 16777217 comes back as 16777216.
    auto ints = MakeImage<int>(5, 5, 5);
    xVolumeLibrary::Fill(ints, 16777217);
    xVolumeLibrary::Smooth(ints, 1, zeros.data(), n);
    EXPECT_EQ(At<int>(ints, 2, 2, 2), 16777216);
    EXPECT_EQ(At<int>(ints, 1, 2, 2), 16777217);
}

// ---- Marks ----------------------------------------------------------------------------

// Voxels within the clipped cube of half-width r of a voxel holding 1 become 2.
std::vector<short> MarkedByBruteForce(const std::vector<short> &in, int nx, int ny, int nz, int r)
{
    std::vector<short> out = in;
    for (int z = 0; z < nz; ++z)
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x) {
                if (in[x + nx * (y + ny * z)] != 1)
                    continue;
                for (int c = std::max(0, z - r); c <= std::min(nz - 1, z + r); ++c)
                    for (int b = std::max(0, y - r); b <= std::min(ny - 1, y + r); ++b)
                        for (int a = std::max(0, x - r); a <= std::min(nx - 1, x + r); ++a)
                            out[a + nx * (b + ny * c)] = 2;
            }
    return out;
}

TEST(MarkNeighbourhood, EverySeedWidensItsCubeAsBeforeTheCall)
{
    // Rows longer than 64 voxels, seeds close enough for their cubes to overlap, other
    // values (2, 3) in between.
    const int nx = 131, ny = 9, nz = 7;
    std::mt19937 random(11);
    std::uniform_int_distribution<int> pick(0, 99);
    std::vector<short> values(nx * ny * nz);
    for (short &v : values) {
        const int p = pick(random);
        v = p < 3 ? 1 : p < 5 ? 2 : p < 7 ? 3 : 0;
    }
    for (int r : {0, 1, 2, 3, 40, 1000}) {
        SCOPED_TRACE(r);
        UnderEachBackend([&] {
            auto image = MakeImage<short>(nx, ny, nz, values);
            xVolumeLibrary::MarkNeighbourhood(image, r);
            EXPECT_EQ(Values<short>(image), MarkedByBruteForce(values, nx, ny, nz, r));
        });
    }
}

TEST(MarkNeighbourhood, CornersOneSidedClipsAndSeedsThatAreNotExact)
{
    auto corner = MakeImage<unsigned char>(5, 5, 5);
    At<unsigned char>(corner, 0, 0, 0) = 1;
    xVolumeLibrary::MarkNeighbourhood(corner, 1);
    int marked = 0;
    for (unsigned char v : Values<unsigned char>(corner))
        marked += v == 2;
    EXPECT_EQ(marked, 8);

    auto negative = MakeImage<unsigned char>(5, 5, 5);
    At<unsigned char>(negative, 2, 2, 2) = 1;
    xVolumeLibrary::MarkNeighbourhood(negative, -1);
    EXPECT_EQ(At<unsigned char>(negative, 2, 2, 2), 1);

    auto almost = MakeImage<float>(3, 3, 3);
    At<float>(almost, 1, 1, 1) = 0.9999f;
    xVolumeLibrary::MarkNeighbourhood(almost, 1);
    EXPECT_EQ(At<float>(almost, 0, 0, 0), 0.0f);
}

// ---- Masked mean -----------------------------------------------------------------------

template <class TO, class TI, class TM> void ExpectBruteForceMean(int r)
{
    const int nx = 7, ny = 6, nz = 5, n = nx * ny * nz;
    std::mt19937 random(r + 5);
    std::uniform_int_distribution<int> value(0, 100), select(0, 2);
    std::vector<TI> in(n);
    std::vector<TM> mask(n);
    std::vector<TO> out(n);
    for (int i = 0; i < n; ++i) {
        in[i] = TI(value(random));
        mask[i] = TM(select(random) == 0 ? 0 : 1);
        out[i] = TO(value(random));
    }
    auto output = MakeImage<TO>(nx, ny, nz, out);
    xVolumeLibrary::MeanFilterMasked(output, MakeImage<TI>(nx, ny, nz, in), MakeImage<TM>(nx, ny, nz, mask), r);
    const auto result = Values<TO>(output);
    for (int z = 0; z < nz; ++z)
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x) {
                const int i = x + nx * (y + ny * z);
                if (mask[i] == TM(0)) {
                    ASSERT_EQ(result[i], out[i]);
                    continue;
                }
                double sum = 0;
                int count = 0;
                for (int c = std::max(0, z - r); c <= std::min(nz - 1, z + r); ++c)
                    for (int b = std::max(0, y - r); b <= std::min(ny - 1, y + r); ++b)
                        for (int a = std::max(0, x - r); a <= std::min(nx - 1, x + r); ++a, ++count)
                            sum += static_cast<double>(in[a + nx * (b + ny * c)]);
                ASSERT_EQ(result[i], TO(sum / count)) << x << " " << y << " " << z;
            }
}

TEST(MeanFilterMasked, SelectedVoxelsTakeTheClippedBoxMean)
{
    UnderEachBackend([] {
        for (int r : {0, 1, 2, 10}) {
            SCOPED_TRACE(r);
            ExpectBruteForceMean<float, unsigned char, unsigned char>(r);
            ExpectBruteForceMean<short, float, double>(r);
            ExpectBruteForceMean<double, unsigned int, char>(r);
            ExpectBruteForceMean<unsigned char, short, float>(r);
        }
    });
}

TEST(MeanFilterMasked, ConversionAndMaskRules)
{
    // Means of 2.5 and -2.5 truncate toward zero; an unsigned int input stays positive.
    auto output = MakeImage<short>(2, 1, 1);
    xVolumeLibrary::MeanFilterMasked(output, MakeImage<char>(2, 1, 1, {2, 3}), MakeImage<char>(2, 1, 1, {1, 1}), 1);
    EXPECT_EQ(Values<short>(output), (std::vector<short>{2, 2}));
    xVolumeLibrary::MeanFilterMasked(output, MakeImage<char>(2, 1, 1, {-2, -3}), MakeImage<char>(2, 1, 1, {1, 1}), 1);
    EXPECT_EQ(Values<short>(output), (std::vector<short>{-2, -2}));
    auto wide = MakeImage<double>(1, 1, 1);
    xVolumeLibrary::MeanFilterMasked(wide, MakeImage<unsigned int>(1, 1, 1, {4294967295u}),
                                     MakeImage<unsigned char>(1, 1, 1, {1}), 0);
    EXPECT_EQ(Values<double>(wide)[0], 4294967295.0);

    // NaN selects, -0 does not.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto selected = MakeImage<float>(2, 1, 1, {9, 9});
    xVolumeLibrary::MeanFilterMasked(selected, MakeImage<float>(2, 1, 1, {1, 1}),
                                     MakeImage<float>(2, 1, 1, {nan, -0.0f}), 0);
    EXPECT_EQ(Values<float>(selected), (std::vector<float>{1, 9}));
}

TEST(MeanFilterMasked, RefusesOtherTypesMissingImagesMismatchedSizesAndNegativeRadius)
{
    auto output = MakeImage<float>(3, 3, 3);
    auto input = MakeImage<float>(3, 3, 3);
    xVolumeLibrary::Fill(input, 4);
    auto mask = MakeImage<unsigned char>(3, 3, 3);
    xVolumeLibrary::Fill(mask, 1);
    auto untouched = [&] {
        for (float v : Values<float>(output))
            if (v != 0.0f)
                return false;
        return true;
    };
    xVolumeLibrary::MeanFilterMasked(output, input,
                                     MakeImage<unsigned short>(3, 3, 3, std::vector<unsigned short>(27, 1)), 1);
    xVolumeLibrary::MeanFilterMasked(output, MakeImage<int>(3, 3, 3, std::vector<int>(27, 4)), mask, 1);
    xVolumeLibrary::MeanFilterMasked(MakeImage<signed char>(3, 3, 3), input, mask, 1);
    xVolumeLibrary::MeanFilterMasked(output, nullptr, mask, 1);
    xVolumeLibrary::MeanFilterMasked(output, input, nullptr, 1);
    xVolumeLibrary::MeanFilterMasked(output, MakeImage<float>(3, 9, 1, std::vector<float>(27, 4)), mask, 1);
    xVolumeLibrary::MeanFilterMasked(output, input, mask, -1);
    EXPECT_TRUE(untouched());
    xVolumeLibrary::MeanFilterMasked(output, input, mask, 1);
    EXPECT_FALSE(untouched());
}

TEST(MeanFilterMasked, AnInputSharingTheOutputIsReadBeforeAnyWrite)
{
    std::vector<float> values(20 * 20 * 20);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = float(i % 17);
    auto mask = MakeImage<unsigned char>(20, 20, 20, std::vector<unsigned char>(values.size(), 1));
    auto separate = MakeImage<float>(20, 20, 20, values);
    xVolumeLibrary::MeanFilterMasked(separate, MakeImage<float>(20, 20, 20, values), mask, 1);
    auto shared = MakeImage<float>(20, 20, 20, values);
    xVolumeLibrary::MeanFilterMasked(shared, shared, mask, 1);
    EXPECT_EQ(Values<float>(shared), Values<float>(separate));
}

} // namespace
