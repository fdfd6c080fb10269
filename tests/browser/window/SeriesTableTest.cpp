// The series table and its rows: rows per series, counts and announcements, opening
// through the loader hooks or as a sub-series request, fusion picks, previews and the
// upload display.
#include "browser/window/TSeriesTable.h"
#include "browser/window/TSeriesTableItem.h"
#include "browser/window/WidgetKit.h"
#include "common/ModalDialogRunner.h"
#include "common/ScreenScaling.h"
#include "support/TestSupport.h"

#include "browser/window/TablesTestSupport.h"

#include <QImage>
#include <QMessageBox>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

using namespace tables_test;

namespace {

class SeriesTable : public TablesFixture
{
protected:
    void SetUp() override
    {
        TablesFixture::SetUp();
        SetScreenScalingSwitch(0);
        BrowserTableHooks().setSeriesCountText = [this](const QString &text) { m_count = text; };
        BrowserTableHooks().loaderExists = [] { return true; };
        BrowserTableHooks().loadMode = [this] { return m_mode; };
        BrowserTableHooks().setLoadMode = [this](int mode) { m_mode = mode; };
        BrowserTableHooks().setProjectFolder = [this](const QString &folder) { m_projectFolder = folder; };
        BrowserTableHooks().clearFileList = [this] { m_loads << QStringList(); };
        BrowserTableHooks().loadFiles = [this](const QStringList &files) { m_loads << files; };
    }

    // Bitmap images on disc for a series of the database.
    void WriteBitmaps(const QString &study, const QString &series, int count)
    {
        AddSeries(m_database, study, series, count, ".bmp");
        for (int i = 1; i <= count; ++i) {
            QImage image(6, 4, QImage::Format_RGB32);
            image.fill(QColor(10 * i, 0, 0));
            QDir().mkpath(Storage(study + "/" + series));
            image.save(Storage(QString("%1/%2/img%3.bmp").arg(study, series).arg(i)), "BMP");
        }
    }

    QString m_count;
    QString m_projectFolder;
    int m_mode = 1;
    QList<QStringList> m_loads;
};

TEST_F(SeriesTable, OneRowPerSeriesSavedPicturesLeftEmpty)
{
    AddSeries(m_database, "K", "SavedImages", 1, ".bmp");
    AddSeries(m_database, "K", "A", 2);
    AddSeries(m_database, "K", "B", 1);
    AddSeries(m_database, "ONE", "X", 1);
    TSeriesTable table(&m_database);
    QSignalSpy selected(&table, &TSeriesTable::selected);
    table.fillFromDatabase("K");
    EXPECT_EQ(table.rowCount(), 3);
    EXPECT_EQ(table.cellWidget(0, 2), nullptr) << "the saved pictures get no row widget";
    EXPECT_EQ(table.rowHeight(0), 475);
    EXPECT_EQ(m_count, "DICOM Images (2)");
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(1).toString(), "SavedImages") << "the first entry, whatever it is";
    EXPECT_EQ(table.seriesList().size(), 3);
    ASSERT_NE(table.findSeriesItem("B"), nullptr);
    // The description, the number of slices (and the date, when known) tell series apart.
    EXPECT_EQ(table.findSeriesItem("B")->findChild<QLabel *>("seriesNameLbl")->text(), "Cone beam, 1 slice(s)");
    EXPECT_EQ(table.findSeriesItem("nope"), nullptr);
    EXPECT_TRUE(table.isColumnHidden(3) && table.isColumnHidden(0) && !table.isColumnHidden(2));
    table.setUploadVisible(false); // skips the empty row

    selected.clear();
    table.fillFromDatabase("ONE");
    EXPECT_EQ(table.rowCount(), 1);
    EXPECT_EQ(selected.count(), 0) << "a single series is not announced";
    table.retranslateHeaders();
    EXPECT_EQ(table.columnCount(), 4);
}

TEST_F(SeriesTable, OpeningLoadsTheSeriesOrAsksForSubSeries)
{
    AddSeries(m_database, "K", "A", 2);
    TSeriesTable table(&m_database);
    table.fillFromDatabase("K");
    QSignalSpy subSeries(&table, &TSeriesTable::callSubSeries);
    TSeriesTableItem *row = table.findSeriesItem("A");
    row->button("openBtn")->click();
    ASSERT_EQ(m_loads.size(), 1);
    EXPECT_EQ(m_loads[0], QStringList({Storage("K/A/img1.dcm"), Storage("K/A/img2.dcm")}));
    EXPECT_EQ(m_projectFolder, Storage("K/Projects/"));
    EXPECT_EQ(table.currentSeries(), row->series()) << "the loader reads the opened series' text";

    m_settings->setValue("AlwaysFindSubseries", "true");
    row->button("openBtn")->click();
    EXPECT_EQ(m_loads.size(), 1) << "nothing loaded";
    ASSERT_EQ(subSeries.count(), 1);
    EXPECT_EQ(subSeries.at(0).at(1).toString(), "A");
    table.openSeries("SavedImages");
    EXPECT_EQ(subSeries.count(), 1);
}

