#include "cloud/widgets/TShareProjectDialog.h"

#include "browser/kit/TSwitcher.h"
#include "common/ConfirmDialog.h"
#include "common/MessageDialogs.h"
#include "common/ModalDialogRunner.h"
#include "common/ScreenScaling.h"
#include "common/StyleSheet.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
namespace share_dialog_detail {

QIcon ShareDialogIcon(const char *name)
{
    return QIcon(QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/32x32/") + QLatin1String(name));
}

QSize Scaled(int width, int height)
{
    return ScreenScalingSwitch() ? QSize(ScaleToScreenWidth(width), ScaleToScreenHeight(height))
                                 : QSize(width, height);
}

TPButton *ModeButton(const QString &text, const char *name, QWidget *parent, QButtonGroup *group)
{
    auto *button = new TPButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setCheckable(true);
    button->setAutoExclusive(true);
    button->setProperty("mainButton", true);
    button->setMinimumHeight(32);
    group->addButton(button);
    return button;
}

void SetOkCancelIcons(TPButton *ok, TPButton *cancel, const QSize &size)
{
    ok->setIcon(ShareDialogIcon("TB_18_a.png"));
    cancel->setIcon(ShareDialogIcon("IKD_32_01_a.png"));
    AdjustIconForResolution(ok, size);
    AdjustIconForResolution(cancel, size);
}

} // namespace share_dialog_detail
} // namespace

using namespace share_dialog_detail;

