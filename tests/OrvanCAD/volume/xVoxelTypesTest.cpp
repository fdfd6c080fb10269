// Every voxel operation on small images of each of the eleven voxel types, under the
// sequential and the TBB back end.
#include "OrvanCAD/volume/xVolumeLibrary.h"
#include "VoxelTestImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>

using namespace voxeltest;

namespace {

template <class T> class VoxelTypes : public ::testing::Test
{};

using AllVoxelTypes = ::testing::Types<char, signed char, unsigned char, short, unsigned short, int, unsigned int, long,
                                       unsigned long, float, double>;

struct TypeNames {
    template <class T> static std::string GetName(int index)
    {
        static const char *names[] = {"char",         "signed_char", "unsigned_char", "short", "unsigned_short", "int",
                                      "unsigned_int", "long",        "unsigned_long", "float", "double"};
        return names[index];
    }
};
TYPED_TEST_SUITE(VoxelTypes, AllVoxelTypes, TypeNames);

template <class T> constexpr bool kFloating = std::is_floating_point_v<T>;
template <class T> constexpr bool kUnsigned = std::is_unsigned_v<T>;

TYPED_TEST(VoxelTypes, FillNegateAndAddFollowTheConversionAndWrapRules)
{
    using T = TypeParam;
    UnderEachBackend([] {
        auto image = MakeImage<T>(4, 3, 2);
        xVolumeLibrary::Fill(image, 2.9);
        for (T v : Values<T>(image))
            ASSERT_EQ(v, kFloating<T> ? T(2.9) : T(2));
        xVolumeLibrary::Fill(image, -1.0);
        const T minusOne = kUnsigned<T> ? std::numeric_limits<T>::max() : T(-1);
        for (T v : Values<T>(image))
            ASSERT_EQ(v, minusOne);

        // Negate: 1 becomes -1 (the largest value of an unsigned type), the most negative
        // integer stays, and a second negation restores everything.
        auto values = MakeImage<T>(4, 1, 1, {T(0), T(1), T(100), std::numeric_limits<T>::lowest()});
        xVolumeLibrary::Negate(values);
        auto v = Values<T>(values);
        EXPECT_EQ(v[1], minusOne);
        if constexpr (kFloating<T>) {
            EXPECT_TRUE(std::signbit(v[0]));
            EXPECT_EQ(v[2], T(-100));
        } else {
            EXPECT_EQ(v[0], T(0));
            EXPECT_EQ(v[3], kUnsigned<T> ? T(0) : std::numeric_limits<T>::lowest());
        }
        xVolumeLibrary::Negate(values);
        v = Values<T>(values);
        EXPECT_EQ(v[1], T(1));
        EXPECT_EQ(v[2], T(100));

        // AddScalar wraps for integers and is undone by the opposite value.
        auto sums = MakeImage<T>(3, 1, 1, {std::numeric_limits<T>::max(), T(0), T(7)});
        xVolumeLibrary::AddScalar(sums, 1.0);
        v = Values<T>(sums);
        if constexpr (!kFloating<T>) {
            EXPECT_EQ(v[0], std::numeric_limits<T>::lowest());
        }
        EXPECT_EQ(v[1], T(1));
        EXPECT_EQ(v[2], T(8));
        xVolumeLibrary::AddScalar(sums, -1.0);
        EXPECT_EQ(Values<T>(sums), (std::vector<T>{std::numeric_limits<T>::max(), T(0), T(7)}));
        xVolumeLibrary::AddScalar(sums, -2.7);
        EXPECT_EQ(Values<T>(sums)[2], kFloating<T> ? T(T(7) + T(-2.7)) : T(5));
    });
}

TYPED_TEST(VoxelTypes, CombineCopyAndExchangeMoveValuesByIndex)
{
    using T = TypeParam;
    UnderEachBackend([] {
        auto target = MakeImage<T>(2, 2, 1, {T(5), T(5), T(3), T(9)});
        auto source = MakeImage<T>(4, 1, 1, {T(3), T(7), T(3), T(1)});
        xVolumeLibrary::CombineMinimum(target, source);
        EXPECT_EQ(Values<T>(target), (std::vector<T>{T(3), T(5), T(3), T(1)}));
        EXPECT_EQ(Values<T>(source), (std::vector<T>{T(3), T(7), T(3), T(1)}));

        auto copy = vtkSmartPointer<vtkImageData>::New();
        xVolumeLibrary::CopyImage(source, copy, false);
        EXPECT_EQ(copy->GetScalarType(), source->GetScalarType());
        EXPECT_EQ(Values<T>(copy), Values<T>(source));

        xVolumeLibrary::CopyImage(target, source, true);
        EXPECT_EQ(Values<T>(source), (std::vector<T>{T(3), T(5), T(3), T(1)}));
        EXPECT_EQ(Values<T>(target), (std::vector<T>{T(3), T(7), T(3), T(1)}));
    });
}

TYPED_TEST(VoxelTypes, StarKernelSpreadsAnImpulse)
{
    using T = TypeParam;
    UnderEachBackend([] {
        for (int impulse : {30, 31}) {
            SCOPED_TRACE(impulse);
            auto image = MakeImage<T>(9, 9, 9);
            At<T>(image, 4, 4, 4) = T(impulse);
            xVolumeLibrary::Smooth(image, 1);
            auto expect = [&](double weight) { return kFloating<T> ? T(weight * impulse / 30.0) : T(weight); };
            EXPECT_EQ(At<T>(image, 4, 4, 4), expect(6));
            for (int d : {-1, 1}) {
                EXPECT_EQ(At<T>(image, 4 + d, 4, 4), expect(3));
                EXPECT_EQ(At<T>(image, 4, 4 + d, 4), expect(3));
                EXPECT_EQ(At<T>(image, 4, 4, 4 + d), expect(3));
                EXPECT_EQ(At<T>(image, 4 + 2 * d, 4, 4), expect(1));
                EXPECT_EQ(At<T>(image, 4, 4 + 2 * d, 4), expect(1));
                EXPECT_EQ(At<T>(image, 4, 4, 4 + 2 * d), expect(1));
            }
            EXPECT_EQ(At<T>(image, 5, 5, 4), T(0));
            EXPECT_EQ(At<T>(image, 5, 5, 5), T(0));
        }
    });
}

TYPED_TEST(VoxelTypes, MarksWidenAroundSeeds)
{
    using T = TypeParam;
    UnderEachBackend([] {
        auto image = MakeImage<T>(5, 5, 5);
        At<T>(image, 2, 2, 2) = T(1);
        At<T>(image, 0, 0, 4) = T(3);
        xVolumeLibrary::MarkNeighbourhood(image, 1);
        int marked = 0;
        for (T v : Values<T>(image))
            marked += v == T(2);
        EXPECT_EQ(marked, 27);
        EXPECT_EQ(At<T>(image, 1, 3, 1), T(2));
        EXPECT_EQ(At<T>(image, 0, 0, 4), T(3));
    });
}

TYPED_TEST(VoxelTypes, RowScansCapRisesAndFillTheInterior)
{
    using T = TypeParam;
    UnderEachBackend([] {
        const std::vector<T> row{T(5), T(3), T(4), T(9), T(2), T(6)};
        auto forward = MakeImage<T>(6, 1, 1, row);
        xVolumeLibrary::CapToRunningMinimum(forward, 1.0, false);
        EXPECT_EQ(Values<T>(forward), (std::vector<T>{T(5), T(3), T(4), T(4), T(2), T(3)}));
        auto reverse = MakeImage<T>(6, 1, 1, row);
        xVolumeLibrary::CapToRunningMinimum(reverse, 1.0, true);
        EXPECT_EQ(Values<T>(reverse), (std::vector<T>{T(3), T(3), T(3), T(3), T(2), T(6)}));

        // The cap 3.7 reaches integer types as 3; unsigned rows hold nothing negative.
        const T g = kFloating<T> ? T(3.7) : T(3);
        auto capped = MakeImage<T>(4, 1, 1, {T(-1), g, g, T(0)});
        xVolumeLibrary::PropagateInteriorSign(capped, 3.7);
        if constexpr (kUnsigned<T>) {
            EXPECT_EQ(Values<T>(capped), (std::vector<T>{T(-1), g, g, T(0)}));
        } else {
            EXPECT_EQ(Values<T>(capped), (std::vector<T>{T(-1), T(-g), T(-g), T(0)}));
        }
    });
}

TYPED_TEST(VoxelTypes, TrilinearSamplingTruncatesForIntegers)
{
    using T = TypeParam;
    // v(x, y, z) = 3 + x + 2y + 4z on a 2 x 2 x 2 grid of unit spacing.
    const std::vector<T> cube{T(3), T(4), T(5), T(6), T(7), T(8), T(9), T(10)};
    const double spacing[3] = {1, 1, 1};
    const int dims[3] = {2, 2, 2}, flat[3] = {2, 2, 1};
    auto sample = [&](double x, double y, double z, const int *d, double fallback) {
        const double p[3] = {x, y, z};
        return xVolumeLibrary::InterpolateTrilinear<T>(p, cube.data(), spacing, d, fallback);
    };
    EXPECT_EQ(sample(0, 0, 0, dims, 0), T(3));
    EXPECT_EQ(sample(0.5, 0, 0, dims, 0), kFloating<T> ? T(3.5) : T(3));
    EXPECT_EQ(sample(0.5, 0.5, 0.5, dims, 0), kFloating<T> ? T(6.5) : T(6));
    // The last grid plane, negative coordinates and a flat axis give the default.
    EXPECT_EQ(sample(1, 0, 0, dims, 7), T(7));
    EXPECT_EQ(sample(-0.1, 0, 0, dims, 7), T(7));
    EXPECT_EQ(sample(0.5, 0, 0, flat, -1), kUnsigned<T> ? std::numeric_limits<T>::max() : T(-1));
}

} // namespace
