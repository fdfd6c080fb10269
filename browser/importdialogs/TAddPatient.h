// TAddPatient: the small modal form in which the user enters a new patient: first name,
// surname, date of birth ("DD/MM/YYYY" typed through an input mask) and notes. It converts
// the texts and checks nothing; the browser toolbar creates the patient from them. Made for
// one patient and destroyed afterwards. GUI thread only.
#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class TButton;
class TPButton;

class TAddPatient : public QDialog
{
    Q_OBJECT
public:
    explicit TAddPatient(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // Runs the form (700 x 320 scaled, over the dimmed parent); 1 when accepted. Accepted:
    // the texts as typed, the date as "yyyyMMdd" or empty when it is not a valid date;
    // otherwise all four outputs are empty.
    int execNewPatient(QString &name, QString &surname, QString &dateOfBirth, QString &notes);

    QLineEdit *nameEdit() const { return m_name; }
    QLineEdit *surnameEdit() const { return m_surname; }
    QLineEdit *dobEdit() const { return m_dob; }
    QPlainTextEdit *notesEdit() const { return m_notes; }

private:
    QLineEdit *m_name = nullptr;
    QLineEdit *m_surname = nullptr;
    QLineEdit *m_dob = nullptr;
    QPlainTextEdit *m_notes = nullptr;
    TButton *m_info = nullptr;
    TButton *m_close = nullptr;
    TPButton *m_ok = nullptr;
    TPButton *m_cancel = nullptr;
};

// "d/M/yyyy" (leading zeros allowed) as "yyyyMMdd"; empty for anything that is not a date.
QString DateOfBirthFromTyped(const QString &typed);
