#include "OrvanCAD/jawsegmentation/Histogram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

TEST(HistogramTest, BinsValuesWithAClosedLastBin)
{
    const histo::histogram h({0, 1, 2}, false, {0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.0f + 1e-7f});
    EXPECT_EQ(h.GetNumberOfBins(), 2);
    EXPECT_EQ(h.GetBins(), (std::vector<int>{0, 0, 1, 1, 1, 1}));
    EXPECT_EQ(h.GetCounts(), (std::vector<int>{2, 4}));
    EXPECT_EQ(h.GetFirstBreak(), 0.0f);
    EXPECT_EQ(h.GetLastBreak(), 2.0f);
}

TEST(HistogramTest, OutOfRangeValuesAreIgnoredOrRejected)
{
    const histo::histogram ignoring({0, 1, 2}, true, {-0.5f, 2.001f, NAN, 1.5f});
    EXPECT_EQ(ignoring.GetBins(), (std::vector<int>{-1, -1, -1, 1}));
    EXPECT_EQ(ignoring.GetCounts(), (std::vector<int>{0, 1}));
    try {
        histo::histogram({0, 1, 2}, false, {2.001f});
        FAIL() << "no error";
    } catch (const histo::histo_error &e) {
        EXPECT_EQ(std::string(e.what()), " IndexFromValue: 2.001000 is out of bonds");
    }
}

TEST(HistogramTest, BreaksMustIncreaseStrictly)
{
    try {
        histo::histogram({0, 1, 1, 2}, true, {});
        FAIL() << "no error";
    } catch (const histo::histo_error &e) {
        EXPECT_EQ(std::string(e.what()), "input_breaks are not monotocally increasing");
    }
    EXPECT_THROW(histo::histogram({1}, true, {}), histo::histo_error);
    EXPECT_THROW(histo::histogram({}, true, {}), histo::histo_error);
}
