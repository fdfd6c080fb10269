#include "browser/DeleteStudyDialogForm.h"

#include "common/ConfirmDialog.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
namespace delete_study_dialog_detail {

QFrame *MakeFrame(QWidget *parent, const char *name)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    return frame;
}

TPButton *MakeButton(QWidget *parent, const char *name, const char *property)
{
    auto *button = new TPButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIconSize(QSize(26, 26));
    button->setProperty(property, true);
    return button;
}

} // namespace delete_study_dialog_detail
} // namespace

using namespace delete_study_dialog_detail;

void DeleteStudyDialogForm::setupUi(QDialog *dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("deleteStudyDialog"));
    dialog->resize(652, 271);
    dialog->setModal(true);
    auto *outer = new QVBoxLayout(dialog);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    auto *column = new QVBoxLayout();
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(5);
    outer->addLayout(column);

    frame = MakeFrame(dialog, "frame");
    frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *titleOuter = new QHBoxLayout(frame);
    titleOuter->setObjectName(QStringLiteral("horizontalLayout_2"));
    titleOuter->setSpacing(0);
    titleOuter->setContentsMargins(0, 0, 0, 0);
    auto *title = new QHBoxLayout();
    title->setObjectName(QStringLiteral("horizontalLayout"));
    label_2 = new QLabel(frame);
    label_2->setObjectName(QStringLiteral("label_2"));
    label_2->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    label_2->setProperty("dialogTitleLabel", true);
    cancelXButton = MakeButton(frame, "cancelXButton", "closeXButton");
    title->addWidget(label_2);
    title->addWidget(cancelXButton);
    titleOuter->addLayout(title);
    column->addWidget(frame);

    frame_2 = MakeFrame(dialog, "frame_2");
    frame_2->setProperty("bottomBorder", true);
    auto *textOuter = new QVBoxLayout(frame_2);
    textOuter->setObjectName(QStringLiteral("verticalLayout_3"));
    textOuter->setSpacing(0);
    textOuter->setContentsMargins(0, 0, 0, 0);
    auto *text = new QHBoxLayout();
    text->setObjectName(QStringLiteral("horizontalLayout_3"));
    text->setSpacing(10);
    int left = 0, top = 0, right = 0, bottom = 0;
    text->getContentsMargins(&left, &top, &right, &bottom);
    text->setContentsMargins(left, top, right, 10);
    label = new QLabel(frame_2);
    label->setObjectName(QStringLiteral("label"));
    label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    label->setProperty("largerFontLabel", true);
    studyId = new QLabel(frame_2);
    studyId->setObjectName(QStringLiteral("studyId"));
    studyId->setProperty("largerFontLabel", true);
    text->addWidget(label);
    text->addWidget(studyId);
    textOuter->addLayout(text);
    column->addWidget(frame_2);

    frame_3 = MakeFrame(dialog, "frame_3");
    auto *buttonsOuter = new QHBoxLayout(frame_3);
    buttonsOuter->setObjectName(QStringLiteral("horizontalLayout_6"));
    buttonsOuter->setSpacing(0);
    buttonsOuter->setContentsMargins(0, 0, 0, 0);
    auto *buttons = new QHBoxLayout();
    buttons->setObjectName(QStringLiteral("horizontalLayout_5"));
    buttons->setSpacing(5);
    buttons->setContentsMargins(0, 15, 0, 0);
    okButton = MakeButton(frame_3, "okButton", "okCancelButton");
    cancelButton = MakeButton(frame_3, "cancelButton", "okCancelButton");
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttonsOuter->addLayout(buttons);
    column->addWidget(frame_3);

    QWidget::setTabOrder(okButton, cancelButton);
    QWidget::setTabOrder(cancelButton, cancelXButton);
    QObject::connect(okButton, &QPushButton::clicked, dialog, &QDialog::close);
    QObject::connect(cancelButton, &QPushButton::clicked, dialog, &QDialog::close);
    QObject::connect(cancelXButton, &QPushButton::clicked, dialog, &QDialog::close);
    retranslateUi(dialog);
}

void DeleteStudyDialogForm::retranslateUi(QDialog *dialog)
{
    auto tr = [](const char *text) { return QCoreApplication::translate("deleteStudyDialog", text); };
    dialog->setWindowTitle(tr("Dialog"));
    label_2->setText(tr("Delete study"));
    cancelXButton->setText(tr("X"));
    label->setText(tr("Delete study:"));
    okButton->setText(tr("OK"));
    cancelButton->setText(tr("Cancel"));
}

bool ConfirmStudyDeletion(QWidget *parent, const QString &studyText)
{
    TConfirmDialog dialog(parent);
    DeleteStudyDialogForm form;
    form.setupUi(&dialog);
    SetupDialogButtons(&dialog, form.okButton, form.cancelButton, form.cancelXButton);
    form.studyId->setText(studyText.trimmed() + QLatin1Char('?'));
    ExecStyledDialog(&dialog, 650, 175);
    return dialog.answer == kDialogYes;
}
