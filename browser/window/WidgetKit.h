// Small widgets and helpers shared by the browser's table rows: the kit's tool button with
// its five state pictures, a label without the disabled grey, a table item that compares
// its text in capitals, a label that keeps and scales a picture, the "Update available"
// preview of a project row, a colour text reader and the resource folder of the buttons.
// GUI thread only.
#pragma once

#include "browser/kit/TButton.h"
#include "common/ConfirmDialog.h"

#include <QColor>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPixmap>
#include <QTableWidgetItem>
#include <QPushButton>
#include <QToolButton>

class QMenu;

// "<application folder>/../Resources/32x32" (no trailing slash).
QString ButtonImagesFolder();
// ButtonImagesFolder() + "/" + name.
QString ButtonImagePath(const QString &name);

// A message box with one OK button, run through the program's modal-dialog seam.
void ShowMessageBox(QWidget *parent, int icon, const QString &title, const QString &text);

// Three numbers separated by commas ("18, 33, 52"); blanks are ignored, empty parts
// skipped, a part that is not a number (or a missing part) gives 0.
QColor StringToColor(const QString &text);

// The two texts joined by a line break; an empty part gives the other part alone.
QString JoinLines(const QString &first, const QString &second);

void SetWidgetToolTip(QWidget *widget, const QString &text);

// A push button that picks a colour: any press or key opens the platform's picker (white
// first); the picked colour (none when cancelled) becomes a 16 x 16 swatch, and clicked(false)
// follows in either case.
class TColorButton : public QPushButton
{
    Q_OBJECT
public:
    explicit TColorButton(QWidget *parent = nullptr);
    QColor color() const { return m_color; }
    // An invalid colour changes nothing.
    void setColor(const QColor &colour);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void pickColour();
    QColor m_color;
};

// A spin box that reports a click into its text with its value and selects the text.
class TDoubleSpinBox : public QDoubleSpinBox
{
    Q_OBJECT
public:
    explicit TDoubleSpinBox(QWidget *parent = nullptr);

public Q_SLOTS:
    void lineEditClicked();

Q_SIGNALS:
    void doubleSpinBoxPressed(double value);
    void spinMousePress();
};

// A label whose picture keeps its colours when disabled: drawn stretched over the whole
// label, without greying (and nothing when it has no picture).
class TNoGrayLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TNoGrayLabel(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

protected:
    void paintEvent(QPaintEvent *event) override;
};

class TTableWidgetItemName : public QTableWidgetItem
{
public:
    explicit TTableWidgetItemName(const QString &text) : QTableWidgetItem(text) {}
    bool operator<(const QTableWidgetItem &other) const override;
};

// Keeps a pixmap and shows it in the label's size: fit mode 1 fills the label keeping the
// aspect ratio by expanding (smooth), any other mode shows it unscaled.
class TScalableImage : public QLabel
{
    Q_OBJECT
public:
    explicit TScalableImage(QWidget *parent = nullptr);
    void setFitMode(int mode);
    int fitMode() const { return m_fitMode; }
    void setImage(const QPixmap &pixmap);
    const QPixmap &image() const { return m_image; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showScaled();
    QPixmap m_image;
    int m_fitMode = 1;
};

// The screenshot of a newer cloud version of a project with the caption "Update available".
class TProjectUpdatePreviewWidget : public QLabel
{
    Q_OBJECT
public:
    explicit TProjectUpdatePreviewWidget(QWidget *parent = nullptr);
    void setPreview(const QPixmap &pixmap);

private:
    QLabel *m_caption = nullptr;
};
