#include "OrvanView/report/ExportOptionsDialog.h"

#include "browser/kit/TSwitcher.h"
#include "common/ConfirmDialog.h"
#include "common/Settings.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QVariant>

namespace {

const char *const kSettingKey = "use_dicom_reference_system";

struct ExportOptionsUi {
    TPButton *closeButton = nullptr;
    TSwitcher *useDicom = nullptr;
    TPButton *okButton = nullptr;
    TPButton *cancelButton = nullptr;
};

TPButton *FormButton(QWidget *parent, const char *name, const QString &text, const char *property, int iconSize)
{
    auto *button = new TPButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setProperty(property, true);
    button->setIconSize(QSize(iconSize, iconSize));
    return button;
}

ExportOptionsUi SetupExportOptionsUi(QDialog *dialog)
{
    ExportOptionsUi ui;
    dialog->setObjectName(QStringLiteral("ExportSTLPropertiesDialog"));
    dialog->resize(450, 141);
    dialog->setWindowTitle(QObject::tr("Export Options"));
    auto *layout = new QVBoxLayout(dialog);
    layout->setSpacing(5);

    auto *titleRow = new QHBoxLayout;
    titleRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    titleRow->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(QObject::tr("Export Options"), dialog);
    title->setObjectName(QStringLiteral("label"));
    title->setProperty("dialogTitleLabel", true);
    titleRow->addWidget(title);
    ui.closeButton = FormButton(dialog, "cancelXButton", QStringLiteral("X"), "closeXButton", 24);
    titleRow->addWidget(ui.closeButton);
    layout->addLayout(titleRow);

    ui.useDicom = new TSwitcher(dialog);
    ui.useDicom->setObjectName(QStringLiteral("chkUseDicomReferenceSytem"));
    ui.useDicom->setStyleSheet(QStringLiteral("QCheckBox\n{\n  border: 0px;\n}"));
    ui.useDicom->setText(QObject::tr("Use Dicom Reference System"));
    ui.useDicom->setChecked(true);
    layout->addWidget(ui.useDicom);
    layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto *frame = new QFrame(dialog);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setMinimumHeight(10);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setProperty("bottomBorder", true);
    layout->addWidget(frame);

    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("hboxLayout"));
    buttons->setSpacing(5);
    buttons->setContentsMargins(0, 10, 0, 0);
    buttons->addStretch();
    ui.okButton = FormButton(dialog, "okButton", QObject::tr("OK"), "okCancelButton", 26);
    ui.cancelButton = FormButton(dialog, "cancelButton", QObject::tr("Cancel"), "okCancelButton", 26);
    buttons->addWidget(ui.okButton);
    buttons->addWidget(ui.cancelButton);
    buttons->addStretch();
    layout->addLayout(buttons);

    QObject::connect(ui.okButton, &QAbstractButton::clicked, dialog, &QDialog::accept);
    QObject::connect(ui.cancelButton, &QAbstractButton::clicked, dialog, &QDialog::reject);
    QObject::connect(ui.closeButton, &QAbstractButton::clicked, dialog, &QDialog::reject);
    return ui;
}

} // namespace

bool ShowExportOptionsDialog(int &useDicomReferenceSystem, QWidget *parent)
{
    TConfirmDialog dialog(parent);
    const ExportOptionsUi ui = SetupExportOptionsUi(&dialog);
    SetupDialogButtons(&dialog, ui.okButton, ui.cancelButton, ui.closeButton);

    useDicomReferenceSystem = ReadIntSetting(QString(), QLatin1String(kSettingKey), 1);
    ui.useDicom->setChecked(useDicomReferenceSystem != 0);
    if (ExecStyledDialog(&dialog, 650, 175) != QDialog::Accepted)
        return false;
    useDicomReferenceSystem = ui.useDicom->isChecked() ? 1 : 0;
    WriteIntSetting(QString(), QLatin1String(kSettingKey), useDicomReferenceSystem);
    return true;
}
