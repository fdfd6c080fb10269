#include "browser/kit/TTreeWidget.h"

#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace tree_widget_test {

QStringList Columns(const QTreeWidgetItem *item)
{
    QStringList columns;
    for (int i = 0; i < item->columnCount(); ++i)
        columns << item->text(i);
    return columns;
}

QList<QStringList> Rows(const QTreeWidget &tree)
{
    QList<QStringList> rows;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        rows << Columns(tree.topLevelItem(i));
    return rows;
}

TEST(TreeWidget, RowFilesKeepTopLevelRowsAndTheirColumnsInUtf8)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TTreeWidget tree;
    tree.setColumnCount(3);
    auto *first = new QTreeWidgetItem(QStringList{"a", "b", "c"});
    first->addChild(new QTreeWidgetItem(QStringList{"child"})); // not saved
    tree.addTopLevelItem(first);
    tree.addTopLevelItem(new QTreeWidgetItem(QStringList{"d"}));
    tree.addTopLevelItem(new QTreeWidgetItem(QStringList{"Knochen ä", "x:::y"}));
    const QString path = dir.filePath("contrasts.dat");
    ASSERT_TRUE(TTreeWidget::saveToFile(&tree, path));
    EXPECT_EQ(praxolite::test::ReadAll(path), QByteArray("a:::b:::c\nd\nKnochen \xc3\xa4:::x:::y\n"));

    // Loading appends; a text holding ":::" comes back as more columns.
    QTreeWidget loaded;
    loaded.addTopLevelItem(new QTreeWidgetItem(QStringList{"kept"}));
    TTreeWidget::loadFromFile(&loaded, path);
    EXPECT_EQ(Rows(loaded), (QList<QStringList>{{"kept"}, {"a", "b", "c"}, {"d"}, {"Knochen ä", "x", "y"}}));

    // Line ends of either kind, an empty line, a last line without its end.
    const std::pair<QByteArray, QList<QStringList>> files[] = {
        {"x:::y\n\n", {{"x", "y"}, {""}}},
        {"x:::y\r\n:::\r\n", {{"x", "y"}, {"", ""}}},
        {"last", {{"last"}}},
        {"", {}},
    };
    for (const auto &[bytes, rows] : files) {
        ASSERT_TRUE(praxolite::test::WriteAll(dir.filePath("rows.dat"), bytes));
        QTreeWidget tree2;
        TTreeWidget::loadFromFile(&tree2, dir.filePath("rows.dat"));
        EXPECT_EQ(Rows(tree2), rows) << bytes.constData();
    }
    // A missing file changes nothing; an unwritable one is reported and nothing is left.
    TTreeWidget::loadFromFile(&loaded, dir.filePath("missing.dat"));
    EXPECT_EQ(loaded.topLevelItemCount(), 4);
    EXPECT_FALSE(TTreeWidget::saveToFile(&tree, dir.filePath("no/such/folder.dat")));
}

// A drop as the view receives it from a drag: the text "row,name" onto a position.
void Drop(TTreeWidget &tree, const QString &text, const QPoint &at)
{
    QMimeData data;
    data.setText(text);
    QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree.viewport(), &enter);
    QDropEvent drop(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree.viewport(), &drop);
}

TEST(TreeWidget, DraggedRowsMoveToTheDropRowOrTheEnd)
{
    TTreeWidget tree;
    tree.resize(300, 400);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    QSignalSpy changed(&tree, &TTreeWidget::treeChanged);
    for (const char *name : {"r0", "r1", "r2"})
        tree.addTopLevelItem(new QTreeWidgetItem(QStringList{name}));
    const auto names = [&] {
        QStringList list;
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            list << tree.topLevelItem(i)->text(0);
        return list;
    };
    // Row 0 onto row 2: taken out, inserted at index 2, so it ends last.
    Drop(tree, "0,r0", tree.visualItemRect(tree.topLevelItem(2)).center());
    EXPECT_EQ(names(), QStringList({"r1", "r2", "r0"}));
    EXPECT_EQ(tree.currentItem()->text(0), "r0");
    // Onto the empty area below the rows: to the last place.
    Drop(tree, "0,r1", QPoint(10, 380));
    EXPECT_EQ(names(), QStringList({"r2", "r0", "r1"}));
    EXPECT_EQ(changed.count(), 2);
    // A row that is not there moves nothing; text without a number means row 0.
    Drop(tree, "7,x", QPoint(10, 380));
    EXPECT_EQ(names(), QStringList({"r2", "r0", "r1"}));
    Drop(tree, "x", QPoint(10, 380));
    EXPECT_EQ(names(), QStringList({"r0", "r1", "r2"}));
}

TEST(TreeWidget, ClicksKeysAndTheLineEditReportThemselves)
{
    TTreeWidget tree;
    tree.resize(300, 200);
    tree.addTopLevelItem(new QTreeWidgetItem(QStringList{"r0"}));
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    QSignalSpy clicked(&tree, &TTreeWidget::treeClicked);
    QSignalSpy keys(&tree, &TTreeWidget::keyPressed);
    const QPoint row = tree.visualItemRect(tree.topLevelItem(0)).center();
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, row);
    EXPECT_EQ(clicked.count(), 1);
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, row);
    EXPECT_GE(clicked.count(), 2); // the double click counts as a click as well
    QTest::keyClick(&tree, Qt::Key_Delete);
    ASSERT_EQ(keys.count(), 1);
    EXPECT_EQ(keys.first().first().toInt(), int(Qt::Key_Delete));

    TLineEdit edit;
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    QSignalSpy pressed(&edit, &TLineEdit::lineEditPressed);
    QSignalSpy doubled(&edit, &TLineEdit::lineEditDoubleClicked);
    QSignalSpy left(&edit, &TLineEdit::lineEditLeftSignal);
    QTest::mouseClick(&edit, Qt::LeftButton);
    QTest::mouseDClick(&edit, Qt::LeftButton);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&edit, &leave);
    EXPECT_GE(pressed.count(), 1);
    EXPECT_EQ(doubled.count(), 1);
    EXPECT_EQ(left.count(), 1);
}

} // namespace tree_widget_test
