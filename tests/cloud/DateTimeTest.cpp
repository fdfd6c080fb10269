#include "cloud/DateTime.h"
#include "cloud/HexText.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <string>
#include <vector>

namespace {

ruz::DateTime date(int y, int mo, int d, int h, int mi, int s)
{
    return ruz::DateTime{y, mo, d, h, mi, s};
}

const ruz::DateTime kUnset;
const ruz::DateTime kSample = date(2023, 5, 2, 10, 7, 9);

struct TextCase {
    const char *text;
    ruz::DateTime expected;
};

TEST(DateTimeTest, IsoTextReadsSixNumbersAndIgnoresTheRest)
{
    const TextCase cases[] = {
        {"2023-05-02T10:07:09Z", kSample},
        {"2023-05-02T10:07:09.250+02:00", kSample},
        {"2023-5-2T1:2:3", date(2023, 5, 2, 1, 2, 3)},
        {" 2023- 05-02T10:07:09", kSample},        // white space before a number is skipped
        {"-12-+1-2T3:4:5", date(-12, 1, 2, 3, 4, 5)}, // signs are read
        {"2023-13-45T99:99:99", date(2023, 13, 45, 99, 99, 99)}, // no range check
        {"0000-00-00T00:00:00Z", kUnset},
        {"2023-05-02 10:07:09", kUnset}, // space in place of T
        {"2023-05-02T10:07", kUnset},
        {"2023-05-02", kUnset},
        {"2023 -05-02T10:07:09", kUnset}, // separators must follow directly
        {"", kUnset},
        {"x2023-05-02T10:07:09", kUnset},
        {"99999999999-05-02T10:07:09", kUnset}, // does not fit an int
        {"2023-05-02T10:07:-", kUnset},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(ruz::ParseIsoDateTime(c.text), c.expected) << c.text;
}

TEST(DateTimeTest, IsoFormRoundTripsAndWidensWhenNeeded)
{
    EXPECT_EQ(ruz::FormatIsoDateTime(kSample), "2023-05-02T10:07:09Z");
    EXPECT_EQ(ruz::FormatIsoDateTime(kUnset), "0000-00-00T00:00:00Z");
    EXPECT_EQ(ruz::ParseIsoDateTime(ruz::FormatIsoDateTime(kUnset)), kUnset);
    EXPECT_EQ(ruz::FormatIsoDateTime(date(12345, -1, 2, 3, 4, 5)), "12345--1-02T03:04:05Z");
    const ruz::DateTime extreme = date(-2147483647 - 1, 2147483647, 1, 2, 3, 4);
    EXPECT_EQ(ruz::ParseIsoDateTime(ruz::FormatIsoDateTime(extreme)), extreme);
}

TEST(DateTimeTest, HttpDateFollowsTheHeaderForm)
{
    const TextCase cases[] = {
        {"Tue, 02 May 2023 10:07:09 GMT", kSample},
        {"tue, 02 may 2023 10:07:09 GMT", kSample},
        {"Tuesday, 2 MAY 2023 10:07:09 GMT; extra", kSample},
        {"Sun,02 September 2023 10:07:09GMT", date(2023, 9, 2, 10, 7, 9)},
        {"Mon, 31 Dec 1999 23:59:61 GMT", date(1999, 12, 31, 23, 59, 61)},
        {"Tue, 02 May 2023 10:07:09 UTC", kUnset},
        {"Tue, 02 May 2023 10:07:09 gmt", kUnset},
        {"Tue 02 May 2023 10:07:09 GMT", kUnset},   // comma missing
        {"Tue, 32 May 2023 10:07:09 GMT", kUnset},  // day out of range
        {"Tue, 02 May 2023 24:07:09 GMT", kUnset},  // hour out of range
        {"Tue, 02 Mai 2023 10:07:09 GMT", kUnset},
        {"Tue, 02 May 2023 10:07 GMT", kUnset},
        {"Xyz, 02 May 2023 10:07:09 GMT", kUnset},
        {"", kUnset},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(ruz::ParseHttpDate(c.text), c.expected) << c.text;
}

TEST(DateTimeTest, DisplayForms)
{
    EXPECT_EQ(kSample.ToText(0), "2.5.2023 10:07:09");
    EXPECT_EQ(kSample.ToText(1), "2.5.2023");
    EXPECT_EQ(kSample.ToText(2), "10:07:09");
    EXPECT_EQ(kSample.ToText(3), "20230502");
    EXPECT_EQ(kSample.ToText(4), "2023-05-02T10:07:09Z");
    EXPECT_EQ(kSample.ToText(5), "");
    EXPECT_EQ(kSample.ToText(-1), "");
}

TEST(DateTimeTest, JsonValuesReadAsText)
{
    EXPECT_EQ(ruz::readDate(Json::Value("2023-05-02T10:07:09Z")), kSample);
    EXPECT_EQ(ruz::readDate(Json::Value()), kUnset);
    EXPECT_EQ(ruz::readDate(Json::Value(2023)), kUnset);
    EXPECT_EQ(ruz::readDate(Json::Value(true)), kUnset);

    testing::internal::CaptureStderr();
    EXPECT_EQ(ruz::readDate(Json::Value(Json::arrayValue)), kUnset);
    EXPECT_EQ(ruz::readDate(Json::Value(Json::objectValue)), kUnset);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed.rfind("readDate: ", 0), 0u) << printed;
    EXPECT_NE(printed.find("\nreadDate: "), std::string::npos) << printed;
}

TEST(HexTextTest, PairsDigitsIntoBytes)
{
    using Bytes = std::vector<uint8_t>;
    EXPECT_EQ(ruz::hexToBytes("0a1B-ff"), (Bytes{0x0A, 0x1B, 0xFF}));
    EXPECT_EQ(ruz::hexToBytes("abc"), (Bytes{0xAB}));
    EXPECT_EQ(ruz::hexToBytes("g1"), (Bytes{0x01}));
    EXPECT_EQ(ruz::hexToBytes("--"), Bytes{});
    EXPECT_EQ(ruz::hexToBytes("a-b"), (Bytes{0xAB})); // a dash does not split a pair
    const Bytes uuid = ruz::hexToBytes("00112233-4455-6677-8899-aabbccddeeff0011");
    ASSERT_EQ(uuid.size(), 18u);
    EXPECT_EQ(uuid[17], 0x11);
}

} // namespace
