#include "OrvanCAD/core/CADPropertyTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(CADPropertyTableTest, DefaultsKindsAndLookups)
{
    EXPECT_EQ(CADPropertyTable::Instance(), nullptr);
    EXPECT_FALSE(CADPropertyTable::SetPropertyRange(15, 0.2f, 0, 1, 0.01f));
    {
        CADPropertyTable table;
        EXPECT_EQ(CADPropertyTable::Instance(), &table);
        EXPECT_EQ(table.GetCount(), 28u);
        for (int id : {28, -1, 1000})
            EXPECT_EQ(table.Find(id), nullptr) << id;
        EXPECT_EQ(table.FindAs<xRangeProperty<float>>(6), nullptr);  // a flag
        EXPECT_EQ(table.FindAs<xRangeProperty<float>>(26), nullptr); // the int kind
        auto *threshold = table.FindAs<xRangeProperty<int>>(26);
        ASSERT_NE(threshold, nullptr);
        EXPECT_EQ(threshold->GetValue(), 0); // below its minimum: not clamped
        EXPECT_EQ(threshold->GetMin(), 1);
        auto *toolSize = table.FindAs<xRangeProperty<float>>(4);
        ASSERT_NE(toolSize, nullptr);
        EXPECT_EQ(toolSize->GetLabel(), "Tool size");
        EXPECT_EQ(toolSize->GetValue(), 5.0f);
        EXPECT_EQ(toolSize->GetUnit(), "mm");
        EXPECT_EQ(table.FindAs<xRangeProperty<float>>(13)->GetUnit(), QString(QChar(0x00B0)));
        EXPECT_EQ(table.FindAs<xRangeProperty<float>>(5)->GetDefaultValue(), 60.0f);
        EXPECT_EQ(table.FindAs<xRangeProperty<float>>(10)->GetDefaultValue(), 40.0f);

        EXPECT_TRUE(CADPropertyTable::SetPropertyRange(15, 0.2f, 0.0f, 1.0f, 0.01f));
        auto *blockout = table.FindAs<xRangeProperty<float>>(15);
        EXPECT_EQ(blockout->GetDefaultValue(), 0.2f);
        EXPECT_EQ(blockout->GetValue(), 0.2f);
        EXPECT_FALSE(CADPropertyTable::SetPropertyRange(26, 1, 0, 1, 1)); // not a float range
        EXPECT_FALSE(CADPropertyTable::SetPropertyRange(6, 1, 0, 1, 1));

        toolSize->SetValue(12.0f);
    }
    EXPECT_EQ(CADPropertyTable::Instance(), nullptr);
    CADPropertyTable fresh; // a new visit starts from the defaults
    EXPECT_EQ(fresh.FindAs<xRangeProperty<float>>(4)->GetValue(), 5.0f);
}

TEST(CADPropertyTableTest, NaNCountsAsAChange)
{
    xRangeProperty<float> record("x", 1.0f, 0.0f, 2.0f, 0.5f, "");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    record.SetValue(nan);
    EXPECT_TRUE(std::isnan(record.GetValue()));
    record.SetValue(nan);
    EXPECT_TRUE(std::isnan(record.GetValue()));
    record.SetValue(0.5f);
    EXPECT_EQ(record.GetValue(), 0.5f);
}

} // namespace
