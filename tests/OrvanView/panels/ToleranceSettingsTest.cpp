// The shared tolerance settings: "options.ini" at every change, announcements with their
// sender, nothing for the same value, NaN always a change, decimal commas.
#include "OrvanView/chrome/xIniSettings.h"
#include "common/Settings.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

class ToleranceSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFile file(dir.path() + QStringLiteral("/options.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Guides]\nTolerance=0,2\n");
        file.close();
        SetSettingsFolder(dir.path() + QLatin1Char('/'));
        OpenOptionsIni();
        xIniSettings::Instance().Reload();
    }
    void TearDown() override
    {
        xIniSettings::Instance().RemoveCallbacks(&panel);
        xIniSettings::Instance().RemoveCallbacks(&other);
        CloseOptionsIni();
    }
    QString Stored(const char *group)
    {
        SyncOptionsIni();
        return QSettings(dir.path() + QStringLiteral("/options.ini"), QSettings::IniFormat)
            .value(QLatin1String(group) + QStringLiteral("/Tolerance"))
            .toString();
    }

    QTemporaryDir dir;
    int panel = 0, other = 0;
};

} // namespace

TEST_F(ToleranceSettings, ChangesReachTheFileAndEveryObserverOnce)
{
    xIniSettings &settings = xIniSettings::Instance();
    double value = 0;
    ASSERT_TRUE(settings.GetValue(xIniSettings::GuidesTolerance, value));
    EXPECT_DOUBLE_EQ(value, 0.2); // written with a decimal comma
    ASSERT_TRUE(settings.GetValue(xIniSettings::ModelToolsTolerance, value));
    EXPECT_DOUBLE_EQ(value, 0.12);
    EXPECT_FALSE(settings.GetValue(xIniSettings::TSetting(7), value));
    EXPECT_FALSE(settings.SetValue(xIniSettings::TSetting(7), 1.0));

    std::vector<std::pair<int, const void *>> heard;
    auto listen = [&heard](const xIniSettings::TSetting &id, const std::any &sender) {
        heard.emplace_back(int(id), sender.has_value() ? std::any_cast<const void *>(sender) : nullptr);
    };
    settings.AddSettingCallback(&panel, listen);
    settings.AddSettingCallback(&panel, listen); // two callbacks of one owner: both run
    settings.AddSettingCallback(&other, listen);
    // A callback of another type is not called.
    settings.AddCallback(&other, std::function<void(int)>([&heard](int) { heard.emplace_back(-1, nullptr); }));

    ASSERT_TRUE(settings.SetValue(xIniSettings::ModelToolsTolerance, 0.3, std::any(static_cast<const void *>(&panel))));
    ASSERT_EQ(heard.size(), 3u);
    for (const auto &entry : heard)
        EXPECT_EQ(entry, std::make_pair(1, static_cast<const void *>(&panel)));
    EXPECT_EQ(Stored("ModelTools").toDouble(), 0.3);

    heard.clear();
    QFile::remove(dir.path() + QStringLiteral("/options.ini"));
    EXPECT_TRUE(settings.SetValue(xIniSettings::ModelToolsTolerance, 0.3));
    EXPECT_TRUE(heard.empty()); // the same value: nothing written, nobody told
    EXPECT_TRUE(Stored("ModelTools").isEmpty());

    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(settings.SetValue(xIniSettings::GuidesTolerance, nan));
    EXPECT_TRUE(settings.SetValue(xIniSettings::GuidesTolerance, nan));
    EXPECT_EQ(heard.size(), 6u);
    ASSERT_TRUE(settings.GetValue(xIniSettings::GuidesTolerance, value));
    EXPECT_TRUE(std::isnan(value));
}

TEST_F(ToleranceSettings, ACallbackMayRemoveItselfWhileAnnounced)
{
    xIniSettings &settings = xIniSettings::Instance();
    int calls = 0;
    settings.AddSettingCallback(&panel, [&](const xIniSettings::TSetting &, const std::any &) {
        ++calls;
        settings.RemoveCallbacks(&panel);
        settings.RemoveCallbacks(&other);
    });
    settings.AddSettingCallback(&other, [&](const xIniSettings::TSetting &, const std::any &) { ++calls; });
    settings.SetValue(xIniSettings::GuidesTolerance, 0.5);
    EXPECT_EQ(calls, 2); // the announcement walks the owners it started with
    settings.SetValue(xIniSettings::GuidesTolerance, 0.6);
    EXPECT_EQ(calls, 2);
}
