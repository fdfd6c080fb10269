#include "OrvanCAD/volume/xVolumeLibrary.h"
#include "VoxelTestImages.h"

#include <gtest/gtest.h>

#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkLongLongArray.h>

#include <cmath>
#include <limits>

using namespace voxeltest;

namespace {

template <class T> T FilledWith(double value)
{
    auto image = MakeImage<T>(3, 1, 1);
    xVolumeLibrary::Fill(image, value);
    return Values<T>(image)[0];
}

TEST(VoxelConversion, TruncatesWrapsAndSaturatesByType)
{
    EXPECT_EQ(FilledWith<unsigned char>(2.9), 2);
    EXPECT_EQ(FilledWith<char>(-2.9), -2);
    EXPECT_EQ(FilledWith<unsigned char>(-1), 255);
    EXPECT_EQ(FilledWith<unsigned char>(300), 44);
    EXPECT_EQ(FilledWith<unsigned short>(70000), 4464);
    EXPECT_EQ(FilledWith<char>(200), -56);
    EXPECT_EQ(FilledWith<unsigned int>(-1), 4294967295u);
    EXPECT_EQ(FilledWith<float>(0.1), 0.1f);
    EXPECT_EQ(FilledWith<double>(0.5), 0.5);
    // long and unsigned long are 64-bit: values beyond 32 bits arrive whole.
    EXPECT_EQ(FilledWith<long>(1099511627776.5), 1099511627776L);
    EXPECT_EQ(FilledWith<long>(-5e9), -5000000000L);
    EXPECT_EQ(FilledWith<unsigned long>(-1), std::numeric_limits<unsigned long>::max());
    EXPECT_EQ(FilledWith<unsigned int>(4294967296.0 + 7), 7u);
    // Beyond the intermediate integer the value saturates it; NaN gives 0.
    EXPECT_EQ(FilledWith<int>(1e300), std::numeric_limits<int>::max());
    EXPECT_EQ(FilledWith<int>(-1e300), std::numeric_limits<int>::min());
    EXPECT_EQ(FilledWith<unsigned char>(1e300), 255);
    EXPECT_EQ(FilledWith<long>(std::numeric_limits<double>::infinity()), std::numeric_limits<long>::max());
    EXPECT_EQ(FilledWith<short>(std::nan("")), 0);
    EXPECT_EQ(FilledWith<unsigned long>(std::nan("")), 0u);
}

TEST(VoxelArithmetic, SixtyFourBitTypesWrapAsSixtyFourBit)
{
    auto longs = MakeImage<long>(2, 1, 1, {std::numeric_limits<long>::max(), 1L << 40});
    xVolumeLibrary::AddScalar(longs, 1);
    EXPECT_EQ(Values<long>(longs), (std::vector<long>{std::numeric_limits<long>::min(), (1L << 40) + 1}));
    xVolumeLibrary::AddScalar(longs, 8589934592.0); // 2^33
    EXPECT_EQ(Values<long>(longs)[1], (1L << 40) + 1 + (1L << 33));
    auto unsignedLongs = MakeImage<unsigned long>(2, 1, 1, {0, 1});
    xVolumeLibrary::Negate(unsignedLongs);
    EXPECT_EQ(Values<unsigned long>(unsignedLongs)[1], std::numeric_limits<unsigned long>::max());
    auto ints = MakeImage<int>(1, 1, 1, {std::numeric_limits<int>::min()});
    xVolumeLibrary::Negate(ints);
    EXPECT_EQ(Values<int>(ints)[0], std::numeric_limits<int>::min());
    auto words = MakeImage<unsigned short>(1, 1, 1, {1});
    xVolumeLibrary::Negate(words);
    EXPECT_EQ(Values<unsigned short>(words)[0], 65535);
}

TEST(VoxelArithmetic, FloatAdditionAndNaN)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto image = MakeImage<float>(3, 1, 1, {1.0f, nan, 2.5f});
    xVolumeLibrary::AddScalar(image, 0.1);
    auto v = Values<float>(image);
    EXPECT_EQ(v[0], 1.0f + 0.1f);
    EXPECT_TRUE(std::isnan(v[1]));
    xVolumeLibrary::Negate(image);
    EXPECT_EQ(Values<float>(image)[2], -(2.5f + 0.1f));
}

