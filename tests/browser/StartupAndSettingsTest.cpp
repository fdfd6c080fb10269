// Start-up decisions, translations, the settings dialog and the study rows of the list.
#include "browser/setup/Languages.h"
#include "browser/setup/StartupMode.h"
#include "browser/TOrvanViewImpl.h"
#include "browser/crypto/SecureStore.h"
#include "browser/database/TStudyDatabase.h"
#include "browser/window/TSettingsDialog.h"
#include "browser/window/TStudiesTable.h"
#include "common/ModalDialogRunner.h"
#include "common/ScreenScaling.h"
#include "common/Settings.h"
#include "common/UserDataFolder.h"

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(StartupMode, AStudyListBesideTheProgramWithAStudyCodeMeansCD)
{
    struct Case {
        const char *firstStudyCode; // null: no list; "-": a list without studies
        TStartupMode mode;
    };
    const Case cases[] = {
        {nullptr, TStartupMode::Normal},
        {"-", TStartupMode::Neither},
        {"", TStartupMode::NormalBesideEmptyCode},
        {"CD01", TStartupMode::CD},
    };
    for (const Case &c : cases) {
        QTemporaryDir program;
        const QString folder = program.path() + "/";
        if (c.firstStudyCode) {
            TStudyDatabase disc;
            disc.Open(folder);
            if (QString(c.firstStudyCode) != "-") {
                TRowValues values;
                AddFieldValue("study_instance_UID", "S1", values);
                AddFieldValue("study_code", c.firstStudyCode, values);
                disc.AddStudyRow(values);
            }
            disc.Save(folder);
        }
        TStudyDatabase database;
        EXPECT_EQ(DecideStartupMode(folder, database), c.mode) << (c.firstStudyCode ? c.firstStudyCode : "no list");
    }
}

TEST(Languages, ACodeSelectsItsEntryAndTheIdFollowsTheSupportedNames)
{
    const QString file = GetUserDataFolder() + "languages.ini";
    QFile::remove(file);
    {
        QSettings languages(file, QSettings::IniFormat);
        languages.setValue("Languages/FilesOpener",
                           QStringList({"orvanopen_en.qm", "orvanopen_it.qm", "orvanopen_de.qm"}));
        languages.setValue("Languages/Supported", QStringList({"English", "Italian", "German"}));
        languages.setValue("Languages/CurrentIndex", 2);
    }
    const auto index = [&] { return QSettings(file, QSettings::IniFormat).value("Languages/CurrentIndex").toInt(); };
    const QString folder = GetUserDataFolder();

    EXPECT_EQ(CurrentLanguageId(folder), "") << "German has no cloud id";
    LoadLanguages("IT");
    EXPECT_EQ(index(), 1);
    EXPECT_EQ(CurrentLanguageId(folder), "it");
    LoadLanguages("xx");
    EXPECT_EQ(index(), 1) << "an unknown code keeps the current entry";
    LoadLanguages("en");
    EXPECT_EQ(CurrentLanguageId(folder), "en");
    QSettings(file, QSettings::IniFormat).setValue("Languages/CurrentIndex", 7);
    EXPECT_EQ(CurrentLanguageId(folder), "");
    QFile::remove(file);
}

TEST(CompanyInfo, CardParagraphsAndLines)
{
    EXPECT_EQ(CompanyCardText("A", "B", "C", "D", "E", "F"),
              "<html><head/><body><p>A</p><p>B</p><p>C<br>D</p><p>E<br>F<br></p></body></html>");
    EXPECT_EQ(CompanyCardText("", "", "W", "", "", ""), "<html><head/><body><p>W<br></p></body></html>");
}

class BrowserSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString userData = GetUserDataFolder();
        QFile::remove(userData + "database.set");
        QSettings options(userData + "options.ini", QSettings::IniFormat);
        options.remove("CompanyInfo");
        options.remove("Custom");
        options.setValue("MainSettings/AskedForResolutionAdjust", 1);
    }
    void TearDown() override
    {
        m_window.reset();
        QSettings(GetUserDataFolder() + "options.ini", QSettings::IniFormat).remove("CompanyInfo");
    }
    TOrvanViewImpl &Window()
    {
        if (!m_window) {
            // A remembered cloud user (no server configured): no offline warning at start.
            WriteSecureValue("UserName", "tester@example.com");
            WriteSecureValue("Password", "secret");
            m_window = std::make_unique<TOrvanViewImpl>();
        }
        return *m_window;
    }
    std::unique_ptr<TOrvanViewImpl> m_window;
};

