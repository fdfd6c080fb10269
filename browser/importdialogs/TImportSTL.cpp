#include "browser/importdialogs/TImportSTL.h"

#include "browser/importdialogs/ImportDialogParts.h"
#include "browser/importdialogs/StlFiles.h"
#include "browser/window/WidgetKit.h"
#include "common/ConfirmDialog.h"
#include "common/MessageDialogs.h"
#include "common/ModalDialogRunner.h"
#include "common/ScreenScaling.h"
#include "common/SimpleLogger.h"
#include "common/StyleSheet.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
namespace import_stl_detail {

QToolButton *TypeButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setProperty("mainButton", true);
    button->setProperty("previouslyChecked", false);
    button->setProperty("softChecked", false);
    return button;
}

struct MenuEntry {
    const char *caption;
    const char *value;
};
const MenuEntry kOtherTypes[] = {
    {QT_TRANSLATE_NOOP("TImportSTL", "Antagonist"), "Antagonist"},
    {QT_TRANSLATE_NOOP("TImportSTL", "Antagonist Waxup"), "Antagonist Waxup"},
    {QT_TRANSLATE_NOOP("TImportSTL", "Bone Surface"), "Bone Surface"},
    {QT_TRANSLATE_NOOP("TImportSTL", "Bone Graft"), "Bone Graft"},
    {QT_TRANSLATE_NOOP("TImportSTL", "Surgical Guide"), "Surgical Guide"},
    {QT_TRANSLATE_NOOP("TImportSTL", "Bone Reduction Guide"), "Bone Reduction Guide"},
    {QT_TRANSLATE_NOOP("TImportSTL", "Acrylic Flange"), "Acrylic Flange"},
    {QT_TRANSLATE_NOOP("TImportSTL", "Bar"), "Bar"},
    {QT_TRANSLATE_NOOP("TImportSTL", "Other"), "other"},
};

} // namespace import_stl_detail
} // namespace

using namespace import_stl_detail;

TImportSTL::TImportSTL(QWidget *parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setObjectName(QStringLiteral("importSTL"));
    setWindowTitle(QStringLiteral("Form"));
    resize(700, 369);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_patient = new QLabel(tr("Patient name"), this);
    m_patient->setObjectName(QStringLiteral("patientName"));
    m_patient->setProperty("dialogTitleLabel", true);
    m_patient->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    top->addWidget(m_patient, 1);
    m_info = MakeTopBarButton(this, "infoButton", "TB_09_a.png", "TB_09_b.png", false);
    m_close = MakeTopBarButton(this, "upperCloseBtn", "TB_17_a.png", "TB_17_b.png", true);
    top->addWidget(m_info);
    top->addWidget(m_close);
    layout->addLayout(top);

    auto *grid = new QGridLayout;
    m_marker = TypeButton(this, "markerScanBtn", tr("3D Marker Scan"));
    m_wax = TypeButton(this, "waxProsthesisBtn", tr("Wax-up/Prosthesis"));
    m_anatomy = TypeButton(this, "anatomyBtn", tr("Anatomy"));
    m_anatomy->setMaximumSize(222, 32);
    m_other = TypeButton(this, "otherBtn", tr("Other"));
    m_other->setMaximumWidth(32);
    grid->addWidget(m_marker, 0, 1);
    grid->addWidget(m_wax, 0, 2);
    auto *anatomyRow = new QHBoxLayout;
    anatomyRow->addWidget(m_anatomy);
    anatomyRow->addWidget(m_other);
    grid->addLayout(anatomyRow, 1, 1);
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
    m_ok = MakeDialogPushButton(this, "okButton", tr("Import"), "TB_18_a.png");
    m_back = MakeDialogPushButton(this, "backButton", tr("Close"), "IKD_32_01_a.png", false);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_back);
    buttons->addStretch();
    layout->addLayout(buttons);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("stlTypeMenu"));
    for (const MenuEntry &entry : kOtherTypes)
        m_menu->addAction(tr(entry.caption))->setData(QLatin1String(entry.value));
    StyleDropDownMenu(m_menu, ScaleToScreenHeight(220), 0);
    m_other->setMenu(m_menu);
    m_other->setPopupMode(QToolButton::InstantPopup);

    LoadStyleSheet(QStringLiteral("settings_stylesheet.txt"), this);
    connect(m_marker, &QToolButton::clicked, this, [this] { chooseType(QStringLiteral("Marker Scan")); });
    connect(m_wax, &QToolButton::clicked, this, [this] { chooseType(QStringLiteral("Waxup-Prosthesis")); });
    connect(m_anatomy, &QToolButton::clicked, this, [this] { chooseType(QStringLiteral("Anatomy")); });
    connect(m_menu, &QMenu::triggered, this, &TImportSTL::activatedSlot);
    connect(m_ok, &QPushButton::clicked, this, &TImportSTL::importClicked);
    connect(m_back, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_close, &QToolButton::clicked, this, &QDialog::reject);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::Dialog);
    setAttribute(Qt::WA_TranslucentBackground);
}

QToolButton *TImportSTL::typeButton(const QString &objectName) const
{
    return findChild<QToolButton *>(objectName);
}

QString TImportSTL::projectsFolder() const
{
    return StudyFolderOf(m_study.study_instance_UID) + QStringLiteral("Projects/");
}