TEST(VoxelArithmetic, MultiComponentImagesTouchOnlyTheFirstNValues)
{
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(5, 2, 1);
    image->AllocateScalars(VTK_SHORT, 2);
    short *p = Voxels<short>(image);
    for (int i = 0; i < 20; ++i)
        p[i] = short(i + 1);
    xVolumeLibrary::Negate(image);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(p[i], i < 10 ? -(i + 1) : i + 1) << i;
}

TEST(CombineMinimum, ComparesInTheTargetTypeAndKeepsTheTargetOnTies)
{
    auto bytes = MakeImage<unsigned char>(1, 1, 1, {200});
    xVolumeLibrary::CombineMinimum(bytes, MakeImage<unsigned char>(1, 1, 1, {100}));
    EXPECT_EQ(Values<unsigned char>(bytes)[0], 100);
    auto signedBytes = MakeImage<signed char>(1, 1, 1, {-56});
    xVolumeLibrary::CombineMinimum(signedBytes, MakeImage<signed char>(1, 1, 1, {100}));
    EXPECT_EQ(Values<signed char>(signedBytes)[0], -56);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto target = MakeImage<float>(4, 1, 1, {nan, 1.0f, 0.0f, -0.0f});
    xVolumeLibrary::CombineMinimum(target, MakeImage<float>(4, 1, 1, {1.0f, nan, -0.0f, 0.0f}));
    auto v = Values<float>(target);
    EXPECT_TRUE(std::isnan(v[0]));
    EXPECT_EQ(v[1], 1.0f);
    EXPECT_FALSE(std::signbit(v[2]));
    EXPECT_TRUE(std::signbit(v[3]));

    // Same image on both sides: unchanged.
    auto same = MakeImage<short>(3, 1, 1, {4, -2, 9});
    xVolumeLibrary::CombineMinimum(same, same);
    EXPECT_EQ(Values<short>(same), (std::vector<short>{4, -2, 9}));
}

TEST(CombineMinimum, RefusesAnotherVoxelCountOrType)
{
    auto target = MakeImage<float>(10, 10, 10);
    xVolumeLibrary::Fill(target, 5);
    auto longer = MakeImage<float>(1001, 1, 1);
    xVolumeLibrary::CombineMinimum(target, longer);
    auto asDouble = MakeImage<double>(10, 10, 10);
    xVolumeLibrary::CombineMinimum(target, asDouble);
    for (float v : Values<float>(target))
        ASSERT_EQ(v, 5.0f);
}

TEST(CopyImage, CopiesGeometryLayoutAndValues)
{
    auto source = vtkSmartPointer<vtkImageData>::New();
    source->SetExtent(10, 13, 0, 4, 5, 10);
    source->SetOrigin(1, 2, 3);
    source->SetSpacing(0.5, 0.25, 2);
    source->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
    unsigned char *p = Voxels<unsigned char>(source);
    for (int i = 0; i < 360; ++i)
        p[i] = static_cast<unsigned char>(i * 7);
    auto target = MakeImage<float>(2, 2, 2);
    xVolumeLibrary::CopyImage(source, target, false);
    const int *extent = target->GetExtent();
    EXPECT_EQ(std::vector<int>(extent, extent + 6), (std::vector<int>{0, 3, 0, 4, 0, 5}));
    EXPECT_EQ(target->GetOrigin()[1], 2.0);
    EXPECT_EQ(target->GetSpacing()[2], 2.0);
    EXPECT_EQ(target->GetScalarType(), VTK_UNSIGNED_CHAR);
    EXPECT_EQ(target->GetNumberOfScalarComponents(), 3);
    EXPECT_EQ(Values<unsigned char>(target), Values<unsigned char>(source));
}

