#include "browser/window/TOrvanOpenToolbar.h"

#include "browser/database/DatabaseFolder.h"
#include "browser/database/FileNameUtilities.h"
#include "browser/database/TStudy.h"
#include "browser/database/TStudyDatabase.h"
#include "browser/window/BrowserTables.h"
#include "browser/window/StudyFiles.h"
#include "browser/window/TStudiesTable.h"
#include "browser/window/TStudiesTableItem.h"
#include "browser/window/WidgetKit.h"
#include "cloud/widgets/TLoginStatusWidget.h"
#include "common/MessageDialogs.h"
#include "common/ScreenScaling.h"
#include "common/Settings.h"
#include "common/StyleSheet.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QScrollBar>
#include <QUrl>

namespace {
namespace orvan_toolbar_detail {

// A key made from a typed name is a storage folder name: only a safe path segment is kept
// as it is (letters, digits, ".", "_", "-"; never "." or ".."), anything else goes through
// the storage's safe-name rule.
QString SafeKey(const QString &key)
{
    bool safe = !key.isEmpty() && key != QLatin1String(".") && key != QLatin1String("..");
    for (QChar c : key)
        if (!(c.isDigit() || (c.unicode() < 128 && c.isLetter()) || c == QLatin1Char('.') || c == QLatin1Char('_') ||
              c == QLatin1Char('-')))
            safe = false;
    return safe ? key : MakeSafeFileName(key, 64);
}

TStudiesTableItem *RowAt(TStudiesTable *table, int row)
{
    return qobject_cast<TStudiesTableItem *>(table->cellWidget(row, 1));
}

} // namespace orvan_toolbar_detail
} // namespace

using namespace orvan_toolbar_detail;

QUrl TutorialLink()
{
    const QUrl link(ReadStringSetting(QStringLiteral("Custom"), QStringLiteral("TutorialLink"), QString()).trimmed(),
                    QUrl::StrictMode);
    return link.scheme() == QLatin1String("https") && !link.host().isEmpty() ? link : QUrl();
}

TOrvanOpenToolbar::TOrvanOpenToolbar(QWidget *parent) : TMainToolbar(parent)
{
    setContextMenuPolicy(Qt::PreventContextMenu);
    mLoginStatus = new TLoginStatusWidget;
    AddToolbarButton(mLoginStatus, false);
    auto *separator = new QWidget(this);
    separator->setObjectName(QStringLiteral("toolbarSeparator"));
    separator->setFixedSize(1, 50);
    separator->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    separator->setStyleSheet(QStringLiteral("QWidget { background-color : rgba(255, 255, 255, 60%); }"));
    AddToolbarButton(separator, false);
    setObjectName(QStringLiteral("mainToolbar"));
}

TOrvanOpenToolbar::~TOrvanOpenToolbar()
{
    delete mImportMenu;
}

void TOrvanOpenToolbar::paintEvent(QPaintEvent *)
{
    // No panel or handle of its own; the children paint themselves.
}

