#include "browser/window/WidgetKit.h"

#include "common/ModalDialogRunner.h"
#include "common/ScreenScaling.h"
#include "common/Settings.h"

#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QHash>
#include <QIcon>
#include <QImageReader>
#include <QMessageBox>
#include <QVBoxLayout>

#include <cmath>

QString ButtonImagesFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/32x32");
}

QString ButtonImagePath(const QString &name)
{
    return QStringLiteral("%1/%2").arg(ButtonImagesFolder(), name);
}

void ShowMessageBox(QWidget *parent, int icon, const QString &title, const QString &text)
{
    QMessageBox box(static_cast<QMessageBox::Icon>(icon), title, text, QMessageBox::Ok, parent);
    RunModalDialog(box);
}

QColor StringToColor(const QString &text)
{
    QString compact = text;
    compact.remove(QLatin1Char(' '));
    const QStringList parts = compact.split(QLatin1Char(','), Qt::SkipEmptyParts);
    int channels[3] = {0, 0, 0};
    for (int i = 0; i < 3 && i < parts.size(); ++i)
        channels[i] = parts.at(i).toInt();
    return QColor(channels[0], channels[1], channels[2]);
}

QString JoinLines(const QString &first, const QString &second)
{
    if (first.isEmpty())
        return second;
    if (second.isEmpty())
        return first;
    return first + QLatin1Char('\n') + second;
}

namespace {
// A modal colour picker without parent, run through the program's modal-dialog seam; an
// invalid colour when cancelled.
QColor PickColor(const QColor &initial)
{
    QColorDialog dialog;
    dialog.setWindowTitle(QString());
    dialog.setCurrentColor(initial);
    if (RunModalDialog(dialog) != QDialog::Accepted)
        return QColor();
    return dialog.selectedColor();
}
} // namespace

void SetWidgetToolTip(QWidget *widget, const QString &text)
{
    widget->setToolTip(text);
}

TColorButton::TColorButton(QWidget *parent) : QPushButton(parent)
{}

void TColorButton::setColor(const QColor &colour)
{
    if (!colour.isValid())
        return;
    QPixmap swatch(16, 16);
    swatch.fill(colour);
    setIcon(QIcon(swatch));
    m_color = colour;
}

void TColorButton::pickColour()
{
    setColor(PickColor(Qt::white));
    Q_EMIT clicked(false);
}

void TColorButton::mousePressEvent(QMouseEvent *event)
{
    QAbstractButton::mousePressEvent(event);
    pickColour();
}

void TColorButton::keyPressEvent(QKeyEvent *event)
{
    QPushButton::keyPressEvent(event);
    pickColour();
}

TDoubleSpinBox::TDoubleSpinBox(QWidget *parent) : QDoubleSpinBox(parent)
{}

void TDoubleSpinBox::lineEditClicked()
{
    Q_EMIT doubleSpinBoxPressed(value());
    lineEdit()->selectAll();
}

TNoGrayLabel::TNoGrayLabel(QWidget *parent, Qt::WindowFlags flags) : QLabel(parent, flags)
{}

void TNoGrayLabel::paintEvent(QPaintEvent *event)
{
    if (isEnabled()) {
        QLabel::paintEvent(event);
        return;
    }
    const QPixmap picture = pixmap(Qt::ReturnByValue);
    if (picture.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(rect(), picture);
}

bool TTableWidgetItemName::operator<(const QTableWidgetItem &other) const
{
    return text().toUpper() < other.text().toUpper();
}

TScalableImage::TScalableImage(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setMinimumSize(1, 1);
}

void TScalableImage::setFitMode(int mode)
{
    m_fitMode = mode;
}

void TScalableImage::setImage(const QPixmap &pixmap)
{
    m_image = pixmap;
    showScaled();
}

void TScalableImage::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    showScaled();
}

void TScalableImage::showScaled()
{
    if (m_image.isNull()) {
        setPixmap(QPixmap());
        return;
    }
    if (m_fitMode == 1 && width() > 0 && height() > 0)
        setPixmap(m_image.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    else
        setPixmap(m_image);
}

TProjectUpdatePreviewWidget::TProjectUpdatePreviewWidget(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("projectUpdatePreview"));
    setScaledContents(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    m_caption = new QLabel(tr("Update available"), this);
    m_caption->setObjectName(QStringLiteral("updateAvailableCaption"));
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setStyleSheet(QStringLiteral("color: white; background: rgba(0, 0, 0, 50%);"));
    layout->addWidget(m_caption);
}

void TProjectUpdatePreviewWidget::setPreview(const QPixmap &pixmap)
{
    setPixmap(pixmap);
}
