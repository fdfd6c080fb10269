#include "browser/kit/TButton.h"

#include "common/ConfirmDialog.h"
#include "common/ModalDialogRunner.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontMetrics>
#include <QHash>
#include <QIcon>
#include <QMouseEvent>
#include <QResizeEvent>

#include <cmath>

// The 42 x 42 pictures of the buttons, read once per path: every row of every table
// builds its buttons from the same few files. GUI thread only.
QPixmap ButtonPicture(const QString &path)
{
    static QHash<QString, QPixmap> pictures;
    if (path.isEmpty())
        return QPixmap();
    auto found = pictures.constFind(path);
    if (found != pictures.constEnd())
        return *found;
    QPixmap picture(path);
    if (!picture.isNull())
        picture = picture.scaled(QSize(42, 42), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    pictures.insert(path, picture);
    return picture;
}

TButton::TButton(QWidget *parent) : QToolButton(parent)
{}

void TButton::setImages(const QString &onImage, const QString &normal, const QString &onHover, const QString &hover,
                        const QString &disabled)
{
    onImagePath = onImage;
    const QString onHoverPath = onHover.isEmpty() ? normal : onHover;
    const QString hoverPath = hover.isEmpty() ? normal : hover;
    if (!onImage.isEmpty() || !normal.isEmpty()) {
        QIcon icon;
        const auto add = [&icon](const QString &path, QIcon::Mode mode, QIcon::State state) {
            icon.addPixmap(ButtonPicture(path), mode, state);
        };
        add(normal, QIcon::Selected, QIcon::Off);
        add(hoverPath, QIcon::Active, QIcon::Off);
        add(normal, QIcon::Normal, QIcon::Off);
        add(disabled, QIcon::Disabled, QIcon::Off);
        add(normal, QIcon::Selected, QIcon::On);
        add(onHoverPath, QIcon::Active, QIcon::On);
        add(onImage, QIcon::Normal, QIcon::On);
        add(disabled, QIcon::Disabled, QIcon::On);
        setIcon(icon);
    }
    setMouseTracking(true);
    setPopupMode(QToolButton::InstantPopup);
    setAutoRaise(true);
    m_menu = nullptr;
}

void TButton::setTextAndStyle(const QString &caption, Qt::ToolButtonStyle style)
{
    setText(caption);
    setToolButtonStyle(style);
}

void TButton::showTextUnderIcon(bool under)
{
    setToolButtonStyle(under ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    repaint();
}

bool TButton::containsPoint(const QPointF &point) const
{
    return frameGeometry().contains(point.toPoint());
}

void TButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton || event->button() == Qt::MiddleButton)
        return;
    QToolButton::mousePressEvent(event);
}

void TButton::enterEvent(QEvent *event)
{
    Q_EMIT buttonEnterSignal();
    QToolButton::enterEvent(event);
}

void TButton::leaveEvent(QEvent *event)
{
    Q_EMIT buttonLeftSignal();
    QToolButton::leaveEvent(event);
}

void TButton::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!fitIconToText)
        return;
    int lineHeight = QFontMetrics(QApplication::font()).height();
    if (text().contains(QLatin1Char('\n')))
        lineHeight *= 2;
    AdjustIconForResolution(this, QSize(iconBaseSize.width(), event->size().height() - lineHeight - 10));
}

void TButton::showColorDialogue()
{
    QColorDialog dialog;
    if (RunModalDialog(dialog) != QDialog::Accepted)
        return;
    MakeColorIcon(this, dialog.selectedColor());
}

void MakeColorIcon(TButton *button, const QColor &colour)
{
    button->m_color = colour;
    QPixmap swatch(int(std::round(button->width() * 0.66)), int(std::round(button->height() * 0.66)));
    swatch.fill(colour);
    button->setIcon(QIcon(swatch));
}

void SetButtonBorderStyle(TButton *button, const QString &width, const QString &radius, const QString &colour)
{
    button->setStyleSheet(button->styleSheet() + QStringLiteral("TButton {border-style: outset;border-width: ") +
                          width + QStringLiteral("px; border-radius: ") + radius +
                          QStringLiteral("px; border-color: ") + colour + QStringLiteral(";}"));
}

void SetToolButtonMenu(TButton *button, QMenu *menu)
{
    if (!menu)
        return;
    button->m_menu = menu;
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
}

