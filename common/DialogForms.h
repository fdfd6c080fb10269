// The two forms of the styled dialogs, built in code: the warning form "showWarningDialog"
// (title, close button, message, OK / Cancel) and the text-input form "saveProjectNameDialog".
// Object names, dynamic properties (the hooks of the style sheets), texts, sizes and
// connections are fixed; callers get the widgets they fill. GUI thread only.
#pragma once

class QDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QWidget;
class TPButton;

struct WarningDialogUi {
    QLabel *titleLbl = nullptr;
    TPButton *cancelXButton = nullptr;
    QLabel *errorLbl = nullptr;
    QWidget *buttonFrame = nullptr;
    TPButton *okButton = nullptr;
    TPButton *cancelButton = nullptr;
};

struct SaveProjectNameDialogUi {
    QLabel *formTitle = nullptr;
    TPButton *cancelXButton = nullptr;
    QLabel *formText = nullptr;
    QLineEdit *projectNameLbl = nullptr;
    TPButton *okButton = nullptr;
    TPButton *cancelButton = nullptr;
};

WarningDialogUi SetupWarningDialogUi(QDialog *dialog);
SaveProjectNameDialogUi SetupSaveProjectNameDialogUi(QDialog *dialog);
void RetranslateSaveProjectNameDialogUi(QDialog *dialog, const SaveProjectNameDialogUi &ui);
