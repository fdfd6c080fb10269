#include "OrvanCAD/margins/xToothNames.h"

#include <gtest/gtest.h>

// Universal numbers 1-32 run around the arches from the upper right; FDI names give the
// quadrant first. Text that is no number counts as 0.
TEST(ToothNames, UniversalNumbersBecomeFDINames)
{
    const std::pair<const char *, const char *> cases[] = {
        {"1", "18"},  {"3", "16"},  {"8", "11"},  {"9", "21"},  {"16", "28"}, {"17", "38"},
        {"20", "35"}, {"24", "31"}, {"25", "41"}, {"30", "46"}, {"32", "48"}, {"Implant", "19"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ToothNameUSToFDI(QString::fromLatin1(c.first)), QString::fromLatin1(c.second)) << c.first;
}
