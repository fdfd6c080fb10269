#include "browser/importdialogs/TDoubleScan.h"

#include "browser/importdialogs/ImportDialogParts.h"
#include "browser/window/WidgetKit.h"
#include "common/ConfirmDialog.h"
#include "common/MessageDialogs.h"
#include "common/ScreenScaling.h"

#include <QAction>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
namespace double_scan_detail {

QToolButton *RoleButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setMinimumWidth(220);
    button->setProperty("mainButton", true);
    button->setProperty("previouslyChecked", false);
    button->setProperty("softChecked", false);
    return button;
}

QToolButton *BottomButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setMinimumSize(152, 32);
    button->setProperty("backButton", true);
    button->setProperty("okCancelButton", true);
    return button;
}

} // namespace double_scan_detail
} // namespace

using namespace double_scan_detail;

TDoubleScan::TDoubleScan(QWidget *parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setObjectName(QStringLiteral("doubleScan"));
    setWindowTitle(QStringLiteral("Form"));
    resize(700, 320);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *caption = new QLabel(tr("DICOM Import - "), this);
    caption->setObjectName(QStringLiteral("label"));
    caption->setProperty("dialogTitleLabel", true);
    m_patient = new QLabel(tr("Patient name"), this);
    m_patient->setObjectName(QStringLiteral("patientName"));
    m_patient->setProperty("dialogTitleLabel", true);
    m_patient->setMaximumHeight(30);
    m_patient->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    top->addWidget(caption);
    top->addWidget(m_patient, 1);
    TButton *info = MakeTopBarButton(this, "infoButton", "TB_09_a.png", "TB_09_b.png", false);
    TButton *close = MakeTopBarButton(this, "upperCloseBtn", "TB_17_a.png", "TB_17_b.png", false);
    for (TButton *button : {info, close})
        AdjustIconForResolution(button, QSize(ScaleToScreenWidth(32), ScaleToScreenHeight(32)));
    top->addWidget(info);
    top->addWidget(close);
    layout->addLayout(top);

    auto *grid = new QGridLayout;
    m_anatomy = RoleButton(this, "anatomyDICOMBtn", tr("Anatomy DICOM"));
    m_anatomy->hide();
    m_upper = RoleButton(this, "maxillaDICOM", tr("Upper jaw prosthesis DICOM"));
    m_upper->setCheckable(true);
    m_lower = RoleButton(this, "mandibleDICOM", tr("Lower jaw prosthesis DICOM"));
    grid->addWidget(m_anatomy, 0, 1);
    grid->addWidget(m_upper, 1, 1);
    grid->addWidget(m_lower, 1, 2);
    layout->addLayout(grid);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("stlProgressBar"));
    m_progress->setTextVisible(false);
    m_progress->setStyleSheet(QStringLiteral("QProgressBar { background: transparent; border: none; } "
                                             "QProgressBar::chunk { background-color: #05B8CC; }"));
    layout->addWidget(m_progress);
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setMinimumHeight(15);
    frame->setProperty("bottomBorder", true);
    layout->addWidget(frame);
    auto *buttons = new QHBoxLayout;
    QToolButton *ok = BottomButton(this, "okButton", tr("Import"));
    ok->hide();
    QToolButton *back = BottomButton(this, "backButton", tr("Close"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(back);
    buttons->addStretch();
    layout->addLayout(buttons);

    m_upperMenu = makeImportMenu(m_upper, QStringLiteral("Upper jaw"));
    m_lowerMenu = makeImportMenu(m_lower, QStringLiteral("Lower jaw"));
    connect(ok, &QToolButton::clicked, this, &QDialog::accept);
    connect(back, &QToolButton::clicked, this, &QDialog::reject);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::Dialog);
    setAttribute(Qt::WA_TranslucentBackground);
}

QMenu *TDoubleScan::makeImportMenu(QToolButton *button, const QString &role)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(button->objectName() + QStringLiteral("Menu"));
    menu->addAction(tr("Import file (.dcm/.zip)"))->setData(QStringLiteral("import_file"));
    menu->addAction(tr("Import DICOM folder"))->setData(QStringLiteral("import_directory"));
    menu->addSeparator();
    menu->setWindowFlags(menu->windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    menu->setAttribute(Qt::WA_TranslucentBackground);
    menu->setStyleSheet(menu->styleSheet() + QStringLiteral("QMenu { width: 220px; } QMenu::item { width: 220px; }"));
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    connect(menu, &QMenu::triggered, this, [this, role](QAction *action) {
        m_role = role;
        m_importFolder = action->data().toString() == QLatin1String("import_directory");
        markTypeButtons(role, Selection);
        importClicked();
    });
    return menu;
}

QToolButton *TDoubleScan::roleButton(const QString &objectName) const
{
    return findChild<QToolButton *>(objectName);
}

QString TDoubleScan::execForStudy(const TStudy &study, TDoubleScanChoice &choice)
{
    m_study = study;
    m_patient->setText(study.patient_name);
    m_progress->setValue(0);
    m_progress->show();
    refreshTypeMarks();
    const int result = ExecStyledDialog(this, 700, 320);
    const QString role = result == QDialog::Accepted ? m_role : QString();
    m_progress->hide();
    choice.role = role;
    choice.importFolder = m_importFolder;
    return role;
}

QString TDoubleScan::findExistingDicom(const QString &role) const
{
    const QDir folder(StudyFolderOf(m_study.study_instance_UID) + role + QLatin1Char('/'));
    const QFileInfoList files = folder.entryInfoList(QDir::Files, QDir::Name);
    return files.isEmpty() ? QString() : files.first().absoluteFilePath();
}

bool TDoubleScan::refreshTypeMarks()
{
    for (QToolButton *button : {m_anatomy, m_upper, m_lower}) {
        button->setProperty("softChecked", false);
        button->setProperty("previouslyChecked", false);
    }
    for (const char *role : {"Anatomy DICOM", "Upper jaw", "Lower jaw"})
        if (!findExistingDicom(QLatin1String(role)).isEmpty())
            markTypeButtons(QLatin1String(role), Existing);
    m_role.clear();
    Repolish({m_anatomy, m_upper, m_lower});
    return true;
}

void TDoubleScan::markTypeButtons(const QString &role, MarkMode mode)
{
    if (mode == Existing) {
        QToolButton *button = role == QLatin1String("Anatomy DICOM") ? m_anatomy
                              : role == QLatin1String("Upper jaw")   ? m_upper
                              : role == QLatin1String("Lower jaw")   ? m_lower
                                                                     : nullptr;
        if (button)
            button->setProperty("previouslyChecked", true);
    }
    Repolish({m_anatomy, m_upper, m_lower});
}

void TDoubleScan::importClicked()
{
    if (m_role.isEmpty()) {
        ShowQuestionDialog(tr("Please select DICOM type to import or press Cancel"), tr("Error"), false, this);
        return;
    }
    if (!findExistingDicom(m_role).isEmpty() &&
        ShowQuestionDialog(tr("This type already exists. Replace existing file?"), tr("Warning"), true, this) !=
            kDialogYes)
        return;
    accept();
}
