#include "common/ScreenScaling.h"
#include "common/Settings.h"
#include "common/StyleColorTable.h"
#include "common/StyleSheet.h"
#include "common/UserDataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QImage>
#include <QSettings>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class ScalingFixture : public ::testing::Test
{
protected:
    void TearDown() override
    {
        SetScreenScalingSwitch(0);
        OverridePrimaryScreenSize(QSize());
        DestroyStyleColorTable();
    }
    void Screen(int width, int height, int scaling)
    {
        OverridePrimaryScreenSize(QSize(width, height));
        SetScreenScalingSwitch(scaling);
    }
};

using ScreenScalingTest = ScalingFixture;
using StyleSheetTest = ScalingFixture;

TEST_F(ScreenScalingTest, ScaleFunctions)
{
    Screen(3840, 2160, 0);
    EXPECT_EQ(ScaleToScreenWidth(-7), -7);
    EXPECT_EQ(ScaleByScreenHeight(-7), -7);
    Screen(3840, 2160, 1);
    EXPECT_EQ(ScaleToScreenWidth(100), 200);
    EXPECT_EQ(ScaleByScreenHeight(-25), -50);
    Screen(2560, 1440, 2);
    EXPECT_EQ(ScaleToScreenHeight(10), 13);
    Screen(1920, 1620, 1);                  // factor 1.5: halves go up, also below zero
    EXPECT_EQ(ScaleByScreenHeight(-5), -7); // -7.5
    EXPECT_EQ(ScaleByScreenHeight(5), 8);   // 7.5
    EXPECT_EQ(ScaleToScreenHeight(-3), -4); // -4.5
}

TEST_F(ScreenScalingTest, SwitchFromTheSetting)
{
    // No options.ini open: the setting reads as 0.
    Screen(3840, 2160, 5);
    MakeScreenScalingSwitch();
    EXPECT_EQ(ScreenScalingSwitch(), 0);
}

TEST_F(StyleSheetTest, SizeFormsAreRewrittenOnceAndScaled)
{
    struct Case {
        const char *in;
        int width, height, scaling;
        const char *out;
    };
    const Case cases[] = {
        {"max-adj-width: 100px;", 1920, 1080, 0, "max-width: 100px;"},
        {"max-adj-width: 100px;", 2560, 1440, 1, "max-width: 133px;"},
        {"max-adj-width: 100px;", 2560, 1440, 2, "max-width: 100px;"}, // only exactly 1 rescales sheets
        {"adj-font-size: 12px;", 2560, 1440, 1, "font-size: 16px;"},
        {"adj-width:10px; adj-width: 10 px;", 3840, 2160, 1, "adj-width:10px; adj-width: 10 px;"},
        {"max-adj-height: 40px; adj-height: 40px;", 3840, 2160, 1, "max-height: 80px; height: 80px;"},
        {"adj-right: 8px;", 3840, 2160, 1, "right: 16px;"},
        {"adj-width: 99999999999px;", 1920, 1080, 0, "width: -1px;"},
        {"min-adj-width: 5px; min-adj-height: 5px;", 3840, 2160, 1, "min-width: 10px; min-height: 10px;"},
        {"a\xe9", 1920, 1080, 0, "a\xc3\xa9"}, // Latin-1 bytes
    };
    for (const Case &c : cases) {
        Screen(c.width, c.height, c.scaling);
        EXPECT_EQ(BuildStyleSheet(QByteArray(c.in)).toUtf8().toStdString(), std::string(c.out)) << c.in;
    }
    EXPECT_EQ(BuildStyleSheet(QByteArray("x\0y", 3)), QStringLiteral("x"));
}

TEST_F(StyleSheetTest, PlaceholdersAndApplicationFolder)
{
    const QByteArray sheet = "color: rgb(not_selected_item); background: rgb(selected_item); "
                             "image: url(%appDir%/../Resources/arrow.png);";
    const QString appDir = QCoreApplication::applicationDirPath();
    EXPECT_EQ(BuildStyleSheet(sheet), QStringLiteral("color: rgb(not_selected_item); background: rgb(selected_item); "
                                                     "image: url(%1/../Resources/arrow.png);")
                                          .arg(appDir));
    TStyleColorTable *table = CreateStyleColorTable();
    table->SetColor(QStringLiteral("not_selected_item"), QStringLiteral("1, 2, 3"));
    table->SetColor(QStringLiteral("selected_item"), QStringLiteral("4, 5, 6"));
    EXPECT_TRUE(BuildStyleSheet(sheet).startsWith(QStringLiteral("color: rgb(1, 2, 3); background: rgb(4, 5, 6);")));
}

