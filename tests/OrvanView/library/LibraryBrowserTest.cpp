// The library browser driven as a user drives it: maker, model and size clicks on a
// two-maker test library and on the generated sample library, the abutment cascade with
// references across makers, stored choices selected by name, and the dialog's controls.
#include "LibraryBrowserSupport.h"

#include "OrvanCAD/components/TestLibrary.h"
#include "browser/kit/TSwitcher.h"
#include "common/ConfirmDialog.h"
#include "common/Settings.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace library_test;

namespace {

class LibraryBrowser : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(test_library::WriteTwoMakerLibrary(data.library())); }
    DataFolderScope data;
};

} // namespace

TEST_F(LibraryBrowser, MakerClickSelectsTheFirstModelAndSizeAndReportsOnce)
{
    RecordingBrowser browser;
    const STLLibraryForm &f = browser.form();
    EXPECT_EQ(Rows(f.listwidget_manufacturer), QStringList{"Acme"}) << "Bravo makes abutments only";
    ASSERT_TRUE(ClickRow(f.listwidget_manufacturer, "Acme"));
    EXPECT_EQ(browser.steps, (std::vector<int>{2, 1, 0}));
    ASSERT_EQ(browser.reports.size(), 1u);
    const Report &report = browser.reports[0];
    EXPECT_EQ(report.implant, "Straight 3.3 x 12");
    EXPECT_EQ(report.sleeve, "O1") << "no sleeve text: the first sleeve of the first sleeve maker";
    EXPECT_EQ(report.model, "Model A") << "no model text: the library's first model";
    EXPECT_EQ(report.abutment + report.analogue + report.scan + report.secondary + report.secondaryScan, "");
    EXPECT_EQ(Rows(f.listwidget_implant_model), (QStringList{"alpha straight", "Tapered"}));
    EXPECT_EQ(f.label_implant_selection->text(), QStringLiteral("// Acme > alpha straight > Straight 3.3 x 12"));
    EXPECT_EQ(f.label_abutment_selection->text(), QStringLiteral("//"));
    EXPECT_EQ(f.listwidget_abutment_manufacturer->count(), 0) << "an implant without references offers no abutment";
}

TEST_F(LibraryBrowser, ImplantSizeOffersReferencedPartsAcrossMakers)
{
    RecordingBrowser browser;
    const STLLibraryForm &f = browser.form();
    ASSERT_TRUE(ClickRow(f.listwidget_manufacturer, "Acme"));
    ASSERT_TRUE(ClickRow(f.listwidget_implant_model, "Tapered"));
    EXPECT_EQ(Rows(f.listwidget_implant_sizes),
              (QStringList{"Tapered 4.1 x 8", "Tapered 4.1 x 10", "Tapered 4.8 x 8"}));
    EXPECT_EQ(Current(f.listwidget_implant_sizes), QStringLiteral("Tapered 4.1 x 8"));
    browser.steps.clear();
    ASSERT_TRUE(ClickRow(f.listwidget_implant_sizes, "Tapered 4.1 x 10"));
    EXPECT_EQ(browser.steps, std::vector<int>{2});
    EXPECT_EQ(Rows(f.listwidget_abutment_manufacturer), (QStringList{"Acme", "Bravo"}));
    EXPECT_EQ(browser.reports.back().sleeve, "S2") << "the implant's sleeve text SleeveCo__S2";
    EXPECT_EQ(browser.reports.back().model, "Model B");

    ASSERT_TRUE(ClickRow(f.listwidget_abutment_manufacturer, "Bravo"));
    EXPECT_EQ(Rows(f.listwidget_abutment_model), QStringList{"Angled"});
    EXPECT_EQ(Rows(f.listwidget_scan_abutment), QStringList{"Scan 1"}) << "named by the implant's SCREF";
    ASSERT_TRUE(ClickRow(f.listwidget_abutment_manufacturer, "Acme"));
    EXPECT_EQ(Rows(f.listwidget_abutment_model), QStringList{"Straight abutments"});
    EXPECT_EQ(Rows(f.listwidget_analog), QStringList{"Analogue 1"});
    EXPECT_TRUE(Rows(f.listwidget_scan_abutment).isEmpty());
    ASSERT_TRUE(ClickRow(f.listwidget_abutment_model, "Straight abutments"));
    EXPECT_EQ(Rows(f.listwidget_abutment_size), QStringList{"A1 narrow"}) << "A2 is not referenced";
    browser.steps.clear();
    ASSERT_TRUE(ClickRow(f.listwidget_abutment_size, "A1 narrow"));
    EXPECT_EQ(browser.steps, std::vector<int>{5});
    EXPECT_EQ(Rows(f.listwidget_secondary_abutment), (QStringList{"Secondary 1", "Secondary 1"}));
    EXPECT_EQ(Rows(f.listwidget_secondary_scan_abutment), QStringList{"Secondary scan 1"});
    EXPECT_EQ(browser.reports.back().abutment, "A1 narrow");
    EXPECT_EQ(browser.reports.back().implant, "Tapered 4.1 x 10");
    EXPECT_EQ(f.label_abutment_selection->text(), QStringLiteral("//Acme > Straight abutments > A1 narrow"));

    // A second click on the chosen size clears it and the secondary lists.
    ASSERT_TRUE(ClickRow(f.listwidget_abutment_size, "A1 narrow"));
    EXPECT_EQ(Current(f.listwidget_abutment_size), QString());
    EXPECT_EQ(f.listwidget_secondary_abutment->count(), 0);
    EXPECT_EQ(f.listwidget_secondary_scan_abutment->count(), 0);
    EXPECT_EQ(browser.reports.back().abutment, "");
}

