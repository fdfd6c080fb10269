// TWidgetTable: base of the tables whose rows are whole widgets (projects, files): a grid
// layout with zero margins holding the rows at (line, column), the list of rows in the
// order they were added, the view flag of the last setLargeView, and on a mouse press the
// pressed state of every project row (true for the row under the mouse).
// The rows are the table's children; the list owns nothing. GUI thread only.
#pragma once

#include <QList>
#include <QWidget>

class QGridLayout;

class TWidgetTable : public QWidget
{
    Q_OBJECT
public:
    explicit TWidgetTable(QWidget *parent = nullptr);
    ~TWidgetTable() override;

    void addRow(QWidget *row, int line, int column);
    void removeRow(QWidget *row);
    void clearRows();

    bool smallView() const { return mSmallView; }
    QWidget *selectedRow() const { return mSelectedRow; }
    const QList<QWidget *> &rows() const { return mRows; }
    QGridLayout *gridLayout() const { return mLayout; }

public Q_SLOTS:
    void setLargeView(bool smallV) { mSmallView = smallV; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

    QGridLayout *mLayout = nullptr;
    bool mSmallView = false;
    QWidget *mSelectedRow = nullptr;
    QList<QWidget *> mRows;
};