TEST(CopyImage, CopyVoxelsNeedsTheSameLayoutAndAllocatesNothing)
{
    auto source = MakeImage<float>(4, 5, 6);
    xVolumeLibrary::Fill(source, 1.5);
    auto bytes = MakeImage<unsigned char>(4, 5, 6);
    xVolumeLibrary::CopyVoxels(source, bytes, false);
    for (unsigned char v : Values<unsigned char>(bytes))
        ASSERT_EQ(v, 0);
    // Same count, other dimensions: the values move.
    auto transposed = MakeImage<float>(6, 5, 4);
    const auto stamp = transposed->GetMTime();
    xVolumeLibrary::CopyVoxels(source, transposed, false);
    EXPECT_EQ(Values<float>(transposed), Values<float>(source));
    EXPECT_EQ(transposed->GetMTime(), stamp);
}

TEST(CopyImage, ExchangeSwapsOnlyMatchingLayoutsAndAlwaysMarksModified)
{
    auto a = MakeImage<int>(2, 2, 1, {1, 2, 3, 4});
    auto b = MakeImage<int>(2, 2, 1, {5, 6, 7, 8});
    xVolumeLibrary::CopyImage(a, b, true);
    EXPECT_EQ(Values<int>(a), (std::vector<int>{5, 6, 7, 8}));
    xVolumeLibrary::CopyImage(a, b, true);
    EXPECT_EQ(Values<int>(a), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(Values<int>(b), (std::vector<int>{5, 6, 7, 8}));

    xVolumeLibrary::CopyImage(a, a, true);
    EXPECT_EQ(Values<int>(a), (std::vector<int>{1, 2, 3, 4}));

    auto shorter = MakeImage<int>(3, 1, 1, {9, 9, 9});
    const auto stampA = a->GetMTime(), stampShorter = shorter->GetMTime();
    xVolumeLibrary::CopyImage(a, shorter, true);
    EXPECT_EQ(Values<int>(shorter), (std::vector<int>{9, 9, 9}));
    EXPECT_EQ(Values<int>(a), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_GT(a->GetMTime(), stampA);
    EXPECT_GT(shorter->GetMTime(), stampShorter);
}

TEST(CopyImage, UnfilledTargetsAreZeroed)
{
    // A source without scalars: the target becomes a one-component double image of zeros.
    auto bare = vtkSmartPointer<vtkImageData>::New();
    bare->SetDimensions(3, 2, 1);
    auto target = MakeImage<double>(3, 2, 1, {7, 7, 7, 7, 7, 7});
    xVolumeLibrary::CopyImage(bare, target, false);
    EXPECT_EQ(target->GetScalarType(), VTK_DOUBLE);
    EXPECT_EQ(Values<double>(target), std::vector<double>(6, 0.0));

    // A 64-bit integer type has no kernel: the target takes the type, zeroed.
    auto wide = vtkSmartPointer<vtkImageData>::New();
    wide->SetDimensions(4, 1, 1);
    wide->AllocateScalars(VTK_LONG_LONG, 1);
    for (int i = 0; i < 4; ++i)
        Voxels<long long>(wide)[i] = 5 + i;
    auto other = vtkSmartPointer<vtkImageData>::New();
    xVolumeLibrary::CopyImage(wide, other, false);
    EXPECT_EQ(other->GetScalarType(), VTK_LONG_LONG);
    EXPECT_EQ(Values<long long>(other), std::vector<long long>(4, 0));

    // An empty source still allocates and marks the target modified.
    auto empty = MakeImage<float>(0, 0, 0);
    const auto stamp = other->GetMTime();
    xVolumeLibrary::CopyImage(empty, other, false);
    EXPECT_EQ(other->GetNumberOfPoints(), 0);
    EXPECT_GT(other->GetMTime(), stamp);
}

} // namespace
