#include "OrvanCAD/core/xColorScheme.h"
#include "OrvanCAD/core/xDocumentNames.h"

#include "common/Settings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(xColorSchemeTest, EightBitRoundTripAndDefaults)
{
    xColorScheme &scheme = xColorScheme::Instance();
    int rgb[3];
    scheme.GetColor8(xColorScheme::PanelBackground, rgb);
    EXPECT_EQ(rgb[0], 41);
    EXPECT_EQ(rgb[1], 110);
    EXPECT_EQ(rgb[2], 179);
    EXPECT_NEAR(scheme.GetColor(xColorScheme::PanelBackground)[0], 0.16078432f, 1e-7f);
    EXPECT_EQ(scheme.viewSpacing, 2);
    EXPECT_EQ(scheme.frameCornerSize, 55);
    EXPECT_EQ(scheme.maximumVoxelCount, 500);
}

TEST(xColorSchemeTest, RefreshReadsBackgroundsAndHonoursCustomSwitch)
{
    // The settings live in a folder of the test's own, never in the working directory.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString previousFolder = SettingsFolder();
    CloseOptionsIni();
    SetSettingsFolder(folder.path() + QLatin1Char('/'));
    OpenOptionsIni();
    WriteStringSetting("ColorScheme", "BackgroundStart", "10, 20, 30");
    WriteColorSetting("CADSettings", "START_BACKGROUND", QColor(1, 2, 3)); // three keys
    WriteIntSetting("CADSettings", "CUSTOM_BACKGROUND", 0);
    xColorScheme &scheme = xColorScheme::Instance();
    scheme.SetViewSpacing(7);
    scheme.RefreshFromSettings();
    int rgb[3];
    scheme.GetColor8(xColorScheme::Background3DStart, rgb);
    EXPECT_EQ(rgb[0], 10); // the custom colour is ignored while the switch is 0
    EXPECT_EQ(scheme.viewSpacing, 2);

    WriteIntSetting("CADSettings", "CUSTOM_BACKGROUND", 1);
    scheme.RefreshFromSettings();
    scheme.GetColor8(xColorScheme::Background3DStart, rgb);
    EXPECT_EQ(rgb[2], 3);
    scheme.GetColor8(xColorScheme::Background3DEnd, rgb); // no END_BACKGROUND: the ColorScheme colour
    EXPECT_EQ(rgb[0], 8);
    WriteIntSetting("CADSettings", "CUSTOM_BACKGROUND", 0);
    scheme.RefreshFromSettings();
    CloseOptionsIni();
    SetSettingsFolder(previousFolder);
}

TEST(xDocumentNamesTest, CADTypeNamesDefaultsAndTables)
{
    const std::pair<int, const char *> types[] = {
        {0, "CAD_UNKNOWN"},  {3, "CAD_RECONSTRUCTION"},      {8, "CAD_UNKNOWN"},
        {11, "CAD_UNKNOWN"}, {12, "CAD_SEGMENTATION_TOOLS"}, {-5, "CAD_UNKNOWN"}};
    for (const auto &[code, name] : types)
        EXPECT_EQ(CADTypeName(code), name) << code;

    const auto defaults = DefaultToolSettings();
    EXPECT_EQ(defaults.value("CAD_MODEL_Mesh_AddMaterial_ToolSize").toFloat(), 3.0f);
    EXPECT_EQ(defaults.value("CAD_TRAY_Volume_Add_ToolStrength").toFloat(), 50.0f);
    EXPECT_FALSE(defaults.contains("CAD_TRAY_Mesh_Smooth_ToolSize"));
    EXPECT_FALSE(defaults.contains("CAD_EDIT_STL_Volume_Smooth_ToolSize"));

    FillDocumentNameTables();
    EXPECT_EQ(ObjectTypeNames().size(), 104u);
    EXPECT_EQ(ReconstructionTypeNames().size(), 28u);
    EXPECT_EQ(JawNames()[-1], "Unspecified");
    EXPECT_EQ(ReconstructionCategoryNames()[6], "Pre-Op");
    EXPECT_TRUE(ReconstructionCategoryNames()[5].isEmpty()); // absent: added empty
    EXPECT_EQ(ReconstructionCategoryNames().size(), 7u);
}

} // namespace
