// Small widgets and helpers shared by the browser's table rows: the kit's tool button with
// its five state pictures, a label without the disabled grey, a table item that compares
// its text in capitals, a label that keeps and scales a picture, the "Update available"
// preview of a project row, a colour text reader and the resource folder of the buttons.
// GUI thread only.
#pragma once

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QTableWidgetItem>
#include <QToolButton>

// "<application folder>/../Resources/32x32" (no trailing slash).
QString ButtonImagesFolder();
// ButtonImagesFolder() + "/" + name.
QString ButtonImagePath(const QString &name);
// The picture of a button file scaled to 42 x 42 (null for a missing file), read once per path.
QPixmap ButtonPicture(const QString &path);

// A message box with one OK button, run through the program's modal-dialog seam.
void ShowMessageBox(QWidget *parent, int icon, const QString &title, const QString &text);

// Three numbers separated by commas ("18, 33, 52"); blanks are ignored, empty parts
// skipped, a part that is not a number (or a missing part) gives 0.
QColor StringToColor(const QString &text);

// The two texts joined by a line break; an empty part gives the other part alone.
QString JoinLines(const QString &first, const QString &second);

class TButton : public QToolButton
{
    Q_OBJECT
public:
    explicit TButton(QWidget *parent = nullptr);

    // normal, highlighted, hover, pressed, disabled: an empty hover or pressed picture takes
    // the highlighted one; the icon is built only when normal or highlighted is given.
    void setImages(const QString &normal, const QString &highlighted, const QString &hover = QString(),
                   const QString &pressed = QString(), const QString &disabled = QString());
    static void setTextAndStyle(QToolButton *button, const QString &caption, Qt::ToolButtonStyle style);

Q_SIGNALS:
    void buttonEnterSignal();

protected:
    void enterEvent(QEvent *event) override;
};

// Sets the button's icon size (screen-scaled when "MainSettings/AdjustForResolution" is 1).
void AdjustIconForResolution(QAbstractButton *button, const QSize &size);
void SetWidgetToolTip(QWidget *widget, const QString &text);

class TNoGrayLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TNoGrayLabel(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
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
