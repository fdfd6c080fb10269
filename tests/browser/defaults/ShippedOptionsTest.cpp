// Checks the installation's default "options.ini" (resources/userdata/) as the program
// reads it: through QSettings in INI format and the typed settings accessors.
#include "common/Settings.h"

#include <QFile>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <variant>

namespace {

const QString kShippedOptions = QStringLiteral(PRAXOLITE_SOURCE_DIR "/resources/userdata/options.ini");

// The accessors work on one process-wide object: open it on a copy of the shipped file,
// so that nothing the test does can touch the source tree.
class ShippedOptions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::exists(kShippedOptions)) << kShippedOptions.toStdString();
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QFile::copy(kShippedOptions, m_dir.path() + "/options.ini"));
        CloseOptionsIni();
        SetSettingsFolder(m_dir.path() + "/");
        OpenOptionsIni();
        ASSERT_NE(OptionsIni(), nullptr);
    }
    void TearDown() override { CloseOptionsIni(); }

    QTemporaryDir m_dir;
};

struct ShippedDefault {
    const char *group;
    const char *key;
    std::variant<int, double, const char *, QColor> value;
};

// Representative keys across the groups, each with the default its reader specifies.
const ShippedDefault kShippedDefaults[] = {
    {"MainSettings", "Logging", 1},
    {"MainSettings", "AdjustForResolution", 0},
    {"MainSettings", "ShowHint", 1},
    {"Custom", "BETA_VERSION", 1},
    {"Custom", "CP_OUTPUT_FOLDER", ""},
    {"Volume", "MaxSlices", 800},
    {"Volume", "HighRenderQuality", 0.1},
    {"CUDA", "RefreshRate", 2000},
    {"BoneDensity", "HURed", -500},
    {"Guides", "Tolerance", 0.12},
    {"Implant", "Security_Zone_Size", 1.5},
    {"Implant", "Collision_Color", QColor(253, 0, 0)},
    {"Implant", "Nerve_Color", QColor(255, 85, 255)},
    {"ColorScheme", "BackgroundEnd", "8, 18, 28"},
    {"ColorScheme", "SelectedItem", "41, 110, 179"},
    {"Font", "name_large", "helvetica"},
    {"DesktopViews", "WIZARD_STL_LIBRARY", 23},
    {"ImplantReport", "TypeOfGuide", 1},
    {"CompanyInfo", "FDABlock", 1},
    {"", "DefaultTemplateName", "Bones"},
    {"", "DefaultWW", 4000},
    {"", "CPR_inner_opacity", 1.0},
};

TEST_F(ShippedOptions, HoldsTheSpecifiedDefaults)
{
    for (const ShippedDefault &d : kShippedDefaults) {
        const QString group = d.group;
        const QString key = d.key;
        SCOPED_TRACE((group + "/" + key).toStdString());
        // Sentinel defaults: a key missing from the file must not pass as its own default.
        if (const int *i = std::get_if<int>(&d.value)) {
            EXPECT_TRUE(HasSetting(group, key));
            EXPECT_EQ(ReadIntSetting(group, key, INT_MIN), *i);
        } else if (const double *x = std::get_if<double>(&d.value)) {
            EXPECT_TRUE(HasSetting(group, key));
            EXPECT_DOUBLE_EQ(ReadDoubleSetting(group, key, -12345.0), *x);
        } else if (const char *const *text = std::get_if<const char *>(&d.value)) {
            EXPECT_TRUE(HasSetting(group, key));
            EXPECT_EQ(ReadStringSetting(group, key, "missing").toStdString(), std::string(*text));
        } else {
            for (const char *suffix : {"_red", "_green", "_blue"})
                EXPECT_TRUE(HasSetting(group, key + suffix)) << suffix;
            EXPECT_EQ(ReadColorSetting(group, key, QColor(1, 2, 3)), std::get<QColor>(d.value));
        }
    }
}

TEST_F(ShippedOptions, EveryValueReadsBackAsOneText)
{
    // An unquoted comma makes QSettings return a string list, which reads as an empty text.
    QSettings &ini = *OptionsIni();
    ASSERT_EQ(ini.status(), QSettings::NoError);
    const QStringList keys = ini.allKeys();
    EXPECT_GT(keys.size(), 200);
    for (const QString &key : keys) {
        const QVariant value = ini.value(key);
        EXPECT_EQ(value.userType(), QMetaType::QString) << key.toStdString();
    }
}

TEST_F(ShippedOptions, LeavesTheVendorIdentifierToTheInstallation)
{
    // The vendor identifier names the user data folder; the default install keeps "unknown".
    EXPECT_FALSE(HasSetting("MainSettings", "VendorID"));
}

TEST(ShippedOptionsFile, HasNoDuplicateSectionsOrKeys)
{
    QFile file(kShippedOptions);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&file);
    QSet<QString> sections;
    QSet<QString> keys;
    QString section = "General";
    int lineNumber = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        ++lineNumber;
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        if (line.startsWith('[')) {
            ASSERT_TRUE(line.endsWith(']')) << "line " << lineNumber;
            section = line.mid(1, line.size() - 2);
            EXPECT_FALSE(sections.contains(section.toLower())) << "section " << section.toStdString();
            sections.insert(section.toLower());
            continue;
        }
        const int equals = line.indexOf('=');
        ASSERT_GT(equals, 0) << "line " << lineNumber << " is not key=value";
        const QString full = section.toLower() + "/" + line.left(equals).trimmed().toLower();
        EXPECT_FALSE(keys.contains(full)) << "duplicate key " << full.toStdString();
        keys.insert(full);
    }
    EXPECT_FALSE(keys.isEmpty());
}

} // namespace
