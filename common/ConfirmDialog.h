// The widget kit's styled modal dialog and its buttons.
//
// TConfirmDialog is frameless and stays on top; it keeps an int result code that starts at
// No (65536) and is set by its buttons: SetupDialogButtons makes OK store Yes (16384) and
// cancel / close store No; AddDialogButton makes a button store its own code and accept.
// ExecStyledDialog styles, sizes (scaled to the screen), centres and runs a dialog over a
// darkened parent. GUI thread only.
#pragma once

#include <QDialog>
#include <QPushButton>

class QAbstractButton;

constexpr int kDialogYes = 16384;
constexpr int kDialogNo = 65536;

class TPButton : public QPushButton
{
    Q_OBJECT
public:
    explicit TPButton(QWidget *parent = nullptr);
    explicit TPButton(const QString &text, QWidget *parent = nullptr);
};

class TConfirmDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TConfirmDialog(QWidget *parent = nullptr);

    int resultCode() const { return m_resultCode; }
    void setResultCode(int code) { m_resultCode = code; }

private:
    int m_resultCode = kDialogNo;
};

// Icons of the dialog buttons, under the resources folder.
QString DialogOkIconPath();
QString DialogCancelIconPath();

void SetupDialogButtons(TConfirmDialog *dialog, QAbstractButton *okButton, QAbstractButton *cancelButton,
                        QAbstractButton *closeButton);
void AddDialogButton(TConfirmDialog *dialog, QAbstractButton *button, int code, const QString &caption,
                     const QString &iconPath);

// Sets "settings_stylesheet.txt", fixes the (scaled) size, darkens the parent (or the primary
// screen), centres the dialog, runs it modally and removes the darkening; the exec result.
int ExecStyledDialog(QDialog *dialog, int width, int height);
