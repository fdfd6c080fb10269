#include "common/ConfirmDialog.h"

#include "common/BatchMode.h"
#include "common/Compositor.h"
#include "common/ModalDialogRunner.h"
#include "common/ScreenScaling.h"
#include "common/Settings.h"
#include "common/StyleSheet.h"
#include "common/UserDataFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>

#include <memory>

namespace {
namespace confirm_dialog_detail {

constexpr int kButtonIconSize = 26;

QSize ScaledIconSize()
{
    return QSize(ScaleToScreenWidth(kButtonIconSize), ScaleToScreenHeight(kButtonIconSize));
}

std::unique_ptr<QWidget> MakeOverlay(QWidget *parent)
{
    // A half-transparent window of its own needs a compositor; without one it would be a
    // black screen. Then the active window is darkened from inside, or nothing is.
    if (!parent && !CompositorRuns()) {
        parent = QApplication::activeWindow();
        if (!parent)
            return nullptr;
    }
    auto overlay = std::make_unique<QWidget>(parent);
    if (parent) {
        overlay->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 50%);"));
        overlay->setGeometry(parent->rect());
    } else {
        overlay->setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
        overlay->setStyleSheet(QStringLiteral("background: black;"));
        overlay->setWindowOpacity(0.5);
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            overlay->setGeometry(screen->geometry());
    }
    overlay->show();
    return overlay;
}

void Centre(QDialog *dialog)
{
    QRect area;
    if (g_batchMode) {
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            dialog->move(screen->geometry().center() - QPoint(dialog->width() / 2, dialog->height() / 2 + 100));
        return;
    }
    if (QWidget *parent = dialog->parentWidget())
        area = QRect(parent->mapToGlobal(QPoint(0, 0)), parent->size());
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->geometry();
    if (area.isValid())
        dialog->move(area.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
}

} // namespace confirm_dialog_detail
} // namespace

using namespace confirm_dialog_detail;

TPButton::TPButton(QWidget *parent) : QPushButton(parent)
{}

TPButton::TPButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
{}

TConfirmDialog::TConfirmDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{}

void TConfirmDialog::showEvent(QShowEvent *)
{
    Q_EMIT dialogShowEvent();
}

QString DialogOkIconPath()
{
    return ResourcesFolder() + QStringLiteral("32x32/TB_18_a.png");
}

QString DialogCancelIconPath()
{
    return ResourcesFolder() + QStringLiteral("32x32/IKD_32_01_a.png");
}

void SetupDialogButtons(TConfirmDialog *dialog, QAbstractButton *okButton, QAbstractButton *cancelButton,
                        QAbstractButton *closeButton)
{
    const auto fixIconSize = [](QAbstractButton *button) {
        if (qobject_cast<TPButton *>(button))
            AdjustIconForResolution(button, ScaledIconSize());
    };
    if (okButton) {
        okButton->setIcon(QIcon(DialogOkIconPath()));
        QObject::connect(okButton, &QAbstractButton::clicked, dialog, [dialog] { dialog->answer = kDialogYes; });
        fixIconSize(okButton);
    }
    if (cancelButton) {
        cancelButton->setIcon(QIcon(DialogCancelIconPath()));
        QObject::connect(cancelButton, &QAbstractButton::clicked, dialog, [dialog] { dialog->answer = kDialogNo; });
        fixIconSize(cancelButton);
    }
    if (!closeButton)
        return;
    closeButton->setIcon(QIcon(DialogCancelIconPath()));
    closeButton->setText(QString());
    QObject::connect(closeButton, &QAbstractButton::clicked, dialog, [dialog] { dialog->answer = kDialogNo; });
    fixIconSize(closeButton);
}

void AddDialogButton(TConfirmDialog *dialog, QAbstractButton *button, int code, const QString &caption,
                     const QString &iconPath)
{
    button->setIcon(iconPath.isEmpty() ? QIcon() : QIcon(iconPath));
    button->setText(caption);
    QObject::connect(button, &QAbstractButton::clicked, dialog, [dialog, code] {
        dialog->answer = code;
        dialog->accept();
    });
    if (qobject_cast<TPButton *>(button))
        AdjustIconForResolution(button, ScaledIconSize());
}

void AdjustIconForResolution(QAbstractButton *button, const QSize &size)
{
    if (ReadIntSetting(QStringLiteral("MainSettings"), QStringLiteral("AdjustForResolution"), 0) == 1)
        button->setIcon(RescaleIcon(button->icon(), size));
    button->setIconSize(size);
}

QIcon RescaleIcon(const QIcon &icon, const QSize &size)
{
    static const QIcon::Mode modes[] = {QIcon::Selected, QIcon::Active, QIcon::Normal, QIcon::Disabled};
    QIcon scaled;
    for (const QIcon::State state : {QIcon::Off, QIcon::On}) {
        for (const QIcon::Mode mode : modes) {
            const QPixmap pixmap = icon.pixmap(size, mode, state);
            if (!pixmap.isNull())
                scaled.addPixmap(pixmap.scaled(size, Qt::KeepAspectRatio, Qt::FastTransformation), mode, state);
        }
    }
    return scaled;
}

int ExecStyledDialog(QDialog *dialog, int width, int height)
{
    LoadStyleSheet(QStringLiteral("settings_stylesheet.txt"), dialog);
    dialog->setFixedSize(ScaleToScreenWidth(width), ScaleToScreenHeight(height));
    const std::unique_ptr<QWidget> overlay = MakeOverlay(dialog->parentWidget());
    Centre(dialog);
    dialog->raise();
    return RunModalDialog(*dialog);
}
