// The library list as a user clicks it: selection signals, deselecting a chosen row,
// remote rows with their download buttons and progress, and the screen-scaled fonts.
#include "OrvanCAD/panels/STLListWidgetRemoteItem.h"
#include "OrvanView/panels/STLListWidget.h"
#include "common/ScreenScaling.h"

#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

Q_DECLARE_METATYPE(QListWidgetItem *)

namespace {

class LibraryList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qRegisterMetaType<QListWidgetItem *>();
        for (const char *name : {"Alpha", "Beta", "Gamma"})
            list.addItem(QLatin1String(name));
        list.SetupFonts(); // as owners do after filling
        list.resize(300, 300);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    }
    void TearDown() override
    {
        SetScreenScalingSwitch(0);
        OverridePrimaryScreenSize(QSize());
    }
    // Successive clicks land apart, so that two of them never make a double click.
    void Click(QListWidgetItem *item)
    {
        const QPoint shift((clicks++ % 2) ? 40 : -40, 0);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, list.visualItemRect(item).center() + shift);
    }
    // The item each objectSelected carried, in order.
    QList<QListWidgetItem *> Selections(const QSignalSpy &spy) const
    {
        QList<QListWidgetItem *> items;
        for (const QList<QVariant> &arguments : spy)
            items << arguments.at(0).value<QListWidgetItem *>();
        return items;
    }

    STLListWidget list;
    int clicks = 0;
};

} // namespace

TEST_F(LibraryList, PlainListsReportEveryClickOnTheirRow)
{
    QSignalSpy spy(&list, &STLListWidget::objectSelected);
    Click(list.item(1));
    Click(list.item(1));
    EXPECT_EQ(Selections(spy), (QList<QListWidgetItem *>{list.item(1), list.item(1)}));
    EXPECT_EQ(list.currentItem(), list.item(1));
}

TEST_F(LibraryList, ASecondClickEmptiesTheChoiceOfADeselectableList)
{
    list.SetDeselectable(true);
    QSignalSpy spy(&list, &STLListWidget::objectSelected);
    Click(list.item(0));
    Click(list.item(0));
    EXPECT_EQ(list.currentItem(), nullptr);
    Click(list.item(2));
    EXPECT_EQ(Selections(spy), (QList<QListWidgetItem *>{list.item(0), nullptr, list.item(2)}));
    // SelectItem remembers its row, so the next click on it deselects; null keeps the memory.
    list.SelectItem(list.item(1));
    EXPECT_EQ(list.RememberedText(), QStringLiteral("Beta"));
    list.SelectItem(nullptr);
    EXPECT_EQ(list.currentItem(), nullptr);
    EXPECT_EQ(list.RememberedText(), QStringLiteral("Beta"));
}

TEST_F(LibraryList, RemoteRowsOnlyCarryTheirDownloadButtonAndProgress)
{
    list.SetDeselectable(true);
    list.AddRemoteItem(QStringLiteral("Cloud Set"));
    ASSERT_EQ(list.RemoteItems().size(), 1);
    QListWidgetItem *remote = list.RemoteItems().first();
    auto *row = qobject_cast<STLListWidgetRemoteItem *>(list.RemoteWidgets().first());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(remote->sizeHint(), QSize(0, 26));

    QSignalSpy selected(&list, &STLListWidget::objectSelected);
    list.SelectItem(list.item(0));
    list.SelectItem(remote); // ignored
    EXPECT_EQ(list.currentItem(), list.item(0));
    Click(remote);
    EXPECT_EQ(list.currentItem(), nullptr);
    EXPECT_EQ(Selections(selected), QList<QListWidgetItem *>{nullptr});

    QSignalSpy download(&list, &STLListWidget::downloadClicked);
    row->downloadButton()->click();
    ASSERT_EQ(download.size(), 1);
    EXPECT_EQ(download.at(0).at(0).toString(), QStringLiteral("Cloud Set"));
    EXPECT_FALSE(row->downloadButton()->isEnabled());

    list.SetDownloadProgress(QStringLiteral("Other"), 0.5f);
    EXPECT_TRUE(row->progressBar()->isHidden());
    list.SetDownloadProgress(QStringLiteral("Cloud Set"), 0.5f);
    EXPECT_EQ(row->progressBar()->value(), 50);
    EXPECT_TRUE(row->downloadButton()->isHidden());
    EXPECT_FALSE(row->progressBar()->isHidden());

    // After a clear a new plain row is a plain row again.
    list.ClearList();
    EXPECT_TRUE(list.RemoteItems().isEmpty());
    EXPECT_TRUE(list.RemoteWidgets().isEmpty());
    list.addItem(QStringLiteral("Fresh"));
    selected.clear();
    Click(list.item(0));
    EXPECT_EQ(Selections(selected), QList<QListWidgetItem *>{list.item(0)});
}

TEST_F(LibraryList, RowsUseTheRegularFaceAndTheCurrentRowTheBoldFace)
{
    Click(list.item(2));
    EXPECT_EQ(list.item(0)->font().family(), QStringLiteral("Roboto Regular"));
    EXPECT_EQ(list.item(0)->font().pixelSize(), 12);
    EXPECT_FALSE(list.item(0)->font().bold());
    EXPECT_EQ(list.item(2)->font().family(), QStringLiteral("Roboto Bold"));
    EXPECT_TRUE(list.item(2)->font().bold());
    // The bold face follows the current row.
    Click(list.item(0));
    EXPECT_TRUE(list.item(0)->font().bold());
    EXPECT_FALSE(list.item(2)->font().bold());

    OverridePrimaryScreenSize(QSize(3840, 2160));
    SetScreenScalingSwitch(1);
    list.SetupFonts();
    EXPECT_EQ(list.item(1)->font().pixelSize(), 24);
    EXPECT_EQ(list.item(0)->font().pixelSize(), 24);
}
