#include "OrvanCAD/image/xColorTransferFunction.h"

#include <gtest/gtest.h>

#include <vtkNew.h>
#include <vtkType.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

// Grey from value 0 (black, opaque) to 100 (white, opacity 0.2).
void Ramp(xColorTransferFunction *f)
{
    f->AddRGBAPoint(0, 0, 0, 0, 1.0);
    f->AddRGBAPoint(100, 1, 1, 1, 0.2);
}

template <typename T> std::vector<unsigned char> Map(xColorTransferFunction *f, int type, int format)
{
    const T values[3] = {T(0), T(50), T(100)};
    std::vector<unsigned char> out(static_cast<size_t>(3 * format), 7);
    f->MapScalarsThroughTable2(const_cast<T *>(values), out.data(), type, 3, 1, format);
    return out;
}

TEST(xColorTransferFunctionTest, EveryScalarTypeMapsToEveryFormatWithItsOpacity)
{
    vtkNew<xColorTransferFunction> f;
    Ramp(f);
    const std::vector<unsigned char> rgba = {0, 0, 0, 255, 128, 128, 128, 153, 255, 255, 255, 51};
    const std::vector<unsigned char> rgb = {0, 0, 0, 128, 128, 128, 255, 255, 255};
    const std::vector<unsigned char> la = {0, 255, 128, 153, 255, 51};
    const std::vector<unsigned char> l = {0, 128, 255};
    auto check = [&](auto tag, int type) {
        using T = decltype(tag);
        EXPECT_EQ(Map<T>(f, type, 4), rgba) << type;
        EXPECT_EQ(Map<T>(f, type, 3), rgb) << type;
        EXPECT_EQ(Map<T>(f, type, 2), la) << type;
        EXPECT_EQ(Map<T>(f, type, 1), l) << type;
    };
    check(char(), VTK_CHAR);
    check((unsigned char)0, VTK_UNSIGNED_CHAR);
    check(short(), VTK_SHORT);
    check((unsigned short)0, VTK_UNSIGNED_SHORT);
    check(int(), VTK_INT);
    check(0u, VTK_UNSIGNED_INT);
    check(0l, VTK_LONG);
    check(0ul, VTK_UNSIGNED_LONG);
    check(float(), VTK_FLOAT);
    check(double(), VTK_DOUBLE);
    check((long long)0, VTK_LONG_LONG);
    check((long long)0, VTK_ID_TYPE);
    check((signed char)0, VTK_SIGNED_CHAR);
    check((unsigned long long)0, VTK_UNSIGNED_LONG_LONG);

    const unsigned char *v = f->MapValue(50);
    EXPECT_EQ((std::array<unsigned char, 4>{v[0], v[1], v[2], v[3]}),
              (std::array<unsigned char, 4>{128, 128, 128, 153}));
    EXPECT_DOUBLE_EQ(f->GetOpacity(50), 0.6);

    // An unknown input type maps nothing and reports an error.
    f->GlobalWarningDisplayOff();
    std::vector<unsigned char> out(4, 7);
    const char *text = "x";
    f->MapScalarsThroughTable2(const_cast<char *>(text), out.data(), VTK_BIT, 1, 1, 4);
    EXPECT_EQ(out, std::vector<unsigned char>(4, 7));
}

TEST(xColorTransferFunctionTest, ManyNarrowRangeValuesMapAsEachValueAlone)
{
    vtkNew<xColorTransferFunction> f;
    f->AddRGBAPoint(-20, 0.1, 0.9, 0.3, 0.9);
    f->AddRGBAPoint(35, 0.8, 0.2, 0.5, 0.1);
    std::vector<short> shorts(20000);
    std::vector<double> doubles(shorts.size());
    for (size_t i = 0; i < shorts.size(); ++i) {
        shorts[i] = static_cast<short>(static_cast<int>((i * 7919) % 97) - 40);
        doubles[i] = shorts[i];
    }
    for (int format : {1, 2, 3, 4}) {
        std::vector<unsigned char> viaTable(shorts.size() * format), perValue(shorts.size() * format);
        f->MapScalarsThroughTable2(shorts.data(), viaTable.data(), VTK_SHORT, static_cast<int>(shorts.size()), 1,
                                   format);
        f->MapScalarsThroughTable2(doubles.data(), perValue.data(), VTK_DOUBLE, static_cast<int>(doubles.size()), 1,
                                   format);
        EXPECT_EQ(viaTable, perValue) << format;
    }
}

TEST(xColorTransferFunctionTest, ConstantAlphaWhileTheCountsDifferAndRangeColours)
{
    vtkNew<xColorTransferFunction> f;
    Ramp(f);
    f->AddRGBPoint(50, 1, 0, 0); // the alpha function is now out of step
    f->SetAlpha(0.5);
    const unsigned char *v = f->MapValue(50);
    EXPECT_EQ(v[0], 255);
    EXPECT_EQ(v[3], 255);
    const auto rgba = Map<float>(f, VTK_FLOAT, 4);
    EXPECT_EQ(rgba[3], 127); // trunc(0.5 * 255)
    EXPECT_EQ(rgba[7], 127);
    f->GetAlphaFunction()->AddRGBPoint(50, 0.6, 0.6, 0.6); // in step again
    EXPECT_EQ(Map<float>(f, VTK_FLOAT, 4)[7], 153);

    vtkNew<xColorTransferFunction> g;
    Ramp(g);
    g->SetBelowRangeColor(0, 1, 0, 0.4);
    g->SetUseBelowRangeColor(1);
    EXPECT_TRUE(g->GetAlphaFunction()->GetUseBelowRangeColor());
    const double below[1] = {-10};
    unsigned char out[4];
    g->MapScalarsThroughTable2(const_cast<double *>(below), out, VTK_DOUBLE, 1, 1, 4);
    EXPECT_EQ((std::array<unsigned char, 4>{out[0], out[1], out[2], out[3]}),
              (std::array<unsigned char, 4>{0, 255, 0, 102}));
    g->SetBelowRangeColor(0.2, 0.2, 0.2); // the three-value setter of the base is still there
    double c[3];
    g->GetBelowRangeColor(c);
    EXPECT_EQ(c[0], 0.2);

    // Pure white in luminance: trunc(76.5 + 150.45 + 28.05 + 0.5) = 255.
    const double white[1] = {100};
    unsigned char lum = 0;
    g->MapScalarsThroughTable2(const_cast<double *>(white), &lum, VTK_DOUBLE, 1, 1, 1);
    EXPECT_EQ(lum, 255);

    // A function without points leaves the output as it was.
    vtkNew<xColorTransferFunction> empty;
    unsigned char untouched[4] = {9, 9, 9, 9};
    empty->MapScalarsThroughTable2(const_cast<double *>(white), untouched, VTK_DOUBLE, 1, 1, 4);
    EXPECT_EQ(untouched[0], 9);
    EXPECT_TRUE(f->IsA("vtkColorTransferFunction"));
}

} // namespace