TEST_F(BrowserSettings, CompanyPageFollowsTheCompanyInfoGroup)
{
    {
        QSettings options(GetUserDataFolder() + "options.ini", QSettings::IniFormat);
        options.setValue("CompanyInfo/Name", "Dental Supply");
        options.setValue("CompanyInfo/FDABlock", 0);
    }
    TSettingsDialog &ui = *Window().settingsDialog;
    EXPECT_FALSE(ui.companyInfoFrm->isHidden());
    EXPECT_TRUE(ui.companyInfo->text().contains("Dental Supply"));
    EXPECT_TRUE(ui.fdaFrame->isHidden());
    EXPECT_TRUE(ui.rxLabel->isHidden());
    EXPECT_FALSE(ui.ceFrame->isHidden()) << "a missing CEBlock shows the block";
    EXPECT_TRUE(ui.productCaption->isHidden() && ui.productLabel->isHidden()) << "no product name";
    EXPECT_TRUE(ui.morvelUdi2->text().startsWith("8012"));

    // The dialog opens on the General page at the size for a company card.
    QSize shownSize;
    QString shownPage;
    {
        ScopedModalResponder responder([&](QDialog &dialog) {
            shownSize = dialog.size();
            shownPage = dialog.findChild<QTabWidget *>("tabWidget")->currentWidget()->objectName();
            dialog.reject();
        });
        Window().showSettings();
    }
    EXPECT_EQ(shownSize, QSize(630, 775));
    EXPECT_EQ(shownPage, "generalTab");
    EXPECT_TRUE(ui.cancelXButton->text().isEmpty());
}

TEST_F(BrowserSettings, DatabaseControlsWriteTheirKeysAtOnce)
{
    TOrvanViewImpl &window = Window();
    TSettingsDialog &ui = *window.settingsDialog;
    EXPECT_FALSE(ui.changeDBPath->isEnabled()) << "the database folder is fixed unless the option allows it";
    EXPECT_EQ(ui.dbPeriod->value(), 7);
    EXPECT_EQ(ui.lastBackupDate->text(), "never");
    ui.dbPeriod->stepUp();
    EXPECT_EQ(window.databaseSettings()->value("DataBase/DBBackupInterval").toInt(), 8);
    ui.dbPeriod->stepUp();
    EXPECT_EQ(window.databaseSettings()->value("DataBase/DBBackupInterval").toInt(), 9);
    ui.dbPeriodicCB->click();
    EXPECT_EQ(window.databaseSettings()->value("DataBase/PeriodicBackup").toInt(), 1);

    // Each change of the resolution switch writes it and asks for the restart; No keeps running.
    QStringList titles;
    ScopedModalResponder responder([&](QDialog &dialog) {
        titles << dialog.findChild<QLabel *>("titleLbl")->text();
        ClickDialogButton(dialog, "cancelButton");
    });
    ui.adjustToResolution->setChecked(true);
    EXPECT_EQ(ReadIntSetting("MainSettings", "AdjustForResolution", -1), 1);
    ui.adjustToResolution->setChecked(false);
    EXPECT_EQ(ReadIntSetting("MainSettings", "AdjustForResolution", -1), 0);
    EXPECT_EQ(titles, QStringList({"Changed appearance!", "Changed appearance!"}));
}

TEST_F(BrowserSettings, TheResolutionQuestionComesOnceAndOnlyOnOtherScreens)
{
    const auto asked = [] { return ReadIntSetting("MainSettings", "AskedForResolutionAdjust", -1); };
    QSettings(GetUserDataFolder() + "options.ini", QSettings::IniFormat)
        .setValue("MainSettings/AskedForResolutionAdjust", 0);
    OverridePrimaryScreenSize(QSize(1920, 1080));
    Window(); // an unanswered question would fail the test
    EXPECT_EQ(asked(), 0);
    m_window.reset();

    OverridePrimaryScreenSize(QSize(1280, 1024));
    QStringList titles;
    {
        ScopedModalResponder no([&](QDialog &dialog) {
            titles << dialog.findChild<QLabel *>("titleLbl")->text();
            ClickDialogButton(dialog, "cancelButton");
        });
        Window();
    }
    EXPECT_EQ(titles, QStringList({"Warning"}));
    EXPECT_EQ(asked(), 1);
    EXPECT_EQ(ReadIntSetting("MainSettings", "AdjustForResolution", -1), 0);
    m_window.reset();
    Window(); // not asked again
    OverridePrimaryScreenSize(QSize());
}

} // namespace
