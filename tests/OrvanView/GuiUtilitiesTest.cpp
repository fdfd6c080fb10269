#include "OrvanView/CColorXyz.h"
#include "OrvanView/GuiUtilities.h"
#include "OrvanView/TSleeveInfo.h"
#include "common/CXml.h"
#include "common/Settings.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

class GuiUtilitiesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        CloseOptionsIni();
        SetSettingsFolder(m_dir.path() + QLatin1Char('/'));
        OpenOptionsIni();
    }
    void TearDown() override
    {
        DeleteGuiFonts();
        CloseOptionsIni();
    }
    void Touch(const QString &relative)
    {
        const QString path = m_dir.path() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QString Path(const QString &relative) const { return m_dir.path() + QLatin1Char('/') + relative; }

    QTemporaryDir m_dir;
};

TEST_F(GuiUtilitiesTest, ToothNumbersMapFdiToUniversal)
{
    const struct {
        const char *label;
        const char *expected;
    } cases[] = {{"11", "8"}, {"18", "1"},  {"21", "9"}, {"38", "17"}, {"41", "25"}, {"48", "32"},
                 {"12", "7"}, {"47", "31"}, {"19", ""},  {"51", ""},   {"x", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(MapToothNumber(QLatin1String(c.label), 0), QLatin1String(c.expected)) << c.label;
    WriteIntSetting("MainSettings", "UseUSToothMap", 1);
    EXPECT_EQ(MapToothNumber("19", 0), QStringLiteral("19"));
    EXPECT_EQ(MapToothNumber("11", 0), QStringLiteral("11"));
}

TEST_F(GuiUtilitiesTest, MillimetresArePaddedToThreeCharacters)
{
    EXPECT_EQ(FormatMillimetres(2.5, 1), QStringLiteral("2.5 mm"));
    EXPECT_EQ(FormatMillimetres(2, 0), QStringLiteral("  2 mm"));
    EXPECT_EQ(FileNameOf("/a/b/c.stl"), QStringLiteral("c.stl"));
}

TEST_F(GuiUtilitiesTest, DefaultTemplateIsFoundByNameThenInSubFolders)
{
    Touch("3D_Templates/Bone/a.3dv");
    Touch("3D_Templates/Bone/myDEFAULT.3dv");
    EXPECT_EQ(FindDefault3DTemplate("Bone"), Path("3D_Templates/Bone/myDEFAULT.3dv"));

    Touch("3D_Templates/Soft/x/b.3dv");
    Touch("3D_Templates/Soft/x/default.3dv");
    EXPECT_EQ(FindDefault3DTemplate("Soft"), Path("3D_Templates/Soft/x") + QStringLiteral("/Default.3dv"));

    Touch("3D_Templates/Teeth/y/only.3dv");
    EXPECT_EQ(FindDefault3DTemplate("Teeth"), Path("3D_Templates/Teeth/y/only.3dv"));
    EXPECT_EQ(FindDefault3DTemplate("Missing"), QString());
}

TEST_F(GuiUtilitiesTest, FontsAreCreatedOnceAndBoldAndItalicFollowTheSettings)
{
    InitGuiFonts();
    ASSERT_NE(GuiFontSmall(), nullptr);
    EXPECT_EQ(GuiFontSmall()->pointSize(), 12);
    EXPECT_EQ(GuiFontMeasurement()->pointSize(), 15);
    EXPECT_FALSE(GuiFontMedium()->bold());

    WriteIntSetting("Font", "size_small", 20);
    WriteIntSetting("Font", "medium_bold", 1);
    WriteIntSetting("Font", "measurement_italic", 1);
    InitGuiFonts();
    EXPECT_EQ(GuiFontSmall()->pointSize(), 12); // an existing font keeps its size
    EXPECT_EQ(GuiFontLarge()->weight(), 75);
    EXPECT_TRUE(GuiFontMeasurement()->italic());
    EXPECT_FALSE(GuiFontSmall()->italic());

    for (const auto &[weight, stored] : {std::pair{63, 1}, std::pair{57, 0}}) {
        GuiFontMedium()->setWeight(weight);
        SaveGuiFonts();
        EXPECT_EQ(ReadIntSetting("Font", "medium_bold", -1), stored) << weight;
    }
    EXPECT_EQ(ReadIntSetting("Font", "size_small", -1), 12);

    DeleteGuiFonts();
    EXPECT_EQ(GuiFontSmall(), nullptr);
}

TEST_F(GuiUtilitiesTest, MenuActionsAndOverrideCursor)
{
    QMenu menu;
    QActionGroup group(&menu);
    QAction *first = AddGroupMenuAction(&menu, QIcon(), "a", 7, &group);
    QAction *second = AddGroupMenuAction(&menu, QIcon(), "b", 7, &group);
    EXPECT_EQ(menu.actions().size(), 4); // each action followed by a separator
    CheckActionByData(&group, 7);
    EXPECT_TRUE(first->isChecked());
    EXPECT_FALSE(second->isChecked());

    SetOverrideCursor(Qt::WaitCursor);
    SetOverrideCursor(Qt::BusyCursor);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(CColorXyz, LuminanceWeightsTheThreeComponents)
{
    EXPECT_EQ(CColorXyz(1, 1, 1).y(), 1.0f);
    EXPECT_EQ(CColorXyz(0, 1, 0).y(), 0.715160f);
    EXPECT_EQ(CColorXyza(0.2f, 0.4f, 0.6f, 0).y(), CColorXyza(0.2f, 0.4f, 0.6f, 9).y());
}

TEST(SleeveInfo, ComparesTheListedFieldsOnly)
{
    TSleeveInfo a;
    a.name = "S";
    a.model = "A1";
    a.outerDiameter = 5.0f;
    TSleeveInfo b = a;
    b.sellingCode = "X";
    b.previousSleeveHeight = 3;
    b.stlGuid = "g";
    b.stlNegativeGuid = "n";
    EXPECT_TRUE(IsSameSleeveInfo(a, b));

    b = a;
    b.outerDiameter = 5.000005f;
    EXPECT_TRUE(IsSameSleeveInfo(a, b));
    b.outerDiameter = 5.00001f;
    EXPECT_FALSE(IsSameSleeveInfo(a, b));

    b = a;
    b.model = "a1";
    EXPECT_FALSE(IsSameSleeveInfo(a, b));

    a.rotationCut = std::numeric_limits<float>::quiet_NaN();
    b = a;
    EXPECT_FALSE(IsSameSleeveInfo(a, b));
}

} // namespace

namespace {

TEST(TransferFunctionPoints, MissingValuesKeepThePreviousPoints)
{
    CXml document;
    document.SetInt("DATA::POINT_COUNT", 3);
    for (int i = 0; i < 3; ++i) {
        const QByteArray key = "DATA::POINT_" + QByteArray::number(i) + "::";
        document.SetInt((key + "intensity").constData(), 100 * i);
        document.SetDouble((key + "alpha").constData(), 0.5);
        if (i != 1)
            document.SetDouble((key + "red").constData(), 0.1 * (i + 1));
    }
    QVector<TTransferFunctionPoint> points(7);
    LoadTransferFunctionPoints(document, points);
    ASSERT_EQ(points.size(), 3);
    EXPECT_EQ(points[2].intensity, 200);
    EXPECT_DOUBLE_EQ(points[1].red, points[0].red);
    EXPECT_DOUBLE_EQ(points[2].red, 0.3);
    EXPECT_DOUBLE_EQ(points[0].green, 0.0);

    // A template claiming more points than it holds gives the points it holds.
    document.SetInt("DATA::POINT_COUNT", 2000000000);
    LoadTransferFunctionPoints(document, points);
    EXPECT_EQ(points.size(), 3);

    CXml empty;
    LoadTransferFunctionPoints(empty, points);
    EXPECT_TRUE(points.isEmpty());
}

} // namespace