void TOrvanOpenToolbar::setupButtons()
{
    if (mImportMenu)
        return;
    mImportMenu = new QMenu;
    mImportMenu->setObjectName(QStringLiteral("importMenu"));
    mImportFileAction = new QAction(tr("Import DICOM file(s)"), this);
    mImportFileAction->setData(QStringLiteral("import_file"));
    mImportDirectoryAction = new QAction(tr("Import directory"), this);
    mImportDirectoryAction->setData(QStringLiteral("import_directory"));
    mImportZipAction = new QAction(tr("Import series/project ZIP"), this);
    mImportZipAction->setData(QStringLiteral("import_zip"));
    mImportAxialAction = new QAction(tr("Import directory (only AXIAL)"), this);
    mImportAxialAction->setData(QStringLiteral("import_directory_axial"));
    mImportMenu->addAction(mImportFileAction);
    mImportMenu->addAction(mImportZipAction);
    mImportMenu->addSeparator();
    mImportMenu->addAction(mImportDirectoryAction);
    mImportMenu->addAction(mImportAxialAction);

    LoadStyleSheet(QStringLiteral("settings_stylesheet.txt"), this);
    const QString width = QString::number(ScaleToScreenWidth(180));
    mImportMenu->setStyleSheet(mImportMenu->styleSheet() + QStringLiteral("QMenu { width: ") + width +
                               QStringLiteral("px; font-size: ") + QString::number(ScaleToScreenHeight(12)) +
                               QStringLiteral("px; } QMenu::item { width: ") + width + QStringLiteral("px;}"));

    struct Spec {
        TButton **button;
        const char *name;
        const char *caption;
        const char *normal;
        const char *hover;
    };
    const Spec specs[] = {
        {&mAddPatientBtn, "addPatientBtn", QT_TR_NOOP("Add patient"), "TB_16_a.png", "TB_16_b.png"},
        {&mCloudBtn, "cloudModeBtn", QT_TR_NOOP("Cloud"), "ik_cloud.png", "ik_cloud_h.png"},
        {&mSettingsBtn, "settingsBtn", QT_TR_NOOP("Settings"), "TB_29_a.png", "TB_29_b.png"},
        {&mNotificationsBtn, "notificationsBtn", QT_TR_NOOP("Notifications"), "TB_46_a.png", "TB_46_b.png"},
        {&mSupportBtn, "supportBtn", QT_TR_NOOP("Support"), "TB_28_a.png", "TB_28_b.png"},
        {&mHelpBtn, "helpBtn", QT_TR_NOOP("Help"), "TB_08_a.png", "TB_08_b.png"},
        {&mExitBtn, "exitBtn", QT_TR_NOOP("Exit"), "TB_17_a.png", "TB_17_b.png"},
    };
    for (const Spec &spec : specs) {
        auto *button = new TButton(this);
        button->setObjectName(QLatin1String(spec.name));
        button->setImages(ButtonImagePath(QLatin1String(spec.normal)), ButtonImagePath(QLatin1String(spec.hover)));
        SetupToolbarButton(button, tr(spec.caption));
        *spec.button = button;
    }
    mCloudBtn->setCheckable(true);
    mCloudBtn->setChecked(false);
    mCloudBtn->setToolTip(tr("Cloud"));
    // Cloud and notifications have something to show only while logged in.
    mCloudBtn->setEnabled(false);
    mNotificationsBtn->setEnabled(false);
    if (mReadOnly) {
        mAddPatientBtn->setEnabled(false);
        mCloudBtn->setEnabled(false);
        mLoginStatus->setEnabled(false);
    }
    for (TButton *button : {mAddPatientBtn, mCloudBtn, mSettingsBtn, mNotificationsBtn})
        AddToolbarButton(button, true);
    for (TButton *button : {mSupportBtn, mHelpBtn, mExitBtn})
        AddToolbarButton(button, false);
    for (TButton *button :
         {mAddPatientBtn, mCloudBtn, mSettingsBtn, mNotificationsBtn, mSupportBtn, mHelpBtn, mExitBtn}) {
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setProperty("mainToolbarButton", true);
        button->setStyleSheet(button->styleSheet() + QStringLiteral("font-size: ") +
                              QString::number(ScaleToScreenHeight(12)) + QStringLiteral("px;"));
    }
    mSupportBtn->setVisible(false);
    mHelpBtn->setVisible(TutorialLink().isValid());

    connect(mAddPatientBtn, &QToolButton::clicked, this, &TOrvanOpenToolbar::addPatientClicked);
    connect(mCloudBtn, &QToolButton::clicked, this, &TOrvanOpenToolbar::cloudClicked);
    connect(mSettingsBtn, &QToolButton::clicked, this, &TOrvanOpenToolbar::settingsClicked);
    connect(mNotificationsBtn, &QToolButton::clicked, this, &TOrvanOpenToolbar::notificationsClicked);
    connect(mSupportBtn, &QToolButton::clicked, this, &TOrvanOpenToolbar::supportClicked);
    connect(mHelpBtn, &QToolButton::clicked, this, &TOrvanOpenToolbar::tutorialSlot);
    connect(mExitBtn, &QToolButton::clicked, this, &TOrvanOpenToolbar::closeBtnSlot);
    retranslate();
}