TEST_F(LibraryBrowser, StoredChoicesReselectByName)
{
    RecordingBrowser browser;
    const STLLibraryForm &f = browser.form();
    EXPECT_TRUE(browser.SelectImplant("Acme", "Tapered", "Tapered 4.1 x 10"));
    EXPECT_EQ(Current(f.listwidget_implant_sizes), QStringLiteral("Tapered 4.1 x 10"));
    EXPECT_EQ(Rows(f.listwidget_abutment_manufacturer), (QStringList{"Acme", "Bravo"}));
    EXPECT_TRUE(browser.steps.empty()) << "restoring a choice reports no steps";
    EXPECT_TRUE(browser.SelectAbutment("Bravo", "Angled", "B1 15 deg"));
    EXPECT_EQ(Current(f.listwidget_abutment_size), QStringLiteral("B1 15 deg"));
    EXPECT_FALSE(browser.SelectImplant("Acme", "No such model", "Tapered 4.1 x 10"));

    struct Case {
        const char *text;
        bool selected;
    };
    for (const Case &c : {Case{"SleeveCo__S1", true}, Case{"SleeveCo", false}, Case{"SleeveCo__S1__x", false},
                          Case{"SleeveCo__", false}, Case{"Nobody__S1", false}})
        EXPECT_EQ(browser.SelectSleeve(c.text), c.selected) << c.text;
    EXPECT_EQ(Current(f.listwidget_sleeve_manufacturer), QStringLiteral("SleeveCo"));
}

TEST_F(LibraryBrowser, ReloadKeepsTheCurrentMakerByItsText)
{
    RecordingBrowser browser;
    const STLLibraryForm &f = browser.form();
    ASSERT_TRUE(ClickRow(f.listwidget_manufacturer, "Acme"));
    QDir().mkpath(data.library() + "/Zed");
    CXml zed;
    zed.SetString("NAME", "zed");
    ASSERT_EQ(zed.SaveToFile(data.library() + "/Zed/implant_manufacturers.cxml"), 1);
    browser.ReloadKeepingSelection();
    EXPECT_EQ(Rows(f.listwidget_manufacturer), (QStringList{"Acme", "zed"}));
    EXPECT_EQ(Current(f.listwidget_manufacturer), QStringLiteral("Acme"));
    EXPECT_EQ(Current(f.listwidget_implant_model), QStringLiteral("alpha straight")) << "lists below are kept";
}

