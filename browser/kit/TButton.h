// TButton: the house tool button of the browser's tables and the viewer's overlays: five
// state pictures, hover signals, an optional colour swatch. Right and middle presses are
// ignored (neither pressed nor reported). GUI thread only.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QToolButton>

class QMenu;

// The picture of a button file scaled to 42 x 42 (null for a missing file), read once per path.
QPixmap ButtonPicture(const QString &path);

// The house tool button: five state pictures, hover signals, an optional colour swatch.
// Right and middle presses are ignored (neither pressed nor reported). With fitIconToText
// set, every resize makes the icon (iconBaseSize's width) x (height - line height - 10),
// two line heights when the text holds a line break.
class TButton : public QToolButton
{
    Q_OBJECT
public:
    explicit TButton(QWidget *parent = nullptr);

    // on-state, normal, on-state hover, hover, disabled picture files: an empty hover
    // picture takes the normal one. The icon is built (at 42 x 42) only when the on-state
    // or the normal picture is given; mouse tracking, instant pop-up, auto-raise always.
    void setImages(const QString &onImage, const QString &normal, const QString &onHover = QString(),
                   const QString &hover = QString(), const QString &disabled = QString());
    void setTextAndStyle(const QString &caption, Qt::ToolButtonStyle style);
    void showTextUnderIcon(bool under);
    QColor color() const { return m_color; }
    // True when the point lies inside the button's frame geometry.
    virtual bool containsPoint(const QPointF &point) const;

    QString onImagePath;
    bool fitIconToText = false;
    QSize iconBaseSize;

public Q_SLOTS:
    // A modal colour picker; an accepted colour becomes the swatch.
    void showColorDialogue();

Q_SIGNALS:
    void buttonEnterSignal();
    void buttonLeftSignal();
    void rightButtonSignal();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend void MakeColorIcon(TButton *button, const QColor &colour);
    friend void SetToolButtonMenu(TButton *button, QMenu *menu);
    QMenu *m_menu = nullptr; // not owned
    QColor m_color;
};

// Stores the colour in the button and makes its icon a swatch of 0.66 of its size.
void MakeColorIcon(TButton *button, const QColor &colour);
// Appends a "TButton {border-style: outset; ...}" rule to the button's style sheet.
void SetButtonBorderStyle(TButton *button, const QString &width, const QString &radius, const QString &colour);
// Gives the button the menu (instant pop-up); a null menu changes nothing.
void SetToolButtonMenu(TButton *button, QMenu *menu);
