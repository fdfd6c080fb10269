// TAnnotationsDialog: the modal dialog that asks for the text of an annotation. OK (or
// Return) emits returnValue with the text typed and accepts; Cancel rejects and emits
// nothing. GUI thread only.
#pragma once

#include <QDialog>

class QLineEdit;

class TAnnotationsDialog : public QDialog
{
    Q_OBJECT
public:
    // flag: 1 starts with the given text selected (editing an existing annotation).
    explicit TAnnotationsDialog(QWidget *parent = nullptr, int flag = 0, const QString &text = QString());
    QLineEdit *GetEdit() const { return m_edit; }

Q_SIGNALS:
    void returnValue(QString string);

private:
    void Confirm();

    QLineEdit *m_edit;
};
