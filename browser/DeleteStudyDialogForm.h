// DeleteStudyDialogForm: the widgets of the confirmation shown before a study is deleted
// from the local database ("Delete study", "Delete study:" + the study's text + "?", OK and
// Cancel). The record holds non-owning pointers; the dialog owns the widgets. GUI thread.
#pragma once

class QDialog;
class QFrame;
class QLabel;
class TPButton;

struct DeleteStudyDialogForm {
    QFrame *frame = nullptr;
    QFrame *frame_2 = nullptr;
    QFrame *frame_3 = nullptr;
    QLabel *label_2 = nullptr; // the caption
    QLabel *label = nullptr;   // "Delete study:"
    QLabel *studyId = nullptr;
    TPButton *cancelXButton = nullptr;
    TPButton *okButton = nullptr;
    TPButton *cancelButton = nullptr;

    // Builds the tree on the dialog; each of the three buttons closes it.
    void setupUi(QDialog *dialog);
    void retranslateUi(QDialog *dialog);
};

// Runs the confirmation for the study text over the parent; true only for OK.
bool ConfirmStudyDeletion(QWidget *parent, const QString &studyText);
