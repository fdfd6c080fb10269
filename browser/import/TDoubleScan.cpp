#include "browser/import/TDoubleScan.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TDoubleScan::TDoubleScan(QWidget *parent) : TConfirmDialog(parent)
{
    setObjectName(QStringLiteral("doubleScanDialog"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QHBoxLayout();
    auto *caption = new QLabel(tr("Double scan"), this);
    caption->setProperty("dialogTitleLabel", true);
    auto *close = new TPButton(QStringLiteral("X"), this);
    close->setObjectName(QStringLiteral("cancelXButton"));
    close->setProperty("closeXButton", true);
    title->addWidget(caption, 1);
    title->addWidget(close);
    layout->addLayout(title);
    m_patient = new QLabel(this);
    m_patient->setObjectName(QStringLiteral("patientLabel"));
    m_patient->setProperty("largerFontLabel", true);
    layout->addWidget(m_patient);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("scanName"));
    m_name->setPlaceholderText(tr("Scan name (e.g. prosthesis)"));
    layout->addWidget(m_name);
    m_folder = new QCheckBox(tr("Import a folder"), this);
    m_folder->setObjectName(QStringLiteral("importFolder"));
    layout->addWidget(m_folder);
    auto *buttons = new QHBoxLayout();
    auto *ok = new TPButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    auto *cancel = new TPButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    layout->addLayout(buttons);
    SetupDialogButtons(this, ok, cancel, close);
    for (QPushButton *button :
         {static_cast<QPushButton *>(ok), static_cast<QPushButton *>(cancel), static_cast<QPushButton *>(close)})
        connect(button, &QPushButton::clicked, this, &QDialog::close);
}

QString TDoubleScan::run(const QString &patientName, bool &importFolder)
{
    m_patient->setText(patientName);
    answer = kDialogNo;
    ExecStyledDialog(this, 700, 320);
    importFolder = m_folder->isChecked();
    return answer == kDialogYes ? m_name->text().trimmed() : QString();
}
