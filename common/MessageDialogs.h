// The styled message and input dialogs shared by the browser, the viewer and the CAD side.
//
// Every dialog is built for the call, run modally through ExecStyledDialog (so through
// RunModalDialog, the seam tests answer them by) and destroyed. Questions return Yes (16384)
// or No (65536); a dialog closed without a button press counts as No. GUI thread only, except
// ShowExceptionMessage, which from another thread logs at once and shows its dialog on the
// GUI thread later, and without a QApplication only logs.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <exception>

class QWidget;

// Appends "\n" + what() (UTF-8) when given an exception, logs "CatchException:" + message and
// shows it in the warning dialog (OK only).
void ShowExceptionMessage(const QString &message, const std::exception *exception = nullptr);

// title empty: "Warning". showSecondButton: Cancel (or No) shown. yesNo: captions Yes / No.
// growWithLines: the height grows by one line height per "\n"-separated part of the message.
int ShowQuestionDialog(const QString &message, const QString &title = QString(), bool showSecondButton = true,
                       QWidget *parent = nullptr, bool yesNo = false, bool growWithLines = false);

// One button per (code, caption) pair; the pressed button's code, or 65536 when closed.
int ShowButtonsDialog(const QString &title, const QString &message, const QList<QPair<int, QString>> &buttons,
                      QWidget *parent = nullptr);

// A standard information box ("Information", OK).
void ShowInformation(const char *message, QWidget *parent = nullptr);
// A standard warning box with the given title and text (OK).
void ShowWarning(const QString &title, const QString &text, QWidget *parent = nullptr);

// The entered text, untrimmed; ok (may be null) tells whether the dialog was accepted.
QString ShowTextInputDialog(QWidget *parent, const QString &title, const QString &label, const QString &initial,
                            bool *ok);
bool ExecTextInputDialog(const QString &title, const QString &label, QString &text, const QString &initial,
                         QWidget *parent = nullptr);

// The base height of a question dialog: 170, plus one line height per part of the message when growing.
int QuestionDialogHeight(const QString &message, bool growWithLines, int lineHeight);
