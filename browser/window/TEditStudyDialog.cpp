#include "browser/window/TEditStudyDialog.h"

#include "browser/window/WidgetKit.h"
#include "common/ConfirmDialog.h"
#include "common/ModalDialogRunner.h"
#include "common/ScreenScaling.h"
#include "common/StyleSheet.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>

TEditStudyDialog::TEditStudyDialog(QWidget *parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setObjectName(QStringLiteral("editStudyDialog"));
    static const char *const captions[8] = {"Study id:", "Patient name:", "Patient ID:",    "Exam ID:",
                                            "Note:",     "Modality:",     "Ref. Physician", "DOB (DD/MM/YYYY)"};
    auto *grid = new QGridLayout(this);
    for (int i = 0; i < 8; ++i) {
        m_labels[i] = new QLabel(tr(captions[i]), this);
        m_edits[i] = new QLineEdit(this);
        m_edits[i]->setObjectName(QStringLiteral("edit%1").arg(i));
        if (i == 0) {
            m_labels[i]->hide();
            m_edits[i]->hide();
            continue;
        }
        grid->addWidget(m_labels[i], i, 0);
        grid->addWidget(m_edits[i], i, 1);
    }
    m_edits[7]->setInputMask(QStringLiteral("00/00/0000"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok = new TPButton(tr("OK"), this);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setIcon(QIcon(ButtonImagePath(QStringLiteral("TB_18_a.png"))));
    m_cancel = new TPButton(tr("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setIcon(QIcon(ButtonImagePath(QStringLiteral("TB_17_a.png"))));
    for (TPButton *button : {m_ok, m_cancel}) {
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        AdjustIconForResolution(button, QSize(ScaleToScreenWidth(25), ScaleToScreenHeight(25)));
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    grid->addLayout(buttons, 8, 1);
    setMinimumWidth(ScaleToScreenWidth(520));
    setWindowTitle(tr("Edit Study"));
    LoadStyleSheet(QStringLiteral("settings_stylesheet.txt"), this);
    connect(m_ok, &QPushButton::clicked, this, &TEditStudyDialog::okClicked);
    connect(m_cancel, &QPushButton::clicked, this, &TEditStudyDialog::cancelClicked);
}

void TEditStudyDialog::setDateOfBirth(const QString &yyyymmdd)
{
    const QDate date = QDate::fromString(yyyymmdd, QStringLiteral("yyyyMMdd"));
    values[7] = date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString TEditStudyDialog::dateOfBirth() const
{
    const QDate date = QDate::fromString(values[7], QStringLiteral("d/M/yyyy"));
    return date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")) : QString();
}

int TEditStudyDialog::execute()
{
    fillFields();
    return RunModalDialog(*this);
}

void TEditStudyDialog::fillFields()
{
    for (int i = 0; i < 8; ++i)
        m_edits[i]->setText(values[i]);
}

void TEditStudyDialog::okClicked()
{
    for (int i = 0; i < 8; ++i)
        values[i] = m_edits[i]->text();
    accept();
}

void TEditStudyDialog::cancelClicked()
{
    reject();
}
