#include "OrvanView/report/TAnnotationsDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TAnnotationsDialog::TAnnotationsDialog(QWidget *parent, int flag, const QString &text) : QDialog(parent)
{
    setWindowTitle(tr("Annotation"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Annotation text:"), this));
    m_edit = new QLineEdit(text, this);
    m_edit->setObjectName(QStringLiteral("annotationText"));
    if (flag == 1)
        m_edit->selectAll();
    layout->addWidget(m_edit);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &TAnnotationsDialog::Confirm);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TAnnotationsDialog::Confirm()
{
    Q_EMIT returnValue(m_edit->text());
    accept();
}
