// TTreeWidget: a flat list of rows (the top-level items of a QTreeWidget) that the user
// reorders by dragging a row onto another; with the row files the viewer keeps its
// annotation templates and window presets in: one line per top-level item, its column
// texts joined by ":::" (no escaping: a text holding ":::" comes back as more columns).
// Files are UTF-8 both ways and saved atomically.
//
// TLineEdit: a line edit that reports presses, double clicks and the pointer leaving it.
// GUI thread only.
#pragma once

#include <QLineEdit>
#include <QPoint>
#include <QTreeWidget>

class TTreeWidget : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TTreeWidget(QWidget *parent = nullptr);

    // Appends one top-level item per line of the file (an empty line gives one empty
    // column); existing items stay. A file that cannot be read changes nothing.
    static void loadFromFile(QTreeWidget *tree, const QString &path);
    // Writes the top-level items, one line each (children are not saved). False when the
    // file could not be written; it is then as it was.
    static bool saveToFile(QTreeWidget *tree, const QString &path);

Q_SIGNALS:
    void treeClicked();
    void treeChanged();
    void keyPressed(int key);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    // A double click counts as a click too (once).
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private Q_SLOTS:
    void updateWidget(int);

private:
    QPoint dragStart;
    bool inDoubleClick = false;
};

class TLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

Q_SIGNALS:
    void lineEditPressed();
    void lineEditLeftSignal();
    void lineEditDoubleClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
};