void TOrvanOpenToolbar::retranslate()
{
    const auto set = [](TButton *button, const QString &text) {
        if (!button)
            return;
        button->setToolTip(text);
        button->setText(text);
    };
    set(mAddPatientBtn, tr("Add patient"));
    set(mCloudBtn, tr("Cloud"));
    set(mSettingsBtn, tr("Settings"));
    set(mExitBtn, tr("Exit"));
    if (mImportFileAction) {
        mImportFileAction->setText(tr("Import file"));
        mImportDirectoryAction->setText(tr("Import directory"));
        mImportZipAction->setText(tr("Import from series/project ZIP"));
        mImportAxialAction->setText(tr("Import directory (only AXIAL)"));
    }
    if (mSupportBtn) {
        mSupportBtn->setToolTip(tr("Online support"));
        mSupportBtn->setText(tr("Online\nSupport"));
    }
}

void TOrvanOpenToolbar::cloudClicked(bool checked)
{
    mCloudMode = checked;
    if (BrowserTableHooks().positionSmallFormatBtn)
        BrowserTableHooks().positionSmallFormatBtn(0);
    mCloudBtn->setChecked(checked);
    Q_EMIT cloudModeToggled(mCloudMode);
}

void TOrvanOpenToolbar::setCloudMode(bool on)
{
    if (mCloudBtn && on != mCloudMode)
        cloudClicked(on);
}

void TOrvanOpenToolbar::tutorialSlot()
{
    const QUrl link = TutorialLink();
    if (link.isValid())
        QDesktopServices::openUrl(link);
}

void TOrvanOpenToolbar::searching(QString text)
{
    if (text.isEmpty())
        return;
    if (TStudiesTable *studies = BrowserTables().studies)
        studies->searchInTable(text, 1, false, 0);
}

void TOrvanOpenToolbar::closeBtnSlot()
{
    const TBrowserTableHooks &hooks = BrowserTableHooks();
    QWidget *window = hooks.window ? hooks.window() : nullptr;
    if (TablesCloudSessionOpen() && hooks.pendingRequestKinds) {
        int transfers = 0;
        for (int kind : hooks.pendingRequestKinds())
            transfers += kind == 7 || kind == 8 || kind == 21 ? 1 : 0;
        if (transfers > 0 &&
            ShowQuestionDialog(tr("Downloads/Uploads are currently in progress. Are you sure you want to exit?"),
                               tr("Warning"), true, window) != kDialogYes)
            return;
    }
    if (window)
        window->close();
}

void TOrvanOpenToolbar::addPatientClicked()
{
    const TBrowserTableHooks &hooks = BrowserTableHooks();
    if (!hooks.newPatientForm)
        return;
    TStudy record;
    if (TStudiesTable *studies = BrowserTables().studies)
        studies->clearSelection();
    QString name, surname, dob, notes;
    if (hooks.newPatientForm(name, surname, dob, notes))
        createPatient(name, surname, dob, notes, record, true);
    QApplication::processEvents();
}

