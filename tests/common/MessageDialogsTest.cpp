#include "common/BatchMode.h"
#include "common/ConfirmDialog.h"
#include "common/MessageDialogs.h"
#include "common/ModalDialogRunner.h"
#include "common/SimpleLogger.h"
#include "common/UserDataFolder.h"

#include <QDir>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

QString LabelText(QDialog &dialog, const char *name)
{
    auto *label = dialog.findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<none>");
}

bool Visible(QDialog &dialog, const char *name)
{
    auto *widget = dialog.findChild<QWidget *>(QString::fromLatin1(name));
    return widget && !widget->isHidden();
}

TEST(MessageDialogs, ExceptionMessageIsLoggedAndShown)
{
    QDir().mkpath(GetUserDataFolder());
    StartApplicationLog(QStringLiteral("logDialogs.txt"));
    ApplicationLog()->setEnabled(1);
    QString shown;
    bool cancelVisible = true;
    ScopedModalResponder responder([&](QDialog &dialog) {
        shown = LabelText(dialog, "errorLbl");
        cancelVisible = Visible(dialog, "cancelButton");
        EXPECT_EQ(LabelText(dialog, "titleLbl"), QStringLiteral("Warning"));
        ClickDialogButton(dialog, QStringLiteral("okButton"));
    });
    ShowExceptionMessage(QStringLiteral("Plain"));
    EXPECT_EQ(shown, QStringLiteral("Plain"));
    EXPECT_FALSE(cancelVisible);
    const std::runtime_error empty("");
    ShowExceptionMessage(QStringLiteral("Empty"), &empty);
    EXPECT_EQ(shown, QStringLiteral("Empty\n"));
    const std::runtime_error error("Zähne");
    ShowExceptionMessage(QStringLiteral("Failed"), &error);
    EXPECT_EQ(shown, QStringLiteral("Failed\nZähne"));

    QFile log(ApplicationLog()->path());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromLocal8Bit(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral(":: CatchException:Plain\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(":: CatchException:Failed\nZähne\n")));
}

TEST(MessageDialogs, QuestionAnswersAndHeight)
{
    struct Case {
        const char *button;
        int expected;
    };
    for (const Case &c : {Case{"okButton", kDialogYes}, Case{"cancelButton", kDialogNo},
                          Case{"cancelXButton", kDialogNo}, Case{"", kDialogNo}}) {
        QString ok, cancel, title;
        int height = 0;
        ScopedModalResponder responder([&](QDialog &dialog) {
            ok = dialog.findChild<QAbstractButton *>(QStringLiteral("okButton"))->text();
            cancel = dialog.findChild<QAbstractButton *>(QStringLiteral("cancelButton"))->text();
            title = LabelText(dialog, "titleLbl");
            height = dialog.height();
            if (*c.button)
                ClickDialogButton(dialog, QString::fromLatin1(c.button));
            else
                dialog.reject(); // closed some other way (Escape)
        });
        EXPECT_EQ(ShowQuestionDialog(QStringLiteral("one\ntwo\n"), QStringLiteral("Sure?"), true, nullptr, true, true),
                  c.expected)
            << c.button;
        EXPECT_EQ(ok, QStringLiteral("Yes"));
        EXPECT_EQ(cancel, QStringLiteral("No"));
        EXPECT_EQ(title, QStringLiteral("Sure?"));
        EXPECT_EQ(height, 170 + 3 * QFontMetrics(QApplication::font()).height()); // trailing "\n": one more line
    }
    EXPECT_EQ(QuestionDialogHeight(QStringLiteral("a\nb\nc"), true, 10), 200);
    EXPECT_EQ(QuestionDialogHeight(QStringLiteral("a\nb\nc"), false, 10), 170);
}

TEST(MessageDialogs, ButtonsDialogReturnsTheCodePressed)
{
    int buttons = -1;
    ScopedModalResponder responder([&](QDialog &dialog) {
        const auto list = dialog.findChildren<QAbstractButton *>();
        buttons = 0;
        for (QAbstractButton *b : list)
            if (!b->isHidden() && b->property("okCancelButton").toBool())
                ++buttons;
        for (QAbstractButton *b : list)
            if (b->text() == QStringLiteral("Merge"))
                b->click();
    });
    EXPECT_EQ(
        ShowButtonsDialog(QString(), QStringLiteral("?"), {{7, QStringLiteral("Keep")}, {9, QStringLiteral("Merge")}}),
        9);
    EXPECT_EQ(buttons, 2);
    EXPECT_EQ(ShowButtonsDialog(QString(), QStringLiteral("?"), {}), kDialogNo); // nothing pressed
    EXPECT_EQ(buttons, 0);
}

TEST(MessageDialogs, TextInput)
{
    QString typed = QStringLiteral("  spaced name ");
    const char *button = "okButton";
    ScopedModalResponder responder([&](QDialog &dialog) {
        EXPECT_EQ(LabelText(dialog, "formTitle"), QStringLiteral("Save as"));
        EXPECT_EQ(LabelText(dialog, "formText"), QStringLiteral("Name:"));
        auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("projectNameLbl"));
        EXPECT_EQ(edit->text(), QStringLiteral("initial"));
        edit->setText(typed);
        ClickDialogButton(dialog, QString::fromLatin1(button));
    });
    bool ok = false;
    EXPECT_EQ(ShowTextInputDialog(nullptr, QStringLiteral("Save as"), QStringLiteral("Name:"),
                                  QStringLiteral("initial"), &ok),
              typed);
    EXPECT_TRUE(ok);
    typed.clear();
    QString out = QStringLiteral("x");
    EXPECT_TRUE(
        ExecTextInputDialog(QStringLiteral("Save as"), QStringLiteral("Name:"), out, QStringLiteral("initial")));
    EXPECT_EQ(out, QString());
    button = "cancelXButton";
    typed = QStringLiteral("ignored");
    EXPECT_FALSE(
        ExecTextInputDialog(QStringLiteral("Save as"), QStringLiteral("Name:"), out, QStringLiteral("initial")));
    EXPECT_EQ(out, QString());
    EXPECT_EQ(ShowTextInputDialog(nullptr, QStringLiteral("Save as"), QStringLiteral("Name:"),
                                  QStringLiteral("initial"), &ok),
              QString());
    EXPECT_FALSE(ok);
}

TEST(MessageDialogs, InformationBox)
{
    QString title, text;
    ScopedModalResponder responder([&](QDialog &dialog) {
        auto &box = static_cast<QMessageBox &>(dialog);
        title = box.windowTitle();
        text = box.text();
        box.button(QMessageBox::Ok)->click();
    });
    ShowInformation("Saved.");
    EXPECT_EQ(title, QStringLiteral("Information"));
    EXPECT_EQ(text, QStringLiteral("Saved."));
}

} // namespace

namespace {

TEST(MessageDialogs, BatchModePlacesDialogsAboveTheScreensMiddle)
{
    QWidget window;
    window.setGeometry(10, 10, 300, 200);
    QPoint batchCentre, windowCentre;
    {
        ScopedModalResponder responder([&](QDialog &dialog) { batchCentre = dialog.geometry().center(); });
        g_batchMode = true;
        ShowQuestionDialog(QStringLiteral("Text"), QStringLiteral("Title"), true, &window);
        g_batchMode = false;
    }
    {
        ScopedModalResponder responder([&](QDialog &dialog) { windowCentre = dialog.geometry().center(); });
        ShowQuestionDialog(QStringLiteral("Text"), QStringLiteral("Title"), true, &window);
    }
    const QPoint screenCentre = QGuiApplication::primaryScreen()->geometry().center();
    EXPECT_LE((batchCentre - (screenCentre - QPoint(0, 100))).manhattanLength(), 2);
    EXPECT_LE((windowCentre - window.geometry().center()).manhattanLength(), 2);
}

} // namespace
