#include "common/ConfirmDialog.h"
#include "common/ModalDialogRunner.h"
#include "common/ScreenScaling.h"

#include <QHBoxLayout>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

namespace confirm_dialog_test {

struct Form {
    TConfirmDialog dialog;
    TPButton *ok = new TPButton(QStringLiteral("OK"), &dialog);
    TPButton *cancel = new TPButton(QStringLiteral("Cancel"), &dialog);
    QToolButton *close = new QToolButton(&dialog);
    Form()
    {
        QObject::connect(ok, &QAbstractButton::clicked, &dialog, &QDialog::accept);
        QObject::connect(cancel, &QAbstractButton::clicked, &dialog, &QDialog::accept);
        QObject::connect(close, &QAbstractButton::clicked, &dialog, &QDialog::reject);
        close->setText(QStringLiteral("x"));
        close->setIconSize(QSize(7, 7));
        SetupDialogButtons(&dialog, ok, cancel, close);
    }
};

TEST(ConfirmDialog, ButtonsSetTheAnswerAndOnlyDialogButtonsGetTheIconSize)
{
    SetScreenScalingSwitch(0);
    const struct {
        const char *press;
        int answer;
    } cases[] = {{"ok", kDialogYes}, {"cancel", kDialogNo}, {"close", kDialogNo}, {"none", kDialogNo}};
    for (const auto &c : cases) {
        Form form;
        EXPECT_EQ(form.dialog.windowFlags(),
                  Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        EXPECT_EQ(form.ok->iconSize(), QSize(26, 26));
        EXPECT_EQ(form.close->iconSize(), QSize(7, 7)); // not a dialog button: size kept
        EXPECT_TRUE(form.close->text().isEmpty());
        QSignalSpy shown(&form.dialog, &TConfirmDialog::dialogShowEvent);
        ScopedModalResponder respond([&](QDialog &) {
            const QString press = QString::fromLatin1(c.press);
            if (press == "ok")
                form.ok->click();
            else if (press == "cancel")
                form.cancel->click();
            else if (press == "close")
                form.close->click();
            else
                form.dialog.reject();
        });
        ExecStyledDialog(&form.dialog, 650, 170);
        EXPECT_EQ(form.dialog.answer, c.answer) << c.press;
        EXPECT_EQ(shown.count(), 1);
        EXPECT_EQ(form.dialog.size(), QSize(650, 170));
    }
}

TEST(ConfirmDialog, AddedButtonClosesWithItsOwnValue)
{
    TConfirmDialog dialog;
    auto *extra = new TPButton(&dialog);
    AddDialogButton(&dialog, extra, 2, QStringLiteral("Later"), QString());
    EXPECT_EQ(extra->text(), QStringLiteral("Later"));
    EXPECT_TRUE(extra->icon().isNull());
    ScopedModalResponder respond([&](QDialog &) { extra->click(); });
    EXPECT_EQ(ExecStyledDialog(&dialog, 300, 100), QDialog::Accepted);
    EXPECT_EQ(dialog.answer, 2);
}

TEST(ConfirmDialog, RescaledIconsKeepEveryModeAndState)
{
    QPixmap red(64, 32), blue(64, 32);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    QIcon icon;
    icon.addPixmap(red, QIcon::Normal, QIcon::Off);
    icon.addPixmap(blue, QIcon::Active, QIcon::On);
    const QIcon scaled = RescaleIcon(icon, QSize(16, 16));
    const QPixmap normal = scaled.pixmap(QSize(16, 16), QIcon::Normal, QIcon::Off);
    EXPECT_EQ(normal.size(), QSize(16, 8));
    EXPECT_EQ(normal.toImage().pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(scaled.pixmap(QSize(16, 16), QIcon::Active, QIcon::On).toImage().pixelColor(1, 1), QColor(Qt::blue));
}

} // namespace confirm_dialog_test
