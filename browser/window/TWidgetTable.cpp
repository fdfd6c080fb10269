#include "browser/window/TWidgetTable.h"

#include "browser/window/TProjectTableItem.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QMouseEvent>
#include <QStyle>

TWidgetTable::TWidgetTable(QWidget *parent) : QWidget(parent)
{
    mLayout = new QGridLayout(this);
    mLayout->setContentsMargins(0, 0, 0, 0);
    const QString light = QStringLiteral("lightgray");
    const QString dark = QStringLiteral("gray");
    setStyleSheet(QStringLiteral("QScrollBar:horizontal { border: none; background: %1; height: 8px; margin: 0px 8px 0 "
                                 "8px; }"
                                 "QScrollBar::handle:horizontal { background: %2; max-width: 15px; }"
                                 "QScrollBar::add-line:horizontal { border: none; background: %2; width: 8px; "
                                 "subcontrol-position: left; subcontrol-origin: margin; }"
                                 "QScrollBar::sub-line:horizontal { border: none; background: %2; width: 8px; "
                                 "subcontrol-position: right; subcontrol-origin: margin; }"
                                 "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: %1; }")
                      .arg(light, dark));
}

TWidgetTable::~TWidgetTable() = default;

void TWidgetTable::addRow(QWidget *row, int line, int column)
{
    row->setProperty("mPressed", false);
    mLayout->addWidget(row, line, column, Qt::AlignTop);
    mRows.append(row);
    row->show();
}

void TWidgetTable::removeRow(QWidget *row)
{
    mLayout->removeWidget(row);
    mRows.removeOne(row);
    if (mSelectedRow == row)
        mSelectedRow = nullptr;
}

void TWidgetTable::clearRows()
{
    while (!mRows.isEmpty()) {
        QWidget *row = mRows.takeFirst();
        if (!row)
            break;
        row->deleteLater();
    }
    QCoreApplication::processEvents();
    mRows.clear();
    mSelectedRow = nullptr;
    delete mLayout;
    mLayout = new QGridLayout(this);
    mLayout->setContentsMargins(0, 0, 0, 0);
    update();
}

void TWidgetTable::mousePressEvent(QMouseEvent *event)
{
    for (QWidget *widget : mRows) {
        auto *row = qobject_cast<TProjectTableItem *>(widget);
        if (!row)
            return;
        const bool before = row->property("mPressed").toBool();
        const bool under = row->underMouse();
        if (under)
            mSelectedRow = row;
        row->setPressed(under);
        if (row->property("mPressed").toBool() != before) {
            row->style()->unpolish(row);
            row->style()->polish(row);
            row->update();
        }
    }
    QWidget::mousePressEvent(event);
}