TEST_F(SeriesTable, FusionPicksAdvanceTheLoadMode)
{
    WriteBitmaps("K", "SINGLE", 1);
    WriteBitmaps("K", "PAIR", 2);
    TSeriesTable table(&m_database);
    table.resize(900, 1000);
    table.show();
    table.fillFromDatabase("K");
    const auto press = [&table](int row) {
        const QRect cell = table.visualRect(table.model()->index(row, 2));
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, cell.center());
    };
    QSignalSpy selected(&table, &TSeriesTable::selected);
    press(1);
    EXPECT_EQ(selected.count(), 1) << "load mode 1: the press only announces the series";

    m_mode = 2;
    QString message;
    {
        praxolite::test::AllowModalDialogs allow;
        ScopedModalResponder answer([&message](QDialog &dialog) {
            message = qobject_cast<QMessageBox *>(&dialog)->text();
            dialog.accept();
        });
        press(0);
    }
    EXPECT_EQ(message, "Series must contain more than just one image!");
    EXPECT_EQ(m_mode, 2) << "the user may pick another series";
    press(1);
    EXPECT_EQ(m_loads.last(), QStringList({Storage("K/PAIR/img1.bmp"), Storage("K/PAIR/img2.bmp")}));
    EXPECT_EQ(m_mode, 3);
    press(1);
    EXPECT_EQ(m_mode, 1) << "the second additional series ends the fusion";
}

TEST_F(SeriesTable, BitmapPreviewCountsAndSlider)
{
    WriteBitmaps("K", "BMP", 3);
    AddSeries(m_database, "K", "EMPTY", 0);
    TSeriesTable table(&m_database);
    table.resize(900, 1000);
    table.show();
    table.fillFromDatabase("K");
    TSeriesTableItem *row = table.findSeriesItem("BMP");
    ASSERT_TRUE(praxolite::test::WaitFor([row] { return row->imageCountText() == "1 of 3"; }));
    EXPECT_EQ(row->totalCountText(), "Images: 3");
    EXPECT_TRUE(row->slider()->isEnabled());
    EXPECT_EQ(row->slider()->maximum(), 2);
    EXPECT_FALSE(row->previewLabel()->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_TRUE(row->infoLabel()->isHidden()) << "bitmaps carry no DICOM overlay";
    row->slider()->setValue(2);
    EXPECT_EQ(row->imageCountText(), "3 of 3");

    TSeriesTableItem *empty = table.findSeriesItem("EMPTY");
    ASSERT_TRUE(praxolite::test::WaitFor([empty] { return empty->imageCountText() == "0 of 0"; }));
    EXPECT_EQ(empty->totalCountText(), "Images: 0");
    EXPECT_EQ(empty->slider()->maximum(), 0);
    EXPECT_EQ(empty->previewLabel()->text(), "TextLabel");
}

TEST_F(SeriesTable, UploadProgressDisplay)
{
    m_loggedIn = true;
    AddSeries(m_database, "K", "A", 1);
    TSeriesTable table(&m_database);
    table.fillFromDatabase("K");
    TSeriesTableItem *row = table.findSeriesItem("A");
    EXPECT_FALSE(row->button("uploadBtn")->isHidden());
    const struct {
        float fraction;
        const char *text;
        bool uploading;
    } cases[] = {{0.45f, "Uploading: 45% ", true},
                 {1.0f, "Uploading: 100% ", true},
                 {-0.005f, "Uploading: 0% ", true},
                 {-1.0f, nullptr, false}};
    for (const auto &c : cases) {
        row->setUploadProgress(c.fraction);
        if (c.text) {
            EXPECT_EQ(row->uploadProgressText(), QString(c.text)) << c.fraction;
        }
        EXPECT_EQ(row->button("cancelBtn")->isHidden(), !c.uploading) << c.fraction;
        EXPECT_EQ(row->button("uploadBtn")->isHidden(), c.uploading) << c.fraction;
    }
    QSignalSpy uploads(&table, &TSeriesTable::uploadClicked);
    row->button("uploadBtn")->click();
    ASSERT_EQ(uploads.count(), 1);
    EXPECT_EQ(uploads.at(0).at(0).value<TSeries *>()->series_instance_UID, "A");
}

} // namespace