void TImportSTL::chooseType(const QString &type)
{
    m_type = type;
    markTypeButtons(type, Selection);
}

int TImportSTL::execForStudy(const TStudy &study)
{
    m_study = study;
    m_patient->setText(study.patient_name);
    m_progress->setValue(0);
    m_progress->show();
    refreshTypeMarks();
    if (QWidget *over = parentWidget())
        setGeometry(over->isWindow() ? over->geometry() : QRect(over->mapToGlobal(QPoint(0, 0)), over->size()));
    const int result = RunModalDialog(*this);
    m_progress->hide();
    return result;
}

QString TImportSTL::findExistingSTL(const QString &type) const
{
    if (type.isEmpty())
        return QString();
    const QDir folder(projectsFolder());
    for (const QFileInfo &info : folder.entryInfoList(QDir::Files, QDir::Name))
        if (info.fileName().contains(type, Qt::CaseInsensitive))
            return info.absoluteFilePath();
    return QString();
}

bool TImportSTL::refreshTypeMarks()
{
    for (QToolButton *button : {m_marker, m_wax, m_anatomy, m_other}) {
        button->setProperty("softChecked", false);
        button->setProperty("previouslyChecked", false);
    }
    for (const char *type : {"Anatomy", "Marker Scan", "Waxup-Prosthesis"})
        if (!findExistingSTL(QLatin1String(type)).isEmpty())
            markTypeButtons(QLatin1String(type), Existing);
    m_type.clear();
    Repolish({m_marker, m_wax, m_anatomy, m_other});
    return true;
}

void TImportSTL::markTypeButtons(const QString &type, MarkMode mode)
{
    const QPair<QToolButton *, const char *> own[] = {{m_anatomy, "Anatomy"},
                                                      {m_marker, "Marker Scan"},
                                                      {m_wax, "Waxup-Prosthesis"},
                                                      {m_other, "other"}};
    for (const auto &pair : own) {
        const bool mine = type == QLatin1String(pair.second);
        if (mode == Selection)
            pair.first->setProperty("softChecked", mine);
        else if (mine && pair.first != m_other)
            pair.first->setProperty("previouslyChecked", true);
    }
    Repolish({m_marker, m_wax, m_anatomy, m_other});
}

void TImportSTL::activatedSlot(QAction *action)
{
    if (!action)
        return;
    const QString data = action->data().toString();
    m_other->setText(data);
    QString type = data;
    if (data == QLatin1String("other")) {
        bool ok = false;
        const QString typed = ShowTextInputDialog(this, tr("Insert STL type"), tr("STL type:"), QString(), &ok);
        if (!ok || typed.isEmpty())
            return;
        type = typed;
        m_other->setText(typed);
    }
    m_type = type;
    markTypeButtons(QStringLiteral("other"), Selection);
}

void TImportSTL::importClicked()
{
    if (m_type.isEmpty()) {
        ShowQuestionDialog(tr("Please select STL type to import or press Cancel"), tr("Error"), false, this);
        return;
    }
    const QString existing = findExistingSTL(m_type);
    if (!existing.isEmpty() &&
        ShowQuestionDialog(tr("STL type of this type already exists. Replace existing file?"), tr("Warning"), true,
                           this) != kDialogYes)
        return;
    if (importSTLFiles(m_type, existing))
        refreshTypeMarks();
}

bool TImportSTL::importSTLFiles(const QString &type, const QString &replacedFile)
{
    const QString folder = projectsFolder();
    QDir().mkpath(folder);
    const QStringList picked =
        ChooseExistingFiles(this, tr("Select filename"), LastAddObjectPath(), tr("STL filename (*.stl)"));
    if (picked.isEmpty())
        return false;

    // Every file is checked first: one message names all that are refused.
    QStringList meshes;
    QStringList refused;
    for (const QString &path : picked) {
        QString why;
        if (IsStlMeshFile(path, &why))
            meshes << path;
        else
            refused << QFileInfo(path).fileName() + QStringLiteral(": ") + why;
    }

    // The scan being replaced is set aside, and removed only once a new one was copied.
    QString setAside;
    if (!replacedFile.isEmpty() && !meshes.isEmpty()) {
        setAside = replacedFile + QStringLiteral(".replaced");
        QFile::remove(setAside);
        if (!QFile::rename(replacedFile, setAside))
            setAside.clear();
    }
    m_progressShown.clear();
    int copied = 0;
    const int n = meshes.size();
    for (int k = 1; k <= n; ++k) {
        const QString &path = meshes.at(k - 1);
        const int percent = int(std::lround(k * 100.0 / n));
        m_progress->setValue(percent);
        m_progressShown << percent;
        if (QFile::copy(path, folder + StlStoredName(type, QFileInfo(path).fileName())))
            ++copied;
        else
            LogLine(QStringLiteral("STL import: could not copy ") + path);
    }
    if (!setAside.isEmpty()) {
        if (copied > 0)
            QFile::remove(setAside);
        else
            QFile::rename(setAside, replacedFile);
    }
    m_progress->hide();
    Q_EMIT updateObjectsTable(m_study.study_instance_UID);
    StoreAddObjectPath(picked.last());
    if (!refused.isEmpty())
        ShowQuestionDialog(tr("These files are not STL meshes and were not imported:") + QLatin1Char('\n') +
                               refused.join(QLatin1Char('\n')),
                           tr("Error"), false, this, false, true);
    return true;
}
