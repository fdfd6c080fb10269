#include "cloud/CacheKeys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CacheKeysTest, DigestsAndKeysOfBothVersions)
{
    EXPECT_EQ(ruz::sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(ruz::ProjectFileCacheKey(0, "Smith2023", "plan.xml"), ruz::sha256Hex("proj_9_Smith2023_plan.xml"));
    EXPECT_EQ(ruz::ProjectFileCacheKey(0, "", "plan.xml"), ruz::sha256Hex("proj_0__plan.xml"));
    EXPECT_EQ(ruz::ProjectFileCacheKey(1, "A", "B/C"), "A/B/C");
    EXPECT_EQ(ruz::ProjectFileCacheKey(7, "A", "b"), "A/b");
    EXPECT_EQ(ruz::AssetCacheKey("guides", "g1"), ruz::sha256Hex("asset_6_guides_g1"));
    // The byte length, not the character count, separates the names.
    EXPECT_EQ(ruz::ProjectFileCacheKey(0, "\xc3\xa9", "x"), ruz::sha256Hex("proj_2_\xc3\xa9_x"));
}

TEST(CacheKeysTest, KeysThatCouldLeaveTheCacheAreRefused)
{
    const struct {
        std::string key;
        bool safe;
    } cases[] = {
        {"A/B/C", true},
        {"Smith 2023/plan..xml", true},
        {"..a/b", true},
        {ruz::sha256Hex("x"), true},
        {"", false},
        {"A/../x", false},
        {"../x", false},
        {"A/..", false},
        {"./x", false},
        {"A//x", false},
        {"A/", false},
        {"/etc/passwd", false},
        {"A\\..\\x", false},
        {"C:x", false},
        {std::string("A/x\0y", 5), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ruz::IsSafeCacheKey(c.key), c.safe) << c.key;
    EXPECT_FALSE(ruz::IsSafeCacheKey(ruz::ProjectFileCacheKey(1, "A", "../../x")));
}

} // namespace
