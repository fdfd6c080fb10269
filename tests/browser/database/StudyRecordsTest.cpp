#include "browser/database/TSeries.h"
#include "browser/database/TStudy.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

TEST(StudyRecordTest, DefaultsAndSetByExactAttributeName)
{
    TStudy study;
    EXPECT_EQ(study.is_cloned, QStringLiteral("false"));
    EXPECT_TRUE(study.isOwner);
    EXPECT_FALSE(study.isShared);
    EXPECT_EQ(study.value(QStringLiteral("images_count")), QString()); // empty, not "0"

    study.setValue(QStringLiteral("patient_name"), QStringLiteral("Doe^John"));
    study.setValue(QStringLiteral("PATIENT_NAME"), QStringLiteral("ignored"));
    study.setValue(QStringLiteral("body_part_examined"), QStringLiteral("ignored"));
    study.setValue(QStringLiteral("is_cloned"), QStringLiteral("true"));
    study.setValue(QStringLiteral("import_date"), QStringLiteral("20240131"));

    EXPECT_EQ(study.patient_name, QStringLiteral("Doe^John"));
    EXPECT_EQ(study.value(QStringLiteral("patient_name")), QStringLiteral("Doe^John"));
    EXPECT_EQ(study.value(QStringLiteral("is_cloned")), QStringLiteral("true"));
    EXPECT_EQ(study.value(QStringLiteral("import_date")), QStringLiteral("20240131"));
    EXPECT_EQ(study.value(QStringLiteral("body_part_examined")), QString());
    EXPECT_EQ(study.value(QStringLiteral("isOwner")), QString()); // flags have no attribute name

    const TStudy copy = study;
    EXPECT_EQ(copy.patient_name, study.patient_name);
    EXPECT_EQ(copy.is_cloned, QStringLiteral("true"));
}

TEST(SeriesRecordTest, DefaultsAndSetByExactAttributeName)
{
    TSeries series;
    EXPECT_EQ(series.images_count, QStringLiteral("0"));
    EXPECT_EQ(series.framesCount, QStringLiteral("0"));

    series.setValue(QStringLiteral("protocol_name"), QStringLiteral("Dental"));
    series.setValue(QStringLiteral("images_count"), QStringLiteral("12"));
    series.setValue(QStringLiteral("series_code"), QStringLiteral("X"));
    series.setValue(QStringLiteral("framesCount"), QStringLiteral("9")); // not an attribute
    series.setValue(QStringLiteral("Series_Description"), QStringLiteral("ignored"));

    EXPECT_EQ(series.protocol_name, QStringLiteral("Dental"));
    EXPECT_EQ(series.images_count, QStringLiteral("12"));
    EXPECT_EQ(series.framesCount, QStringLiteral("0"));
    EXPECT_TRUE(series.series_description.isEmpty());
}

} // namespace