void TOrvanOpenToolbar::createPatient(const QString &name, const QString &surname, const QString &dateOfBirth,
                                      const QString &notes, TStudy &record, bool select)
{
    const TBrowserTableHooks &hooks = BrowserTableHooks();
    TStudiesTable *studies = BrowserTables().studies;
    TStudyDatabase *database = studies ? studies->database() : nullptr;
    if (!database)
        return;
    TStudy created;
    const bool newKey = record.study_instance_UID.isEmpty();
    if (newKey) {
        QString key = name;
        key.remove(QLatin1Char(' '));
        key = SafeKey(key + QString::number(QDateTime::currentSecsSinceEpoch()));
        // Two patients of one name made within a second would share a key (and a folder).
        QString unique = key;
        for (int i = 2; database->StudyExists(unique); ++i)
            unique = key + QLatin1Char('_') + QString::number(i);
        created.study_instance_UID = unique;
    } else {
        created.study_instance_UID = record.study_instance_UID;
        created.patient_id_num = record.patient_id_num;
    }
    created.patient_name = surname.isEmpty() ? name : name + QLatin1Char(' ') + surname;
    created.patient_dob = dateOfBirth;
    created.study_description = notes;
    const bool cloned = record.is_cloned == QLatin1String("true") &&
                        QFileInfo::exists(record.original_path_for_clones + QStringLiteral(".pr"));
    if (cloned) {
        created.is_cloned = record.is_cloned;
        created.original_path_for_clones = record.original_path_for_clones;
    }
    TRowValues values;
    if (cloned) {
        AddFieldValue(QStringLiteral("is_cloned"), created.is_cloned, values);
        AddFieldValue(QStringLiteral("original_path_for_clones"), created.original_path_for_clones, values);
    }
    AddFieldValue(QStringLiteral("study_instance_UID"), created.study_instance_UID, values);
    if (name.size() > 1)
        AddFieldValue(QStringLiteral("patient_name"), created.patient_name, values);
    if (dateOfBirth.size() > 5)
        AddFieldValue(QStringLiteral("patient_dob"), dateOfBirth, values);
    AddFieldValue(QStringLiteral("study_description"), notes, values);
    database->AddStudyRow(values);
    database->Save(DatabaseFolder());

    const QString key = created.study_instance_UID;
    if (!newKey) {
        if (hooks.setCurrentStudyKey)
            hooks.setCurrentStudyKey(key);
        return;
    }
    // The storage folder first: the add-files dialog copies into it.
    QDir().mkpath(StudyStorageFolder(DatabaseFolder(), key));
    studies->fillFromDatabase();
    QApplication::processEvents();
    if (select) {
        studies->scrollToTop();
        studies->scrollToBottom();
        if (hooks.setCurrentStudyKey)
            hooks.setCurrentStudyKey(key);
        studies->selectStudy(key);
        studies->updateGeometry();
        studies->repaint();
        if (hooks.addFilesForStudy)
            hooks.addFilesForStudy(created);
    }
    // Refilled in the table's own order (its sort type).
    studies->clearContents();
    studies->fillFromDatabase();

    QString stored;
    QList<TStudy> found;
    database->GetStudies(key, found, false);
    if (!found.isEmpty())
        stored = found.first().patient_name;
    int equalNames = 0;
    int stoppedAt = -1;
    for (int row = 0; row < studies->rowCount(); ++row) {
        TStudiesTableItem *item = RowAt(studies, row);
        if (!item)
            continue;
        if (item->study().study_instance_UID == key) {
            item->setExpanded(true);
            studies->setRowHeight(row, 160);
            if (row == studies->rowCount() - 1) {
                QApplication::processEvents();
                studies->resizeRowsToContents();
                studies->scrollToTop();
                studies->scrollToBottom();
            }
            QApplication::processEvents();
            studies->setCurrentCell(row, 1);
        }
        if (item->study().patient_name.trimmed() == stored.trimmed() && ++equalNames == 2) {
            stoppedAt = row;
            break;
        }
    }
    studies->emitSelected(key);
    if (stoppedAt >= 0) {
        ShowQuestionDialog(tr("Patient with name ") + stored + tr(" already exists. Please rename it."),
                           tr("Duplicated patient name"), false, nullptr);
        if (TStudiesTableItem *item = RowAt(studies, stoppedAt))
            item->editClicked();
    }
    record = created;
}