TEST_F(LibraryBrowser, DialogButtonsAndSecondarySwitch)
{
    TSTLLibraryViewer viewer(nullptr);
    const STLLibraryForm &f = viewer.form();
    EXPECT_EQ(f.btnApply->text(), QStringLiteral("Close"));
    EXPECT_TRUE(f.btnCancel->isHidden());
    EXPECT_TRUE(f.frame_preview->isHidden());
    QSignalSpy ok(&viewer, &TSTLLibraryViewer::okClicked);
    QSignalSpy cancel(&viewer, &TSTLLibraryViewer::cancelClicked);
    QTest::mouseClick(f.btnApply, Qt::LeftButton);
    QTest::mouseClick(f.cancelXButton, Qt::LeftButton);
    EXPECT_EQ(ok.count(), 1);
    EXPECT_EQ(cancel.count(), 1);
    EXPECT_EQ(f.btnApply->minimumSize(), QSize(120, 26));
    EXPECT_EQ(f.btnApply->iconSize(), QSize(24, 24));

    auto secondaryShown = [&f] {
        return !f.frame_scan_abutments->isHidden() && !f.frame_secondary_scan_abutments->isHidden() &&
               !f.frame_analog->isHidden() && !f.frame_analog_models->isHidden() &&
               !f.frame_secondary_abutment->isHidden();
    };
    EXPECT_FALSE(secondaryShown());
    EXPECT_FALSE(f.frame_sleeve->isHidden());
    TSwitcher *toggle = viewer.secondarySwitch();
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(secondaryShown());
    EXPECT_TRUE(f.frame_sleeve->isHidden());
    EXPECT_TRUE(f.frame_spacer->isHidden());
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(secondaryShown());
    EXPECT_TRUE(f.frame_spacer->isHidden());
    EXPECT_EQ(ItemKindName(39), QString());
    EXPECT_EQ(ItemKindName(49), QStringLiteral("ANALOG_EXTRUSION"));
}

TEST(SampleLibrary, BrowsingTheGeneratedCatalogue)
{
    const QString previous = DataFolder();
    SetDataFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/userdata/"));
    {
        RecordingBrowser browser;
        const STLLibraryForm &f = browser.form();
        ASSERT_EQ(Rows(f.listwidget_manufacturer), (QStringList{"Sample Implants A", "Sample Implants B"}))
            << "the pin library is no implant maker";
        ASSERT_TRUE(ClickRow(f.listwidget_manufacturer, "Sample Implants A"));
        EXPECT_EQ(browser.steps, (std::vector<int>{2, 1, 0}));
        ASSERT_EQ(browser.reports.size(), 1u);
        EXPECT_EQ(browser.reports[0].implant, "Sample Tapered 3.3 x 8");
        EXPECT_EQ(Current(f.listwidget_implant_model), QStringLiteral("Sample Tapered"));
        EXPECT_EQ(f.listwidget_implant_sizes->count(), 12);
        EXPECT_EQ(f.listwidget_implant_sizes->item(1)->text(), QStringLiteral("Sample Tapered 3.3 x 10"));
        EXPECT_EQ(Rows(f.listwidget_abutment_manufacturer), QStringList{"Sample Implants A"});

        EXPECT_TRUE(browser.SelectImplant("Sample Implants B", "Sample Straight", "Sample Straight 4.3 x 10"));
        EXPECT_TRUE(browser.SelectAbutment("Sample Implants B", "Sample Straight Abutment", "Straight GH 3"));
        EXPECT_EQ(Rows(f.listwidget_secondary_abutment), QStringList{"Sample Coping"});
        const STLLibraryV2::Catalogue &catalogue = browser.catalogue();
        ASSERT_EQ(catalogue.implantManufacturers.size(), 3u);
        EXPECT_EQ(catalogue.implantManufacturers[0].name, "Pins") << "folders in name order";
    }
    SetDataFolder(previous);
}

TEST_F(LibraryBrowser, ShowingAllAbutmentMakersOffersThemWhole)
{
    const QString previous = SettingsFolder();
    SetSettingsFolder(data.dir.path() + QLatin1Char('/'));
    OpenOptionsIni();
    WriteIntSetting(QString(), QStringLiteral("ShowAllAbutmentManufacturers"), 1);
    {
        RecordingBrowser browser;
        const STLLibraryForm &f = browser.form();
        ASSERT_TRUE(browser.SelectImplant("Acme", "Tapered", "Tapered 4.1 x 8"));
        EXPECT_EQ(Rows(f.listwidget_abutment_manufacturer), (QStringList{"Acme", "Bravo"}))
            << "every maker, also for an implant that names none";
        ASSERT_TRUE(browser.SelectAbutment("Acme", "Straight abutments", "A2 wide"));
        EXPECT_EQ(Rows(f.listwidget_abutment_size), (QStringList{"A1 narrow", "A2 wide"}));
        EXPECT_EQ(Rows(f.listwidget_scan_abutment), QStringList{"Scan 0"});
    }
    CloseOptionsIni();
    SetSettingsFolder(previous);
}
