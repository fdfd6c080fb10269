#include "common/MessageDialogs.h"

#include "common/ConfirmDialog.h"
#include "common/DialogForms.h"
#include "common/ModalDialogRunner.h"
#include "common/SimpleLogger.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QThread>

namespace {
namespace message_dialogs_detail {

bool HasGui()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

bool OnGuiThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

void ShowWarning(const QString &message)
{
    TConfirmDialog dialog;
    const WarningDialogUi ui = SetupWarningDialogUi(&dialog);
    SetupDialogButtons(&dialog, ui.okButton, ui.cancelButton, ui.cancelXButton);
    ui.errorLbl->setText(message);
    ui.cancelButton->hide();
    ExecStyledDialog(&dialog, 650, 170);
}

QString RunTextInput(QWidget *parent, const QString &title, const QString &label, const QString &initial,
                     bool &accepted)
{
    TConfirmDialog dialog(parent);
    const SaveProjectNameDialogUi ui = SetupSaveProjectNameDialogUi(&dialog);
    SetupDialogButtons(&dialog, ui.okButton, ui.cancelButton, ui.cancelXButton);
    ui.formTitle->setText(title);
    ui.formText->setText(label);
    ui.projectNameLbl->setText(initial);
    accepted = ExecStyledDialog(&dialog, 650, 175) == QDialog::Accepted;
    return accepted ? ui.projectNameLbl->text() : QString();
}

} // namespace message_dialogs_detail
} // namespace

using namespace message_dialogs_detail;

void ShowExceptionMessage(const QString &message, const std::exception *exception)
{
    QString text = message;
    if (exception)
        text += QLatin1Char('\n') + QString::fromUtf8(exception->what());
    LogLine(QStringLiteral("CatchException:") + text);
    if (!HasGui())
        return;
    if (!OnGuiThread()) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [text] { ShowWarning(text); }, Qt::QueuedConnection);
        return;
    }
    ShowWarning(text);
}

int QuestionDialogHeight(const QString &message, bool growWithLines, int lineHeight)
{
    if (!growWithLines)
        return 170;
    return 170 + message.split(QLatin1Char('\n')).size() * lineHeight;
}

int ShowQuestionDialog(const QString &message, const QString &title, bool showSecondButton, QWidget *parent, bool yesNo,
                       bool growWithLines)
{
    TConfirmDialog dialog(parent);
    const WarningDialogUi ui = SetupWarningDialogUi(&dialog);
    if (yesNo) {
        ui.okButton->setText(QCoreApplication::translate("QObject", "Yes"));
        ui.cancelButton->setText(QCoreApplication::translate("QObject", "No"));
    }
    SetupDialogButtons(&dialog, ui.okButton, ui.cancelButton, ui.cancelXButton);
    const int height = QuestionDialogHeight(message, growWithLines, QFontMetrics(dialog.font()).height());
    ui.errorLbl->setText(message);
    if (!title.isEmpty())
        ui.titleLbl->setText(title);
    if (!showSecondButton)
        ui.cancelButton->hide();
    ExecStyledDialog(&dialog, 650, height);
    return dialog.answer;
}

int ShowButtonsDialog(const QString &title, const QString &message, const QList<QPair<int, QString>> &buttons,
                      QWidget *parent)
{
    TConfirmDialog dialog(parent);
    const WarningDialogUi ui = SetupWarningDialogUi(&dialog);
    ui.errorLbl->setText(message);
    if (!title.isEmpty())
        ui.titleLbl->setText(title);
    ui.okButton->hide();
    ui.cancelButton->hide();
    for (const auto &pair : buttons) {
        auto *button = new TPButton(ui.buttonFrame);
        button->setProperty("okCancelButton", true);
        AddDialogButton(&dialog, button, pair.first, pair.second, QString());
        ui.buttonFrame->layout()->addWidget(button);
    }
    ExecStyledDialog(&dialog, 650, 175);
    return dialog.answer;
}

void ShowInformation(const char *message, QWidget *parent)
{
    QMessageBox box(QMessageBox::Information, QCoreApplication::translate("QObject", "Information"),
                    QCoreApplication::translate("QObject", message), QMessageBox::Ok, parent);
    RunModalDialog(box);
}

void ShowWarning(const QString &title, const QString &text, QWidget *parent)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    RunModalDialog(box);
}

QString ShowTextInputDialog(QWidget *parent, const QString &title, const QString &label, const QString &initial,
                            bool *ok)
{
    bool accepted = false;
    const QString text = RunTextInput(parent, title, label, initial, accepted);
    if (ok)
        *ok = accepted;
    return text;
}

bool ExecTextInputDialog(const QString &title, const QString &label, QString &text, const QString &initial,
                         QWidget *parent)
{
    bool accepted = false;
    text = RunTextInput(parent, title, label, initial, accepted);
    return accepted;
}
