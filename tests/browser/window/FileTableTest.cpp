// The files table and its rows: layout and pooling, relayed signals, transfer states and
// the thumbnail hand-over; the shaded base row's gradient strips.
#include "browser/window/TBaseTableItem.h"
#include "browser/window/TFileTable.h"
#include "browser/window/WidgetKit.h"
#include "common/ScreenScaling.h"
#include "support/TestSupport.h"

#include "browser/window/TablesTestSupport.h"

#include <QGridLayout>
#include <QImage>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

using namespace tables_test;

namespace {

class FileTable : public TablesFixture
{
protected:
    void SetUp() override
    {
        TablesFixture::SetUp();
        SetScreenScalingSwitch(0);
    }

    TGenericFile Picture(const QString &name, const QColor &colour = Qt::blue)
    {
        TGenericFile file;
        file.name = name;
        file.path = m_folder + name;
        file.previewPath = file.path;
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(colour);
        image.save(file.path, "PNG");
        return file;
    }
};

TEST_F(FileTable, TwoRowsPerLineAndPooledRows)
{
    TFileTable table("image", {".png", ".bmp", ".jpg"});
    std::vector<TGenericFile> files;
    for (int i = 0; i < 5; ++i)
        files.push_back(Picture(QString("p%1.png").arg(i)));
    table.fillFiles(files, 1);
    ASSERT_EQ(table.fileRows().size(), 5u);
    for (int i = 0; i < 5; ++i) {
        int line = -1, column = -1, rs = 0, cs = 0;
        table.gridLayout()->getItemPosition(table.gridLayout()->indexOf(table.fileRows()[i]), &line, &column, &rs, &cs);
        EXPECT_EQ(QPoint(line, column), QPoint(i / 2, i % 2)) << i;
    }
    EXPECT_EQ(table.createdRows(), 5);
    table.fillFiles(files, 1);
    EXPECT_EQ(table.createdRows(), 5) << "the second fill reuses the rows";
    table.fillFiles({}, 1);
    EXPECT_EQ(table.pooledRows(), 5);
    EXPECT_TRUE(table.rows().isEmpty());
    EXPECT_EQ(table.extensions(), QStringList({".png", ".bmp", ".jpg"}));

    files.push_back(files.front());
    files.back().path = "second copy";
    table.fillFiles(files, 0);
    EXPECT_EQ(table.findFileRow("p0.png")->file().path, files.front().path) << "the first of two equal names";
    EXPECT_EQ(table.findFileRow("missing"), nullptr);
    EXPECT_EQ(table.findFileRow("p1.png")->fitMode(), 0);
}

TEST_F(FileTable, ButtonsRelayOnceWithTheFileType)
{
    TFileTable table("document", {".pdf", ".zip"});
    TGenericFile file;
    file.name = "Report.pdf";
    file.remote = true;
    table.fillFiles({file}, 0);
    QSignalSpy downloads(&table, &TFileTable::downloadClicked);
    table.findFileRow("Report.pdf")->button("downloadBtn")->click();
    ASSERT_EQ(downloads.count(), 1);
    EXPECT_EQ(downloads.at(0).at(0).value<TGenericFile>().name, "Report.pdf");
    EXPECT_EQ(downloads.at(0).at(1).toString(), "document");
}

TEST_F(FileTable, TransferStatesShowTheirButtonsAndText)
{
    struct Case {
        const char *label;
        bool remote;
        TRemoteFileInfo info;
        const char *visible;
        const char *text;
        int progress; // -1: bar hidden
    };
    const auto state = [](bool downloaded, bool downloading, bool uploading, bool onCloud, bool mine, bool cloud,
                          float progress) {
        TRemoteFileInfo info;
        info.downloaded = downloaded;
        info.downloading = downloading;
        info.uploading = uploading;
        info.onCloud = onCloud;
        info.mine = mine;
        info.removeLocked = cloud;
        info.progress = progress;
        return info;
    };
    const Case cases[] = {
        {"local, offline", false, state(false, false, false, false, true, false, 0), "openBtn deleteBtn uploadBtn",
         "Ready to upload", -1},
        {"local, cloud mode", false, state(false, false, false, false, true, true, 0), "openBtn uploadBtn",
         "Ready to upload", -1},
        {"cloud only", true, state(false, false, false, true, false, true, 0), "downloadBtn", "Waiting for download",
         -1},
        {"downloading", true, state(false, true, false, true, true, true, 0.5f), "deleteBtn", "Downloading", 50},
        {"uploading", false, state(true, false, true, true, true, true, 0.25f), "openBtn deleteBtn cancelBtn",
         "Uploading", 25},
    };
    for (const Case &c : cases) {
        TGenericFile file;
        file.name = "f.png";
        file.remote = c.remote;
        file.remoteInfo = c.info;
        TFileTableItem row(file);
        QStringList visible;
        for (const char *name : {"downloadBtn", "openBtn", "deleteBtn", "uploadBtn", "cancelBtn"})
            if (!row.button(name)->isHidden())
                visible << name;
        EXPECT_EQ(visible.join(' '), QString(c.visible)) << c.label;
        EXPECT_EQ(row.statusText(), QString(c.text)) << c.label;
        EXPECT_EQ(row.progressBar()->isHidden(), c.progress < 0) << c.label;
        if (c.progress >= 0) {
            EXPECT_EQ(row.progressBar()->value(), c.progress) << c.label;
        }
        EXPECT_FALSE(row.button("fileSettingsBtn")->isHidden());
    }
}

TEST_F(FileTable, ThumbnailWaitsUntilTheRowIsShownAndFollowsFileChanges)
{
    TFileTable table("image", {".png"});
    table.fillFiles({Picture("shot.png", Qt::red)}, 1);
    TFileTableItem *row = table.findFileRow("shot.png");
    EXPECT_TRUE(row->thumbnailPending()) << "hidden rows keep their thumbnail";
    EXPECT_TRUE(row->thumbnailArea()->image().isNull());
    table.resize(1200, 600);
    table.show();
    ASSERT_TRUE(praxolite::test::WaitFor([row] { return !row->thumbnailPending(); }));
    EXPECT_EQ(row->thumbnailArea()->image().toImage().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(row->thumbnailArea()->fitMode(), 1);

    // Changed on disc (a later modification time): read again, not taken from the cache.
    QThread::msleep(1100);
    Picture("shot.png", Qt::green);
    table.fillFiles({table.findFileRow("shot.png")->file()}, 1);
    ASSERT_TRUE(praxolite::test::WaitFor([&table] {
        TFileTableItem *r = table.findFileRow("shot.png");
        return r && !r->thumbnailArea()->image().isNull() &&
               r->thumbnailArea()->image().toImage().pixelColor(0, 0) == QColor(Qt::green);
    }));
}

TEST(GradientPixmap, StripsBlendTheThemeColours)
{
    SetScreenScalingSwitch(0);
    const QColor selected(41, 110, 179);
    const QColor notSelected(18, 33, 52);
    const QImage strip = MakeGradientPixmap(0).toImage();
    ASSERT_EQ(strip.size(), QSize(20, 20));
    for (int x = 10; x < 20; ++x)
        EXPECT_EQ(strip.pixelColor(x, 5), selected) << x;
    EXPECT_NE(strip.pixelColor(0, 5), selected);
    EXPECT_NE(strip.pixelColor(0, 5), notSelected) << "column 0 is already a blend";

    const QImage arrow = MakeGradientPixmap(8).toImage();
    EXPECT_EQ(arrow.pixelColor(1, 10), selected) << "inside the arrow head";
    EXPECT_EQ(arrow.pixelColor(8, 2), strip.pixelColor(8, 2)) << "outside it, the strip of kind 0";
    EXPECT_NE(arrow.pixelColor(8, 2), selected);
    const QImage bottom = MakeGradientPixmap(1).toImage();
    EXPECT_EQ(bottom.pixelColor(5, 15), selected);
    EXPECT_NE(bottom.pixelColor(5, 0), selected);
    EXPECT_EQ(MakeGradientPixmap(42).size(), QSize(20, 20));
}

TEST(BaseRow, FrameKeepsTwentyPixelMarginsAndTakesThePayload)
{
    TBaseTableItem row;
    auto *payload = row.contentWidget;
    payload->setObjectName("payload");
    row.addPayloadWidget(payload);
    EXPECT_EQ(payload->parentWidget(), row.findChild<QWidget *>("payloadPnl"));
    EXPECT_EQ(row.findChild<QLabel *>("leftMargin")->maximumWidth(), 20);
    EXPECT_EQ(row.findChild<QLabel *>("upperMargin")->maximumHeight(), 20);
    EXPECT_TRUE(row.findChild<QLabel *>("rightMargin")->hasScaledContents());
    EXPECT_TRUE(row.testAttribute(Qt::WA_TranslucentBackground));
}

} // namespace
