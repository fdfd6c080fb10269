// The widget kit's styled modal dialog and its buttons.
//
// TConfirmDialog is frameless and stays on top; its answer starts at No (65536) and is set
// by its buttons: SetupDialogButtons makes OK store Yes (16384) and cancel / close store
// No (closing is left to the form's own connections); AddDialogButton makes a button
// store its own value and accept. Callers read answer after ExecStyledDialog, not the
// exec result. ExecStyledDialog styles, sizes (scaled to the screen), centres and runs a
// dialog over a darkened parent. Only TPButton buttons get the scaled dialog icon size.
// GUI thread only.
#pragma once

#include <QDialog>
#include <QPushButton>

class QAbstractButton;
class QIcon;
class QSize;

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

    // The button the user chose.
    int answer = kDialogNo;

Q_SIGNALS:
    void dialogShowEvent();

protected:
    // Only reports the show.
    void showEvent(QShowEvent *event) override;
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

// Sets the button's icon size to size; when "MainSettings/AdjustForResolution" is 1 its
// icon is first replaced by RescaleIcon(icon, size). Callers pass sizes already scaled.
void AdjustIconForResolution(QAbstractButton *button, const QSize &size);
// Every present pixmap of the icon (each mode and state) scaled to the size, keeping the
// aspect ratio, unfiltered.
QIcon RescaleIcon(const QIcon &icon, const QSize &size);