TShareProjectDialog::TShareProjectDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("projectsharedialog"));
    resize(840, 347);
    auto *outer = new QVBoxLayout(this);

    auto *header = new QFrame(this);
    header->setObjectName(QStringLiteral("frame_7"));
    header->setProperty("frameHeader", true);
    auto *headerRow = new QHBoxLayout(header);
    auto *title = new QLabel(tr("Share"), header);
    title->setObjectName(QStringLiteral("label_3"));
    title->setProperty("dialogTitleLabel", true);
    title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    headerRow->addWidget(title);
    m_closeX = new TPButton(tr("X"), header);
    m_closeX->setObjectName(QStringLiteral("cancelXButton"));
    m_closeX->setProperty("closeXButton", true);
    m_closeX->setStyleSheet(QStringLiteral("border: none;"));
    m_closeX->setMinimumSize(32, 32);
    headerRow->addWidget(m_closeX);
    outer->addWidget(header);
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("frame"));
    line->setProperty("bottomBorder", true);
    outer->addWidget(line);

    auto *group = new QButtonGroup(this);
    group->setObjectName(QStringLiteral("buttonGroup"));
    auto *modes = new QHBoxLayout;
    m_shareProd = ModeButton(tr("Send to production center"), "btnShareProd", this, group);
    m_shareUser = ModeButton(tr("Another user"), "btnShareUser", this, group);
    modes->addWidget(m_shareProd);
    modes->addWidget(m_shareUser);
    outer->addLayout(modes);

    auto *form = new QFormLayout;
    form->setVerticalSpacing(10);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    auto *emailLabel = new QLabel(tr("User email:"), this);
    emailLabel->setObjectName(QStringLiteral("label"));
    QFont larger = emailLabel->font();
    larger.setPointSize(10);
    emailLabel->setFont(larger);
    emailLabel->setProperty("largerFontLabel", true);
    m_email = new QLineEdit(this);
    m_email->setObjectName(QStringLiteral("lineeditEmail"));
    form->addRow(emailLabel, m_email);
    auto *messageLabel = new QLabel(tr("Write a short message here for the recipient:"), this);
    messageLabel->setObjectName(QStringLiteral("label_2"));
    form->addRow(messageLabel);
    m_message = new QPlainTextEdit(this);
    m_message->setObjectName(QStringLiteral("textEditMessage"));
    m_message->setAutoFillBackground(false);
    form->addRow(m_message);
    auto *switches = new QHBoxLayout;
    m_editable = new TSwitcher(2, this);
    m_editable->setObjectName(QStringLiteral("checkBox"));
    m_editable->setText(tr("Editable"));
    m_anonymize = new TSwitcher(2, this);
    m_anonymize->setObjectName(QStringLiteral("checkboxAnon"));
    m_anonymize->setText(tr("Anonymize patient"));
    switches->addWidget(m_editable);
    switches->addWidget(m_anonymize);
    switches->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    form->addRow(switches);
    auto *notice = new QLabel(tr("IMPORTANT NOTICE: clicking on OK you're sharing the patient data with a Third "
                                 "party. Please be sure that you comply with all the local regulations on Privacy "
                                 "data management."),
                              this);
    notice->setObjectName(QStringLiteral("labelImportantNotice"));
    QFont bold = notice->font();
    bold.setPointSize(8);
    bold.setWeight(75);
    notice->setFont(bold);
    notice->setWordWrap(true);
    form->addRow(notice);
    form->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));
    outer->addLayout(form);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(5);
    m_ok = new TPButton(tr("OK"), this);
    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_ok->setProperty("okCancelButton", true);
    m_cancel = new TPButton(tr("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_cancel->setProperty("okCancelButton", true);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    outer->addLayout(buttons);

    connect(m_closeX, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ok, &QPushButton::clicked, this, &TShareProjectDialog::onOk);
    connect(m_shareUser, &QPushButton::clicked, this, &TShareProjectDialog::updateMode);
    connect(m_shareProd, &QPushButton::clicked, this, &TShareProjectDialog::updateMode);

    SetOkCancelIcons(m_ok, m_cancel, Scaled(26, 26));
    m_closeX->setIcon(ShareDialogIcon("IKD_32_01_a.png"));
    m_closeX->setText(QString());
    AdjustIconForResolution(m_closeX, Scaled(26, 26));

    m_shareProd->setChecked(true);
    updateMode();
    m_shareProd->setText(tr("Production center"));
    m_editable->setChecked(true);

    setWindowTitle(tr("Share"));
    LoadStyleSheet(QStringLiteral("settings_stylesheet.txt"), this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
}

void TShareProjectDialog::updateMode()
{
    if (m_shareUser->isChecked()) {
        m_email->setEnabled(true);
        m_editable->setEnabled(true);
        m_editable->setChecked(true);
        m_anonymize->setEnabled(true);
    } else if (m_shareProd->isChecked()) {
        // The production centre always edits, never gets an anonymized patient, needs no address.
        m_email->clear();
        m_email->setEnabled(false);
        m_editable->setChecked(true);
        m_editable->setEnabled(false);
        m_anonymize->setChecked(false);
        m_anonymize->setEnabled(false);
    }
}

void TShareProjectDialog::onOk()
{
    if (m_message->toPlainText().isEmpty()) {
        ShowQuestionDialog(tr("Please fill in the message for the recipient."), tr("Information"), false, this);
        return;
    }
    accept();
}

bool TShareProjectDialog::execShare(ProjectShareOptions &options, bool allowProduction)
{
    QWidget *cover = nullptr;
    if (QWidget *over = parentWidget()) {
        cover = new QWidget(over);
        cover->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 50%);"));
        cover->setGeometry(0, 0, over->width(), over->height());
        cover->show();
    }
    setFixedSize(Scaled(750, 400));
    m_anonymize->setMinimumWidth(ScaleToScreenWidth(150));
    m_editable->setMinimumWidth(ScaleToScreenWidth(150));
    for (QPushButton *button : {static_cast<QPushButton *>(m_shareProd), static_cast<QPushButton *>(m_shareUser),
                                static_cast<QPushButton *>(m_ok), static_cast<QPushButton *>(m_cancel)})
        button->setMinimumHeight(ScaleToScreenHeight(26));
    SetOkCancelIcons(m_ok, m_cancel, Scaled(24, 24));
    m_shareProd->setEnabled(allowProduction);
    if (!allowProduction) {
        m_shareUser->setChecked(true);
        updateMode();
    }
    const bool accepted = RunModalDialog(*this) == QDialog::Accepted;
    if (accepted) {
        options.anonymize = m_anonymize->checkState() == Qt::Checked;
        options.editable = m_editable->checkState() == Qt::Checked;
        options.email = m_email->text();
        options.toProductionCenter = m_shareProd->isChecked();
        options.message = m_message->toPlainText();
    }
    delete cover;
    return accepted;
}
