// TEditStudyDialog: the modal "Edit Study" form. It edits eight texts only (study key,
// name, patient ID, exam ID, note, modality, referring physician, date of birth as
// "dd/MM/yyyy"); the caller fills values, runs execute and reads them back on acceptance.
// The study key (value 0) is carried along unseen. GUI thread only.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class TPButton;

class TEditStudyDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TEditStudyDialog(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // "yyyyMMdd" in; value 7 becomes "dd/MM/yyyy" (empty for an invalid date).
    void setDateOfBirth(const QString &yyyymmdd);
    // Value 7 read as "d/M/yyyy", written "yyyyMMdd"; empty when it is no valid date.
    QString dateOfBirth() const;
    int execute();
    void fillFields();
    QLineEdit *edit(int index) const { return m_edits[index]; }

    QString values[8];

public Q_SLOTS:
    void okClicked();
    void cancelClicked();

private:
    QLabel *m_labels[8] = {};
    QLineEdit *m_edits[8] = {};
    TPButton *m_ok = nullptr;
    TPButton *m_cancel = nullptr;
};
