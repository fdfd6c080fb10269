#include "cloud/CacheMap.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <string>

namespace {

TEST(CacheMapTest, BothVersionsWriteAndReadBack)
{
    for (int version : {0, 1}) {
        ruz::CacheMap map;
        map.version = version;
        map.dates["A/plan.xml"] = ruz::ParseIsoDateTime("2023-05-02T10:07:09Z");
        map.dates["B/unset"] = ruz::DateTime();
        map.dates["C/\xff\xfe raw"] = ruz::DateTime(); // not UTF-8: kept byte for byte
        Json::Value root;
        ASSERT_TRUE(ruz::CacheMapToJson(map, root));
        EXPECT_EQ(root.isArray(), version == 0);
        std::string written;
        ASSERT_TRUE(ruz::CacheMapToText(map, written));
        ruz::CacheMap read;
        ASSERT_TRUE(ruz::ParseCacheMap(written, read)) << version;
        EXPECT_EQ(read.version, version);
        ASSERT_EQ(read.dates.size(), 3u);
        EXPECT_EQ(read.dates.count("C/\xff\xfe raw"), 1u);
        EXPECT_EQ(read.dates["A/plan.xml"], map.dates["A/plan.xml"]);
        EXPECT_EQ(read.dates["B/unset"], ruz::DateTime());
    }
    ruz::CacheMap other;
    other.version = 2;
    Json::Value root;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ruz::CacheMapToJson(other, root));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Can't write for version 2\n");
}

TEST(CacheMapTest, ReadsLenientItemsAndOtherVersions)
{
    ruz::CacheMap map;
    ASSERT_TRUE(ruz::ParseCacheMap(R"([{"path":"k","date":"bad"},{"date":"2023-01-02T03:04:05Z"},
                                       {"path":"k","date":"2024-01-02T03:04:05Z"}])",
                                   map));
    EXPECT_EQ(map.version, 0);
    EXPECT_EQ(map.dates.size(), 2u);
    EXPECT_EQ(map.dates["k"].year, 2024); // a later duplicate replaces an earlier one
    EXPECT_EQ(map.dates[""].year, 2023);

    ASSERT_TRUE(ruz::ParseCacheMap(R"({"version":3,"items":[{"path":"k"}]})", map));
    EXPECT_EQ(map.version, 3);
    EXPECT_TRUE(map.dates.empty());
    ASSERT_TRUE(ruz::ParseCacheMap(R"({"items":[]})", map));
    EXPECT_EQ(map.version, 0);
}

TEST(CacheMapTest, UnreadableMapsLeaveAnEmptyMap)
{
    const char *cases[] = {
        "",
        "not json",
        "42",
        "\"text\"",
        R"({"version":1})",
        R"({"version":1,"items":{}})",
        R"({"version":"one","items":[]})",
        R"({"version":1,"items":[{"path":"a","date":"2023-01-02T03:04:05Z"},{"path":{},"date":""}]})",
        R"({"version":1,"items":[{"path":"a","date":[1]}]})",
        R"([{"path":"a"},7])",
        R"({"version":1e30,"items":[]})",
    };
    for (const char *input : cases) {
        ruz::CacheMap map;
        map.version = 0;
        map.dates["old"] = ruz::ParseIsoDateTime("2023-01-02T03:04:05Z");
        testing::internal::CaptureStdout();
        EXPECT_FALSE(ruz::ParseCacheMap(input, map)) << input;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "can't parse json\n") << input;
        EXPECT_EQ(map.version, 1) << input;
        EXPECT_TRUE(map.dates.empty()) << input;
    }
}

} // namespace
