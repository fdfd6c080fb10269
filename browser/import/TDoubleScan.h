// TDoubleScan: the double-scan dialog. The user names the second scan (the prosthesis scan
// of the patient shown) and chooses whether it comes as a folder or as files; the name is
// appended to the new series' identifier and becomes its description. GUI thread only.
#pragma once

#include "common/ConfirmDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;

class TDoubleScan : public TConfirmDialog
{
    Q_OBJECT
public:
    explicit TDoubleScan(QWidget *parent = nullptr);

    // Runs the dialog (700 x 320 before scaling) for the patient; the chosen scan name, or
    // an empty text when closed without a choice. importFolder receives the folder choice.
    QString run(const QString &patientName, bool &importFolder);

    QLineEdit *nameEdit() const { return m_name; }
    QCheckBox *folderCheck() const { return m_folder; }

private:
    QLabel *m_patient = nullptr;
    QLineEdit *m_name = nullptr;
    QCheckBox *m_folder = nullptr;
};
