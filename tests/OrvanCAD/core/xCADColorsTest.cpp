#include "OrvanCAD/core/xCADColors.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

void ExpectColor(const xColorRGBA &color, float r, float g, float b, float a)
{
    EXPECT_FLOAT_EQ(color[0], r);
    EXPECT_FLOAT_EQ(color[1], g);
    EXPECT_FLOAT_EQ(color[2], b);
    EXPECT_FLOAT_EQ(color[3], a);
}

TEST(xCADColorsTest, NamesConversionsAndClamping)
{
    struct Case {
        const char *name;
        float r, g, b;
    };
    for (const Case &c : {Case{"r", 1, 0, 0}, Case{"red", 1, 0, 0}, Case{"g", 0, 1, 0}, Case{"magenta", 1, 0, 1},
                          Case{"k", 0, 0, 0}, Case{"w", 1, 1, 1}, Case{"Red", 1, 0, 0}, Case{"purple", 1, 0, 0}}) {
        SCOPED_TRACE(c.name);
        ExpectColor(ColorFromName(c.name, 0.5), c.r, c.g, c.b, 0.5f);
    }
    EXPECT_EQ(ColorToQColor({1.5f, -0.2f, 0.5f, 0.1f}), QColor(127 * 2 + 1, 0, 127, 255));
    uint8_t bytes[3];
    ColorToBytes({1.5f, -0.2f, 0.5f, 1}, bytes);
    EXPECT_EQ(bytes[0], 255);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[2], 127);
    ExpectColor(ColorFromQColor(QColor(255, 0, 51, 255)), 1, 0, 0.2f, 1);
    ExpectColor(ColorAdd({0.8f, 0.5f, 0, 1}, {0.4f, 0.1f, 0.2f, 1}), 1.2f, 0.6f, 0.2f, 2);
}

TEST(xCADColorsTest, HsvRoundTripsAndEdges)
{
    ExpectColor(HSVToRGB({1, 1, 1, 0.5f}), 1, 0, 0, 0.5f);
    ExpectColor(HSVToRGB({1.5f, 1, 1, 1}), 0, 0, 0, 1); // hue beyond one turn: black
    ExpectColor(RGBToHSV({0, 0, 0, 1}), 0, 0, 0, 1);
    EXPECT_FLOAT_EQ(RGBToHSV({1, 0, 0, 1})[0], 1.0f); // pure red has hue 1
    for (const xColorRGBA &rgb :
         {xColorRGBA{0.2f, 0.6f, 0.4f, 1}, xColorRGBA{0.9f, 0.1f, 0.5f, 1}, xColorRGBA{0.3f, 0.2f, 0.8f, 1}}) {
        const xColorRGBA back = HSVToRGB(RGBToHSV(rgb));
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(back[i], rgb[i], 1e-5);
    }
}

TEST(xCADColorsTest, RandomHuesAreBrightAndSpreadOverTheCircle)
{
    // Dividing rand() by 32767 gave hues far above 1, i.e. black, almost always.
    std::srand(1);
    int black = 0;
    bool sectors[6] = {};
    for (int i = 0; i < 600; ++i) {
        const xColorRGBA color = RandomHueColor();
        const float maximum = std::max({color[0], color[1], color[2]});
        if (maximum < 0.99f)
            ++black;
        const float hue = RGBToHSV(color)[0];
        sectors[std::min(5, static_cast<int>(std::fmod(hue, 1.0f) * 6))] = true;
        EXPECT_FLOAT_EQ(color[3], 1.0f);
    }
    EXPECT_EQ(black, 0);
    for (bool hit : sectors)
        EXPECT_TRUE(hit);
}

TEST(xCADColorsTest, PaletteAndLabelMap)
{
    struct Case {
        int code;
        int r, g, b;
    };
    for (const Case &c : {Case{0, 218, 218, 218}, Case{47, 218, 218, 218}, Case{9, 245, 183, 39}, Case{51, 0, 255, 0},
                          Case{28, 179, 179, 179}, Case{120, 238, 225, 182}, Case{30, 173, 169, 255},
                          Case{121, 173, 169, 255}, Case{-1, 173, 169, 255}, Case{105, 168, 205, 62}}) {
        SCOPED_TRACE(c.code);
        ExpectColor(GetObjectTypeColor(c.code, 0.25f), c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 0.25f);
    }
    xLabelColorMap map;
    double first[3], ninth[3], negative[3], third[3];
    map.GetColor(0, first);
    map.GetColor(9, ninth);
    map.GetColor(-4, negative);
    map.GetColor(2, third);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(ninth[i], first[i]);
        EXPECT_DOUBLE_EQ(negative[i], first[i]);
    }
    EXPECT_NEAR(first[0], 250 / 255.0, 1e-9);
    EXPECT_NEAR(third[2], 201 / 255.0, 1e-9);
}

} // namespace
