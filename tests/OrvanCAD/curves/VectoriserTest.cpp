#include "OrvanCAD/curves/Vectoriser.h"
#include "OrvanCAD/milling/Contour.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

constexpr const char *kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class VectoriserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(FT_Init_FreeType(&Library), 0);
        ASSERT_EQ(FT_New_Face(Library, kFont, 0, &Face), 0) << kFont;
        ASSERT_EQ(FT_Set_Char_Size(Face, 0, 48 * 64, 96, 96), 0);
    }
    void TearDown() override
    {
        if (Face)
            FT_Done_Face(Face);
        if (Library)
            FT_Done_FreeType(Library);
    }
    FT_GlyphSlot Load(char c)
    {
        EXPECT_EQ(FT_Load_Char(Face, static_cast<FT_ULong>(c), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP), 0);
        return Face->glyph;
    }
    FT_Library Library = nullptr;
    FT_Face Face = nullptr;
};

// Orientation of each contour of a glyph: true for clockwise.
std::vector<bool> Orientations(const Vectoriser &v)
{
    std::vector<bool> out;
    for (int i = 0; i < v.ContourCount; ++i)
        out.push_back(v.GetContour(i)->GetClockwise());
    return out;
}

TEST_F(VectoriserTest, OuterBoundariesAndHolesByParity)
{
    {
        const Vectoriser b(Load('B'), 5);
        ASSERT_EQ(b.ContourCount, 3);
        const auto o = Orientations(b);
        EXPECT_EQ(std::count(o.begin(), o.end(), true), 1); // one outer boundary
        EXPECT_EQ(std::count(o.begin(), o.end(), false), 2); // two holes
        // The outer contour holds the holes: its box is the largest.
        for (int i = 0; i < 3; ++i) {
            const Contour *c = b.GetContour(i);
            EXPECT_GT(c->PointCount(), 3u);
            if (!c->GetClockwise())
                for (int k = 0; k < 3; ++k)
                    if (b.GetContour(k)->GetClockwise()) {
                        EXPECT_GT(c->GetBounds()[0], b.GetContour(k)->GetBounds()[0]);
                        EXPECT_LT(c->GetBounds()[2], b.GetContour(k)->GetBounds()[2]);
                    }
        }
    }
    {
        const Vectoriser l(Load('l'), 5);
        ASSERT_EQ(l.ContourCount, 1);
        EXPECT_TRUE(l.GetContour(0)->GetClockwise());
    }
    {
        const Vectoriser i(Load('i'), 5); // two separate outer contours
        ASSERT_EQ(i.ContourCount, 2);
        EXPECT_EQ(Orientations(i), (std::vector<bool>{true, true}));
    }
    {
        const Vectoriser o(Load('o'), 8);
        ASSERT_EQ(o.ContourCount, 2);
        const auto d = Orientations(o);
        EXPECT_NE(d[0], d[1]);
    }
    {
        const Vectoriser space(Load(' '), 5);
        EXPECT_EQ(space.ContourCount, 0);
        EXPECT_EQ(space.GetContour(0), nullptr);
    }
    const Vectoriser none(nullptr, 5);
    EXPECT_EQ(none.ContourCount, 0);
    EXPECT_EQ(none.GetContour(0), nullptr);
}

} // namespace
