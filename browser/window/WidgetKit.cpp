#include "browser/window/WidgetKit.h"

#include "common/ModalDialogRunner.h"
#include "common/ScreenScaling.h"
#include "common/Settings.h"

#include <QCoreApplication>
#include <QHash>
#include <QIcon>
#include <QImageReader>
#include <QMessageBox>
#include <QVBoxLayout>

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

void TButton::enterEvent(QEvent *event)
{
    QToolButton::enterEvent(event);
    Q_EMIT buttonEnterSignal();
}

void TButton::setImages(const QString &normal, const QString &highlighted, const QString &hover, const QString &pressed,
                        const QString &disabled)
{
    setMouseTracking(true);
    const QString hoverPath = hover.isEmpty() ? highlighted : hover;
    const QString pressedPath = pressed.isEmpty() ? highlighted : pressed;
    if (!normal.isEmpty() || !highlighted.isEmpty()) {
        const auto picture = [](const QString &path) { return ButtonPicture(path); };
        QIcon icon;
        icon.addPixmap(picture(normal), QIcon::Normal, QIcon::Off);
        icon.addPixmap(picture(hoverPath), QIcon::Active, QIcon::Off);
        icon.addPixmap(picture(highlighted), QIcon::Selected, QIcon::Off);
        icon.addPixmap(picture(highlighted), QIcon::Normal, QIcon::On);
        icon.addPixmap(picture(highlighted), QIcon::Selected, QIcon::On);
        icon.addPixmap(picture(pressedPath), QIcon::Active, QIcon::On);
        icon.addPixmap(picture(disabled), QIcon::Disabled, QIcon::Off);
        icon.addPixmap(picture(disabled), QIcon::Disabled, QIcon::On);
        setIcon(icon);
    }
    setPopupMode(QToolButton::InstantPopup);
    setAutoRaise(true);
}

void TButton::setTextAndStyle(QToolButton *button, const QString &caption, Qt::ToolButtonStyle style)
{
    button->setText(caption);
    button->setToolButtonStyle(style);
}

void AdjustIconForResolution(QAbstractButton *button, const QSize &size)
{
    if (ReadStringSetting(QStringLiteral("MainSettings"), QStringLiteral("AdjustForResolution"), QStringLiteral("0")) ==
        QLatin1String("1")) {
        const QSize scaled(ScaleToScreenWidth(size.width()), ScaleToScreenHeight(size.height()));
        button->setIconSize(scaled);
        return;
    }
    button->setIconSize(size);
}

void SetWidgetToolTip(QWidget *widget, const QString &text)
{
    widget->setToolTip(text);
}

TNoGrayLabel::TNoGrayLabel(QWidget *parent, Qt::WindowFlags flags) : QLabel(parent, flags)
{}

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
