#include "OrvanView/ViewerNameTables.h"

#include "ModalBoxRecorder.h"

#include <gtest/gtest.h>

TEST(ViewerNameTables, LayoutTypesKeepTheirExactNamesAndGapsGiveNotFound)
{
    EXPECT_STREQ(GetLayoutTypeName(52), "_WIZARD_CAD_HYBRID ");
    EXPECT_STREQ(GetLayoutTypeName(44), "_WIZARD_CAD_PROJECT_SETUP");
    EXPECT_STREQ(GetLayoutTypeName(64), "_WIZARD_STL_EDIT_ONLY");
    EXPECT_STREQ(GetLayoutTypeName(75), "_WIZARD_CAD_BOOLEAN");
    for (int missing : {30, 34, 60, 67, 70, 71, 76, -1})
        EXPECT_STREQ(GetLayoutTypeName(missing), "GetStringFromLayoutTypeLAYOUT_NOT_FOUND") << missing;
}

TEST(ViewerNameTables, IndexTablesAndOutOfRange)
{
    EXPECT_STREQ(GetRenderModeName(5), "CAP");
    EXPECT_STREQ(GetRenderModeName(6), "CAPMIP");
    EXPECT_STREQ(GetRenderModeName(11), "");
    EXPECT_STREQ(GetDeskLayoutName(0), "_DEFAULT_DESK");
    EXPECT_STREQ(GetDeskLayoutName(28), "_TANGENT_FULLSCREEN_VIEW");
    EXPECT_STREQ(GetDeskLayoutName(29), "");
    EXPECT_STREQ(GetViewName(-1), "");
    for (int i = 0; i < 8; ++i)
        EXPECT_STREQ(GetViewName(GetViewTypeFromName(QLatin1String(GetViewName(i)))), GetViewName(i));
}

TEST(ViewerNameTables, UnknownViewNameShowsTheBoxAndGivesAxial)
{
    ModalBoxRecorder recorder;
    EXPECT_EQ(GetViewTypeFromName(QStringLiteral("axial")), 0);
    EXPECT_TRUE(recorder.Contains(QStringLiteral("Information|Invalid image type")));
}
