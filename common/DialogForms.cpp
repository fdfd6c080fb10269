#include "common/DialogForms.h"

#include "common/ConfirmDialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
namespace dialog_forms_detail {

QFrame *MakeFrame(QWidget *parent, const char *name)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    return frame;
}

TPButton *MakeSmallButton(QWidget *parent, const char *name, const char *property)
{
    auto *button = new TPButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setProperty(property, true);
    button->setFixedSize(26, 26);
    return button;
}

} // namespace dialog_forms_detail
} // namespace

using namespace dialog_forms_detail;

WarningDialogUi SetupWarningDialogUi(QDialog *dialog)
{
    WarningDialogUi ui;
    dialog->setObjectName(QStringLiteral("showWarningDialog"));
    dialog->setWindowTitle(QStringLiteral("Dialog"));
    dialog->resize(692, 170);
    dialog->setModal(true);
    auto *layout = new QVBoxLayout(dialog);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    QFrame *titleFrame = MakeFrame(dialog, "titleFrame");
    auto *titleLayout = new QHBoxLayout(titleFrame);
    titleLayout->setSpacing(0);
    ui.titleLbl = new QLabel(QStringLiteral("Warning"), titleFrame);
    ui.titleLbl->setObjectName(QStringLiteral("titleLbl"));
    ui.titleLbl->setProperty("dialogTitleLabel", true);
    ui.cancelXButton = new TPButton(QStringLiteral("X"), titleFrame);
    ui.cancelXButton->setObjectName(QStringLiteral("cancelXButton"));
    ui.cancelXButton->setProperty("closeXButton", true);
    titleLayout->addWidget(ui.titleLbl);
    titleLayout->addWidget(ui.cancelXButton);
    layout->addWidget(titleFrame);

    QFrame *messageFrame = MakeFrame(dialog, "messageFrame");
    messageFrame->setProperty("bottomBorder", true);
    auto *messageLayout = new QVBoxLayout(messageFrame);
    ui.errorLbl = new QLabel(messageFrame);
    ui.errorLbl->setObjectName(QStringLiteral("errorLbl"));
    ui.errorLbl->setProperty("largerFontLabel", true);
    ui.errorLbl->setWordWrap(true);
    messageLayout->addWidget(ui.errorLbl);
    layout->addWidget(messageFrame, 1);

    QFrame *twoButtonFrame = MakeFrame(dialog, "twoButtonFrame");
    auto *twoButtonLayout = new QHBoxLayout(twoButtonFrame);
    twoButtonLayout->addStretch();
    ui.buttonFrame = new QWidget(twoButtonFrame);
    ui.buttonFrame->setObjectName(QStringLiteral("buttonFrame"));
    auto *buttonLayout = new QHBoxLayout(ui.buttonFrame);
    ui.okButton = new TPButton(QStringLiteral("OK"), ui.buttonFrame);
    ui.okButton->setObjectName(QStringLiteral("okButton"));
    ui.okButton->setProperty("okCancelButton", true);
    ui.cancelButton = new TPButton(QStringLiteral("Cancel"), ui.buttonFrame);
    ui.cancelButton->setObjectName(QStringLiteral("cancelButton"));
    ui.cancelButton->setProperty("okCancelButton", true);
    buttonLayout->addWidget(ui.okButton);
    buttonLayout->addWidget(ui.cancelButton);
    twoButtonLayout->addWidget(ui.buttonFrame);
    twoButtonLayout->addStretch();
    layout->addWidget(twoButtonFrame);

    QObject::connect(ui.cancelXButton, &QAbstractButton::clicked, dialog, &QDialog::reject);
    QObject::connect(ui.okButton, &QAbstractButton::clicked, dialog, &QDialog::accept);
    QObject::connect(ui.cancelButton, &QAbstractButton::clicked, dialog, &QDialog::accept);
    return ui;
}

SaveProjectNameDialogUi SetupSaveProjectNameDialogUi(QDialog *dialog)
{
    SaveProjectNameDialogUi ui;
    dialog->setObjectName(QStringLiteral("saveProjectNameDialog"));
    dialog->resize(444, 187);
    auto *layout = new QVBoxLayout(dialog);

    QFrame *frame = MakeFrame(dialog, "frame");
    auto *titleLayout = new QHBoxLayout(frame);
    titleLayout->setSpacing(0);
    ui.formTitle = new QLabel(frame);
    ui.formTitle->setObjectName(QStringLiteral("formTitle"));
    ui.formTitle->setProperty("dialogTitleLabel", true);
    ui.cancelXButton = MakeSmallButton(frame, "cancelXButton", "closeXButton");
    titleLayout->addWidget(ui.formTitle);
    titleLayout->addWidget(ui.cancelXButton);
    layout->addWidget(frame);

    QFrame *frame2 = MakeFrame(dialog, "frame_2");
    frame2->setProperty("bottomBorder", true);
    auto *outer2 = new QVBoxLayout(frame2);
    outer2->setSpacing(0);
    auto *inner2 = new QHBoxLayout();
    inner2->setSpacing(5);
    ui.formText = new QLabel(frame2);
    ui.formText->setObjectName(QStringLiteral("formText"));
    ui.formText->setProperty("largerFontLabel", true);
    ui.projectNameLbl = new QLineEdit(frame2);
    ui.projectNameLbl->setObjectName(QStringLiteral("projectNameLbl"));
    ui.projectNameLbl->setProperty("largerFontLabel", true);
    inner2->addWidget(ui.formText);
    inner2->addWidget(ui.projectNameLbl);
    outer2->addLayout(inner2);
    layout->addWidget(frame2);

    QFrame *frame3 = MakeFrame(dialog, "frame_3");
    auto *outer3 = new QVBoxLayout(frame3);
    outer3->setSpacing(0);
    auto *inner3 = new QHBoxLayout();
    inner3->setSpacing(5);
    ui.okButton = MakeSmallButton(frame3, "okButton", "okCancelButton");
    ui.cancelButton = MakeSmallButton(frame3, "cancelButton", "okCancelButton");
    inner3->addStretch();
    inner3->addWidget(ui.okButton);
    inner3->addWidget(ui.cancelButton);
    inner3->addStretch();
    outer3->addLayout(inner3);
    layout->addWidget(frame3);

    RetranslateSaveProjectNameDialogUi(dialog, ui);
    QObject::connect(ui.okButton, &QAbstractButton::clicked, dialog, &QDialog::accept);
    QObject::connect(ui.cancelButton, &QAbstractButton::clicked, dialog, &QDialog::reject);
    QObject::connect(ui.cancelXButton, &QAbstractButton::clicked, dialog, &QDialog::reject);
    QMetaObject::connectSlotsByName(dialog);
    return ui;
}

void RetranslateSaveProjectNameDialogUi(QDialog *dialog, const SaveProjectNameDialogUi &ui)
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("saveProjectNameDialog", text); };
    dialog->setWindowTitle(tr("Dialog"));
    ui.formTitle->setText(tr("Save Project"));
    ui.cancelXButton->setText(tr("X"));
    ui.formText->setText(tr("Project name:"));
    ui.okButton->setText(tr("OK"));
    ui.cancelButton->setText(tr("Cancel"));
}
