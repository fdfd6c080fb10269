#include "common/Settings.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        SetSettingsFolder(m_dir.path() + QLatin1Char('/'));
        OpenOptionsIni();
    }
    void TearDown() override { CloseOptionsIni(); }

    QString IniPath() const { return m_dir.path() + QStringLiteral("/options.ini"); }
    QTemporaryDir m_dir;
};

TEST_F(SettingsTest, ReadersReturnDefaultsAndWritesAreDroppedWhileClosed)
{
    CloseOptionsIni();
    WriteIntSetting("MainSettings", "Logging", 0);
    EXPECT_EQ(ReadIntSetting("MainSettings", "Logging", 7), 7);
    EXPECT_EQ(ReadStringSetting("A", "b", "x"), QStringLiteral("x"));
    EXPECT_FALSE(HasSetting("MainSettings", "Logging"));
    EXPECT_EQ(OptionsIni(), nullptr);
}

TEST_F(SettingsTest, EmptyGroupAddressesTheBareKey)
{
    WriteIntSetting("MainSettings", "Logging", 3);
    EXPECT_EQ(ReadIntSetting("", "Logging", 9), 9);
    WriteIntSetting("", "Logging", 4);
    EXPECT_EQ(ReadIntSetting("", "Logging", 9), 4);
    EXPECT_EQ(ReadIntSetting("MainSettings", "Logging", 9), 3);
}

TEST_F(SettingsTest, IntReaderGivesZeroForTextThatDoesNotConvert)
{
    WriteStringSetting("G", "k", "abc");
    EXPECT_EQ(ReadIntSetting("G", "k", 5), 0);
    EXPECT_EQ(ReadIntSetting("G", "missing", 5), 5);
}

TEST_F(SettingsTest, DoubleReaderPassesDefaultThroughSixDigitsAndAcceptsDecimalComma)
{
    EXPECT_DOUBLE_EQ(ReadDoubleSetting("G", "missing", 0.123456789), 0.123457);
    WriteStringSetting("G", "comma", "1,5");
    EXPECT_DOUBLE_EQ(ReadDoubleSetting("G", "comma", 0.0), 1.5);
    WriteDoubleSetting("G", "plain", 2.25);
    EXPECT_DOUBLE_EQ(ReadDoubleSetting("G", "plain", 0.0), 2.25);
    WriteStringSetting("G", "junk", "x.y");
    EXPECT_DOUBLE_EQ(ReadDoubleSetting("G", "junk", 7.0), 0.0);
}

TEST_F(SettingsTest, ColoursAreThreeKeysAndReadBackOpaque)
{
    EXPECT_EQ(ReadColorSetting("Colors", "Bone", QColor(10, 20, 30, 40)), QColor(10, 20, 30, 255));
    WriteColorSetting("Colors", "Bone", QColor(1, 2, 3, 4));
    SyncOptionsIni();
    QSettings raw(IniPath(), QSettings::IniFormat);
    EXPECT_EQ(raw.value("Colors/Bone_red").toInt(), 1);
    EXPECT_EQ(raw.value("Colors/Bone_green").toInt(), 2);
    EXPECT_EQ(raw.value("Colors/Bone_blue").toInt(), 3);
    EXPECT_FALSE(raw.contains("Colors/Bone_alpha"));
    EXPECT_EQ(ReadColorSetting("Colors", "Bone", Qt::black), QColor(1, 2, 3, 255));
}

TEST_F(SettingsTest, SecondOpenKeepsTheFirstFileUntilClosed)
{
    QTemporaryDir other;
    SetSettingsFolder(other.path() + QLatin1Char('/'));
    OpenOptionsIni();
    WriteIntSetting("G", "k", 1);
    SyncOptionsIni();
    EXPECT_TRUE(QFile::exists(IniPath()));
    EXPECT_FALSE(QFile::exists(other.path() + QStringLiteral("/options.ini")));
    CloseOptionsIni();
    OpenOptionsIni();
    EXPECT_FALSE(HasSetting("G", "k"));
}

TEST_F(SettingsTest, RestoreWindowPositionNeedsAStoredLeft)
{
    QWidget window;
    window.setWindowTitle("Implant Library");
    window.move(5, 6);
    WriteIntSetting("Implant Library", "Top", 300);
    RestoreWindowPosition(&window);
    EXPECT_EQ(window.pos(), QPoint(5, 6));
    WriteIntSetting("Implant Library", "Left", 120);
    RestoreWindowPosition(&window);
    EXPECT_EQ(window.pos(), QPoint(120, 300));
}

} // namespace
