#include "browser/kit/TTreeWidget.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QSaveFile>
#include <QScrollBar>

namespace {
namespace tree_widget_detail {

const QString kColumnSeparator = QStringLiteral(":::");

} // namespace tree_widget_detail
} // namespace

using namespace tree_widget_detail;

TTreeWidget::TTreeWidget(QWidget *parent) : QTreeWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setAcceptDrops(true);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TTreeWidget::updateWidget);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &TTreeWidget::updateWidget);
}

void TTreeWidget::loadFromFile(QTreeWidget *tree, const QString &path)
{
    QFile file(path);
    if (!tree || !file.open(QIODevice::ReadOnly))
        return;
    QList<QTreeWidgetItem *> items;
    // Every line is a row, the last one too when the file does not end with a newline.
    QByteArray bytes = file.readAll();
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    if (bytes.isEmpty() && file.size() == 0)
        return;
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        items << new QTreeWidgetItem(QString::fromUtf8(line).split(kColumnSeparator, Qt::KeepEmptyParts));
    }
    tree->addTopLevelItems(items);
}

bool TTreeWidget::saveToFile(QTreeWidget *tree, const QString &path)
{
    if (!tree)
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes;
    for (int row = 0; row < tree->topLevelItemCount(); ++row) {
        const QTreeWidgetItem *item = tree->topLevelItem(row);
        QStringList columns;
        for (int column = 0; column < item->columnCount(); ++column)
            columns << item->text(column);
        bytes += columns.join(kColumnSeparator).toUtf8() + '\n';
    }
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void TTreeWidget::mousePressEvent(QMouseEvent *event)
{
    QTreeWidget::mousePressEvent(event);
    if (!inDoubleClick)
        Q_EMIT treeClicked();
    if (event->button() == Qt::LeftButton)
        dragStart = event->pos();
}

void TTreeWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The view's double-click handling may run the press handling itself.
    inDoubleClick = true;
    QTreeWidget::mouseDoubleClickEvent(event);
    inDoubleClick = false;
    Q_EMIT treeClicked();
    if (event->button() == Qt::LeftButton)
        dragStart = event->pos();
}

void TTreeWidget::mouseMoveEvent(QMouseEvent *event)
{
    // The view's own rubber-band selection does not run: a move only starts a drag.
    if (!(event->buttons() & Qt::LeftButton))
        return;
    if ((event->pos() - dragStart).manhattanLength() < QApplication::startDragDistance() || !currentItem())
        return;
    auto *data = new QMimeData;
    data->setText(QString::number(currentIndex().row()) + QLatin1Char(',') + currentItem()->text(0));
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction | Qt::MoveAction);
}

void TTreeWidget::keyPressEvent(QKeyEvent *event)
{
    QTreeWidget::keyPressEvent(event);
    Q_EMIT keyPressed(event->key());
}

void TTreeWidget::dragEnterEvent(QDragEnterEvent *event)
{
    dragMoveEvent(event);
}

void TTreeWidget::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasFormat(QStringLiteral("text/plain")))
        event->acceptProposedAction();
}

void TTreeWidget::dropEvent(QDropEvent *event)
{
    const int source = event->mimeData()->text().split(QLatin1Char(',')).first().toInt();
    const QModelIndex under = indexAt(event->pos());
    const int target = under.isValid() ? under.row() : topLevelItemCount() - 1;
    QTreeWidgetItem *item = takeTopLevelItem(source);
    if (!item)
        return; // no such row: nothing moves
    insertTopLevelItem(target, item);
    setCurrentItem(item);
    event->acceptProposedAction();
    Q_EMIT treeChanged();
}

void TTreeWidget::updateWidget(int)
{
    viewport()->update();
    update();
}

void TLineEdit::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    Q_EMIT lineEditPressed();
}

void TLineEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    Q_EMIT lineEditDoubleClicked();
}

void TLineEdit::leaveEvent(QEvent *event)
{
    QLineEdit::leaveEvent(event);
    Q_EMIT lineEditLeftSignal();
}