TEST_F(StyleSheetTest, ShippedTemplatesLoadCompletely)
{
    CreateStyleColorTable();
    QWidget widget;
    widget.setStyleSheet(QStringLiteral("QWidget {}"));
    EXPECT_FALSE(LoadStyleSheet(QStringLiteral("no_such_sheet.txt"), &widget));
    EXPECT_EQ(widget.styleSheet(), QStringLiteral("QWidget {}"));
    for (const char *name : {"settings_stylesheet.txt", "global_opener_stylesheet.txt", "global_stylesheet.txt"}) {
        ASSERT_TRUE(LoadStyleSheet(QString::fromLatin1(name), &widget)) << name;
        const QString sheet = widget.styleSheet();
        EXPECT_FALSE(sheet.contains(QStringLiteral("adj-"))) << name;
        EXPECT_FALSE(sheet.contains(QStringLiteral("%appDir%"))) << name;
        for (const QString &placeholder : StyleColorTable()->Entries().keys())
            EXPECT_FALSE(sheet.contains(placeholder)) << name << " " << placeholder.toStdString();
    }
}

TEST(Resources, IconsAndFontsLoad)
{
    for (const char *icon : {"32x32/TB_18_a.png", "32x32/IKD_32_01_a.png"})
        EXPECT_FALSE(QImage(ResourcesFolder() + QString::fromLatin1(icon)).isNull()) << icon;
    const QStringList fonts = QDir(ResourcesFolder() + QStringLiteral("fonts")).entryList(QDir::Files);
    EXPECT_EQ(fonts.size(), 16);
    for (const QString &font : fonts)
        EXPECT_GE(QFontDatabase::addApplicationFont(ResourcesFolder() + QStringLiteral("fonts/") + font), 0)
            << font.toStdString();
}

} // namespace

TEST(ColorScheme, KeysOfOptionsFillThePlaceholders)
{
    OpenOptionsIni();
    QSettings *options = OptionsIni();
    ASSERT_NE(options, nullptr);
    options->remove(QStringLiteral("ColorScheme"));
    TStyleColorTable table;
    table.LoadColorScheme();
    EXPECT_EQ(table.Color(QStringLiteral("toolbar_txt_color")), QStringLiteral("255, 255, 255"));
    EXPECT_EQ(table.Color(QStringLiteral("progress_back")), QStringLiteral("41, 110, 179"));
    EXPECT_EQ(table.Color(QStringLiteral("disabled_color")), QStringLiteral("26, 81, 136"));

    options->setValue(QStringLiteral("ColorScheme/TextColor"), QStringLiteral("1, 2, 3"));
    options->setValue(QStringLiteral("ColorScheme/NotSelectedItem"), QStringLiteral("4, 5, 6"));
    options->setValue(QStringLiteral("ColorScheme/InactiveTabs"), QStringLiteral("7, 8, 9"));
    options->setValue(QStringLiteral("ColorScheme/ViewerInactiveTabs"), QStringLiteral("10, 11, 12"));
    table.LoadColorScheme();
    EXPECT_EQ(table.Color(QStringLiteral("text_color")), QStringLiteral("1, 2, 3"));
    EXPECT_EQ(table.Color(QStringLiteral("toolbar_txt_color")), QStringLiteral("1, 2, 3")) << "follows TextColor";
    EXPECT_EQ(table.Color(QStringLiteral("not_selected_item")), QStringLiteral("4, 5, 6"));
    EXPECT_EQ(table.Color(QStringLiteral("viewer_inact_tabs")), QStringLiteral("10, 11, 12"));
    options->remove(QStringLiteral("ColorScheme"));
}

TEST(ColorScheme, StringToColorReadsThreeComponents)
{
    struct Case {
        const char *text;
        QColor color;
    };
    const Case cases[] = {
        {"41, 110, 179", QColor(41, 110, 179)},
        {" 41 ,110,  179 ", QColor(41, 110, 179)},
        {"41,,110,179", QColor(41, 110, 179)},
        {"41, 300, x", QColor(41, 0, 0)},
        {"7", QColor(7, 0, 0)},
    };
    for (const Case &c : cases) {
        const QColor color = StringToColor(QString::fromLatin1(c.text));
        EXPECT_EQ(color, c.color) << c.text;
        EXPECT_EQ(color.alpha(), 255);
    }
}
