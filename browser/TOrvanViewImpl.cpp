#include "browser/TOrvanViewImpl.h"
#include "browser/import/DicomImporter.h"
#include "browser/importdialogs/TAddFiles.h"
#include "cloud/widgets/ChatWidgets.h"

#include "browser/archive/ExternalArchiver.h"
#include "browser/setup/FirstRunSetup.h"
#include "browser/setup/Languages.h"
#include "browser/loader/TLoader.h"
#include "browser/database/TStudyDatabase.h"
#include "browser/BrowserTableLinks.h"
#include "browser/window/TFileTable.h"
#include "browser/window/TOrvanOpenToolbar.h"
#include "browser/window/TProjectsTable.h"
#include "browser/window/TSeriesTable.h"
#include "browser/window/TSettingsDialog.h"
#include "browser/window/TStudiesTable.h"
#include "browser/window/TBaseTableItem.h"
#include "browser/window/TClickLabel.h"
#include "browser/crypto/SecureStore.h"
#include "cloud/widgets/TLoginStatusWidget.h"
#include "common/MessageDialogs.h"
#include "common/ModalDialogRunner.h"
#include "common/ScreenScaling.h"
#include "common/Settings.h"
#include "common/SimpleLogger.h"
#include "common/StyleSheet.h"
#include "common/UserDataFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
namespace view_impl_detail {
TOrvanViewImpl *g_browserWindow = nullptr;

struct PageSpec {
    const char *page;
    const char *tabText;
    const char *holder;
};

const PageSpec kPages[] = {
    {"tabProjects", QT_TRANSLATE_NOOP("OrvanOpen", "Projects"), "projectsHolderLayout"},
    {"tabImages", QT_TRANSLATE_NOOP("OrvanOpen", "DICOM Images"), "seriesHolderLayout"},
    {"tab3d", QT_TRANSLATE_NOOP("OrvanOpen", "3D Objects"), "objectsHolderLayout"},
    {"tabPictures", QT_TRANSLATE_NOOP("OrvanOpen", "Pictures"), "imagesHolderLayout"},
    {"tabDocuments", QT_TRANSLATE_NOOP("OrvanOpen", "Documents"), "documentsHolderLayout"},
    {"tabNotifications", QT_TRANSLATE_NOOP("OrvanOpen", "Notifications"), "notificationsHolderLayout"},
};

const char kBackupDateStored[] = "MM/dd/yyyy - hh:mm:ss";
const char kBackupDateShown[] = "dd/MM/yyyy - hh:mm:ss";

} // namespace view_impl_detail
} // namespace

using namespace view_impl_detail;

TOrvanViewImpl *BrowserWindow()
{
    return g_browserWindow;
}
void SetBrowserWindow(TOrvanViewImpl *window)
{
    g_browserWindow = window;
}

TOrvanViewImpl::TOrvanViewImpl(QWidget *parent, Qt::WindowFlags flags) : OrvanOpen(parent, flags)
{
    if (SevenZipProgram().isEmpty())
        ShowQuestionDialog(tr("Compression utility is missing, the software will not work correctly. Reinstall the "
                              "software or contact support for further assistance."),
                           tr("Error"), false);
    BuildToolbar();
    BuildTabArea();
    BuildTables();
    ConnectTables();
    LinkLoader();
    FillSettingsDialog();
    setWindowTitle(
        ReadStringSetting(QStringLiteral("CompanyInfo"), QStringLiteral("Title"), QStringLiteral("Praxolite 5")));
    const QByteArray geometry = openOpenIni()->value(QStringLiteral("MainForm/Geometry")).toByteArray();
    if (geometry.isEmpty() || !restoreGeometry(geometry)) {
        // First start: maximized within the screen's available area.
        if (QScreen *screen = QGuiApplication::primaryScreen())
            setGeometry(screen->availableGeometry());
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    updateCompanyInfo();
    showHidePatientNameClicked();

    connect(toolbar->loginStatus(), &TLoginStatusWidget::loginClicked, this, [this] { showCloudLoginDlg(); });
    TLoginStatusWidget::SetStudyRowsRefresh([this] { studiesTable->refreshRows(); });
    // A remembered user is logged in without a dialog; an empty store leaves the browser offline.
    cloudLogin(ReadSecureValue(QStringLiteral("UserName")), ReadSecureValue(QStringLiteral("Password")),
               ReadSecureValue(QStringLiteral("Server")));
    statusTimer.setInterval(700);
    connect(&statusTimer, &QTimer::timeout, this, &TOrvanViewImpl::pollTransferStatus);
    statusTimer.start();
}

TOrvanViewImpl::~TOrvanViewImpl()
{
    statusTimer.stop();
    TLoginStatusWidget::SetStudyRowsRefresh(nullptr);
    TLoaderTableLinks &links = LoaderTableLinks();
    links = TLoaderTableLinks();
}

void TOrvanViewImpl::BuildToolbar()
{
    toolbar = new TOrvanOpenToolbar(this);
    toolbar->setReadOnly(isCDMode());
    toolbar->setupButtons();
    toolbar->setTitle(
        ReadStringSetting(QStringLiteral("CompanyInfo"), QStringLiteral("Title"), QStringLiteral("Praxolite 5")));
    addToolBar(Qt::TopToolBarArea, toolbar);
    freeSpaceLabel = new QLabel(toolbar);
    freeSpaceLabel->setObjectName(QStringLiteral("freeSpaceLabel"));
    freeSpaceLabel->setContentsMargins(0, 0, ScaleToScreenWidth(20), 0);
    toolbar->AddToolbarButton(freeSpaceLabel, true);
}

void TOrvanViewImpl::BuildAddFiles()
{
    addFiles = new TAddFiles(this);
    addFiles->hide();
    TAddFilesLinks &links = addFiles->links;
    links.importMenuPressed = [this](QAction *action) { importMenuPressed(action); };
    links.updateTables = [this](const QString &study) { updateTables(study); };
    links.lastImportPatientName = [this] { return importer().lastImportPatientName; };
    links.showTab = [this](int tab) { m_tabWidget->setCurrentIndex(tab); };
    links.newCadProject = [this] { openSTLDirectly(QString()); };
    links.discMode = [this] { return isCDMode(); };
    connect(addFiles, &TAddFiles::updateObjectsTable, this, &OrvanOpen::updateObjectsTable);
    connect(addFiles, &TAddFiles::updateAllTables, this, &OrvanOpen::updateTables);
}

void TOrvanViewImpl::BuildTabArea()
{
    m_tabHost = new QWidget(this);
    m_tabHost->setObjectName(QStringLiteral("tabControllerForm"));
    auto *hostLayout = new QVBoxLayout(m_tabHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    m_tabWidget = new QTabWidget(m_tabHost);
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
    m_tabWidget->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { width: 8px; background: rgb(220, 220, 220); margin: 8px 0 8px 0; }"
        "QScrollBar::handle:vertical { background: rgb(150, 150, 150); min-height: 25px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { background: rgb(150, 150, 150); height: 8px; "
        "subcontrol-origin: margin; }"));
    hostLayout->addWidget(m_tabWidget);
    detailTabs = m_tabWidget;

    for (const PageSpec &spec : kPages) {
        auto *page = new QWidget;
        page->setObjectName(QLatin1String(spec.page));
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 25, 0, 0);
        auto *scroll = new QScrollArea(page);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto *contents = new QWidget;
        contents->setObjectName(QLatin1String(spec.page) + QStringLiteral("Contents"));
        auto *holder = new QVBoxLayout(contents);
        holder->setObjectName(QLatin1String(spec.holder));
        holder->setContentsMargins(0, 0, 30, 0);
        scroll->setWidget(contents);
        pageLayout->addWidget(scroll);
        if (qstrcmp(spec.page, "tabProjects") == 0) {
            scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        }
        m_tabWidget->addTab(page, tr(spec.tabText));
    }
    tabHolderLayout->addWidget(m_tabHost);
}

QVBoxLayout *TOrvanViewImpl::holderLayout(const QString &name) const
{
    return m_tabWidget->findChild<QVBoxLayout *>(name);
}

void TOrvanViewImpl::BuildTables()
{
    studiesTable = new TStudiesTable(studyDatabase(), openOpenIni(), studiesHolderTable);
    studiesHolderLayout->addWidget(studiesTable);
    studiesHolderWidget->setFixedWidth(ScaleToScreenWidth(600));
    titleLabelPnl->setFixedWidth(ScaleToScreenWidth(600));
    titleLabelPnl->setFixedHeight(ScaleToScreenHeight(60));
    titleLabelPnlLayout->setContentsMargins(0, 0, ScaleToScreenWidth(40), 0);
    rightGradient2->setFixedWidth(ScaleToScreenWidth(20));
    studiesTable->verticalScrollBar()->setFixedWidth(ScaleToScreenWidth(8));

    projectsTable = new TProjectsTable;
    holderLayout(QStringLiteral("projectsHolderLayout"))->addWidget(projectsTable);
    seriesTable = new TSeriesTable(studyDatabase());
    holderLayout(QStringLiteral("seriesHolderLayout"))->addWidget(seriesTable);
    objectsTable = new TFileTable(QStringLiteral("stl"), {QStringLiteral(".stl")});
    objectsTable->setObjectName(QStringLiteral("objectsTable"));
    holderLayout(QStringLiteral("objectsHolderLayout"))->addWidget(objectsTable);
    imagesTable = new TFileTable(QStringLiteral("image"),
                                 {QStringLiteral(".png"), QStringLiteral(".bmp"), QStringLiteral(".jpg")});
    imagesTable->setObjectName(QStringLiteral("imagesTable"));
    holderLayout(QStringLiteral("imagesHolderLayout"))->addWidget(imagesTable);
    documentsTable = new TFileTable(QStringLiteral("document"), {QStringLiteral(".pdf"), QStringLiteral(".zip")});
    documentsTable->setObjectName(QStringLiteral("documentsTable"));
    holderLayout(QStringLiteral("documentsHolderLayout"))->addWidget(documentsTable);
    chatPanel = new TChatNotificationWidget;
    chatPanel->setObjectName(QStringLiteral("notificationsPanel"));
    holderLayout(QStringLiteral("notificationsHolderLayout"))->addWidget(chatPanel);

    BuildTabTitles();

    // The studies panel: a gradient strip along its right edge and a thin scroll bar laid
    // over its left edge in place of the table's own.
    shadowLabel = new QLabel(studiesHolderTable);
    shadowLabel->setObjectName(QStringLiteral("shadowLabel"));
    shadowLabel->setScaledContents(true);
    shadowLabel->setPixmap(MakeGradientPixmap(0));
    rightGradient2->lower();
    studiesTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    studiesScrollBar = studiesTable->verticalScrollBar();
    studiesScrollBar->setParent(studiesHolderTable);
    connect(studiesScrollBar, &QScrollBar::rangeChanged, this, &TOrvanViewImpl::showHideStudiesScrollbar);
    PlaceStudiesPanelOverlays();
}

void TOrvanViewImpl::ConnectTables()
{
    connect(studiesTable, &TStudiesTable::selected, this, &OrvanOpen::studySelected);
    connect(projectsTable, &TProjectsTable::projectAction, this, &OrvanOpen::projectPressed);
    connect(projectsTable, &TProjectsTable::projectSelected, this, &OrvanOpen::projectSelectSlot);
    for (TFileTable *table : {documentsTable, objectsTable, imagesTable}) {
        connect(table, &TFileTable::openClicked, this, &OrvanOpen::openFilePressed);
        connect(table, qOverload<TGenericFile, QString>(&TFileTable::uploadClicked), this,
                &OrvanOpen::cloudUploadFilePressed);
        connect(table, qOverload<TGenericFile, QString>(&TFileTable::downloadClicked), this,
                &OrvanOpen::downloadFilePressed);
        connect(table, qOverload<TGenericFile, QString>(&TFileTable::cancelClicked), this,
                &OrvanOpen::cancelFileCloudAction);
    }
    connect(toolbar, &TOrvanOpenToolbar::cloudModeToggled, this, &OrvanOpen::cloudModeToggled);
    connect(m_tabWidget, &QTabWidget::currentChanged, this, &TOrvanViewImpl::tabWidgetChanged);
    connect(chatPanel, &TChatNotificationWidget::messageEntered, this, &OrvanOpen::chatMessageEntered);
    connect(seriesTable, &TSeriesTable::uploadClicked, this, &TOrvanViewImpl::zipAndUploadSeries);
    connect(seriesTable, &TSeriesTable::cancelClicked, this, &TOrvanViewImpl::cancelUploadSeries);
    connect(toolbar, &TOrvanOpenToolbar::settingsClicked, this, &TOrvanViewImpl::showSettings);
    connect(toolbar, &TOrvanOpenToolbar::notificationsClicked, this, &OrvanOpen::showAllNotifications);
    toolbar->supportButton()->setVisible(OnlineSupportLink().isValid());
    BuildAddFiles();
    connect(toolbar, &TOrvanOpenToolbar::supportClicked, this, &OrvanOpen::onlineSupportBtnSlot);
    ConnectImportActions();
    ConnectStudyJobs();
    if (TLoader *processLoader = loader()) {
        connect(processLoader, &TLoader::updateDiskSpace, this, &OrvanOpen::getDiskFreeSpaceInGB);
        connect(processLoader, &TLoader::updateProjectsTable, this, qOverload<>(&OrvanOpen::updateProjectsTable));
    }
}

void TOrvanViewImpl::LinkLoader()
{
    // Read at call time: the process-wide window (SetBrowserWindow), as the loader expects.
    TLoaderWindowLinks &window = LoaderWindowLinks();
    window.window = []() -> QWidget * { return BrowserWindow(); };
    window.studyDatabase = []() -> TStudyDatabase * {
        TOrvanViewImpl *browser = BrowserWindow();
        return browser ? browser->studyDatabase() : nullptr;
    };
    window.doubleScan = [](QWidget *opener) {
        const OrvanOpen *browser = qobject_cast<OrvanOpen *>(opener);
        if (!browser)
            browser = BrowserWindow();
        return browser && browser->doublescan != 0;
    };
    TLoaderTableLinks &links = LoaderTableLinks();
    links.tables = {studiesTable, seriesTable, projectsTable, objectsTable, imagesTable, documentsTable};
    links.currentStudy = [this] {
        const TStudy study = studiesTable->studyRecord(currentStudyId);
        if (currentStudyId.isEmpty())
            return QStringList();
        return QStringList{currentStudyId, study.patient_name, study.patient_dob};
    };
    links.firstSeriesKey = [this] {
        return seriesTable->seriesList().isEmpty() ? QString() : seriesTable->seriesList().first().series_instance_UID;
    };
    links.refreshStudy = [this](const QString &study) {
        if (study.isEmpty())
            return;
        updateObjectsTable(study);
        updateImagesTable(study);
        setStudyStatus(study);
    };
    InstallBrowserTableHooks(this);
}

void TOrvanViewImpl::FillSettingsDialog()
{
    TSettingsDialog &ui = *settingsDialog;
    QSettings languages(GetUserDataFolder() + QStringLiteral("languages.ini"), QSettings::IniFormat);
    ui.languageSelect->addItems(
        languages.value(QStringLiteral("Languages/Supported"), QStringList{QStringLiteral("English")}).toStringList());
    ui.languageSelect->setCurrentIndex(languages.value(QStringLiteral("Languages/CurrentIndex"), 0).toInt());
    LoadStyleSheet(QStringLiteral("settings_stylesheet.txt"), ui.languageSelect);

    QSettings *database = databaseSettings();
    ui.dbPeriod->setValue(database->value(QStringLiteral("DataBase/DBBackupInterval"), 7).toInt());
    ui.dbBackupPath->setText(
        database->value(QStringLiteral("DataBase/DBBackupFolder"), QDir::homePath() + QStringLiteral("/Desktop"))
            .toString());
    const QDateTime lastBackup = QDateTime::fromString(
        database->value(QStringLiteral("DataBase/DBBackupDate")).toString(), QLatin1String(kBackupDateStored));
    ui.lastBackupDate->setText(lastBackup.isValid() ? lastBackup.toString(QLatin1String(kBackupDateShown))
                                                    : tr("never"));
    ui.dbPeriodicCB->setChecked(database->value(QStringLiteral("DataBase/PeriodicBackup"), 0).toInt() == 1);
    ui.dbPeriodicCB->setMinimumWidth(ScaleToScreenWidth(180));
    ui.changeDBPath->setEnabled(ReadIntSetting(QStringLiteral("Custom"), QStringLiteral("CHANGE_DATABASE_FOLDER"), 0) !=
                                0);
    ui.openLoginBtn->setEnabled(!isCDMode());
    connect(ui.openLoginBtn, &QPushButton::clicked, this, [this] { showCloudLoginDlg(settingsDialog); });
    ui.btnStlLibrary->setVisible(!isCDMode());
    connect(ui.backupNowBtn, &QPushButton::clicked, this, &TOrvanViewImpl::backupNowBtnClicked);
    connect(ui.restoreDBBtn, &QPushButton::clicked, this, &TOrvanViewImpl::restoreDbBtnClicked);
    connect(ui.zipEveryPatient, &QPushButton::clicked, this, &TOrvanViewImpl::zipEachPatientInDB);
    connect(ui.emptyDBBtn, &QPushButton::clicked, this, &OrvanOpen::emptyDBPressed);

    connect(ui.showSettingsFolderBtn, &QPushButton::clicked, this, &OrvanOpen::showSettingsFolderBtnPressed);
    connect(ui.showSettingsFileBtn, &QPushButton::clicked, this, &OrvanOpen::showSettingsFileBtnPressed);
    connect(ui.languageSelect, qOverload<int>(&QComboBox::activated), this, &TOrvanViewImpl::languageSelectChanged);
    connect(ui.dbBackupPathBtn, &QPushButton::clicked, this, &TOrvanViewImpl::changeDBPressed);
    connect(ui.changeDBPath, &QPushButton::clicked, this, &TOrvanViewImpl::changeDBPathPressed);
    connect(ui.dbPeriodicCB, &QCheckBox::clicked, this, &TOrvanViewImpl::dbPeriodicCBClicked);
    connect(ui.dbPeriod, qOverload<int>(&QSpinBox::valueChanged), this, &TOrvanViewImpl::dbPeriodChanged);
    connect(ui.adjustToResolution, &QCheckBox::toggled, this, &TOrvanViewImpl::adjustToResolutionChanged);
}

void TOrvanViewImpl::finishStartup()
{
    if (!clearSearchLabel) {
        clearSearchLabel = new TClickLabel(searchLineEdit);
        clearSearchLabel->setObjectName(QStringLiteral("clearSearchLabel"));
        const QPixmap clear(QCoreApplication::applicationDirPath() +
                            QStringLiteral("/../Resources/orvan5-opener/MVD_16_02a.png"));
        if (!clear.isNull())
            clearSearchLabel->setPixmap(
                clear.scaled(ScaleToScreenWidth(16), ScaleToScreenHeight(16), Qt::KeepAspectRatio,
                             Qt::SmoothTransformation));
        clearSearchLabel->setCursor(Qt::ArrowCursor);
        clearSearchLabel->setGeometry(searchLineEdit->width() - ScaleToScreenWidth(25), ScaleToScreenHeight(2),
                                      ScaleToScreenWidth(24), ScaleToScreenHeight(24));
        clearSearchLabel->show();
        connect(clearSearchLabel, &TClickLabel::clicked, this, [this] {
            searchLineEdit->clear();
            searchTextChanged();
        });
    }
    reloadStudiesTable();
    getDiskFreeSpaceInGB(QCoreApplication::applicationDirPath());
    OfferUnsavedProjectRecovery();
    if (periodicBackupDue())
        backupNowBtnClicked();
}

void TOrvanViewImpl::showSettings()
{
    TSettingsDialog &ui = *settingsDialog;
    ui.buildDateLbl->setText(versionInfo().value(2));
    ui.receiveEmailNotifications->setEnabled(false);
    const QString resources = QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/32x32/");
    const QSize iconSize(ScaleToScreenWidth(24), ScaleToScreenHeight(24));
    ui.okButton->setIcon(QIcon(resources + QStringLiteral("TB_18_a.png")));
    ui.cancelButton->setIcon(QIcon(resources + QStringLiteral("IKD_32_01_a.png")));
    ui.cancelXButton->setIcon(QIcon(resources + QStringLiteral("IKD_32_01_a.png")));
    ui.cancelXButton->setText(QString());
    for (QPushButton *button : {ui.okButton, ui.cancelButton, ui.cancelXButton})
        button->setIconSize(iconSize);
    ui.dbPath->setText(DatabaseFolder());
    ui.tabWidget->setCurrentWidget(ui.generalTab);
    if (!ui.companyInfo->text().isEmpty())
        settingsDialog->setFixedSize(ScaleToScreenWidth(630), ScaleToScreenHeight(775));
    else
        settingsDialog->setFixedSize(ScaleToScreenWidth(620), ScaleToScreenHeight(650));
    LoadStyleSheet(QStringLiteral("settings_stylesheet.txt"), settingsDialog);
    auto *cover = new QWidget(this);
    cover->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 50%);"));
    cover->setGeometry(rect());
    cover->show();
    settingsDialog->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    RunModalDialog(*settingsDialog);
    delete cover;
}

void TOrvanViewImpl::languageSelectChanged(int index)
{
    QSettings languages(GetUserDataFolder() + QStringLiteral("languages.ini"), QSettings::IniFormat);
    languages.setValue(QStringLiteral("Languages/CurrentIndex"), index);
    languages.sync();
    LoadLanguages(QString());
    retranslateMainForm();
    settingsDialog->retranslate();
    toolbar->retranslate();
    reloadStudiesTable();
    sendCurrentLanguageToServer();
    WriteIntSetting(QStringLiteral("MainSettings"), QStringLiteral("LANGUAGE_CHANGED"), 1);
    SyncOptionsIni();
}

void TOrvanViewImpl::changeDBPressed()
{
    QSettings *database = databaseSettings();
    const QString start =
        database->value(QStringLiteral("DataBase/DBBackupFolder"), QDir::homePath() + QStringLiteral("/Desktop"))
            .toString();
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Select folder"), start);
    if (folder.isEmpty())
        return;
    settingsDialog->dbBackupPath->setText(folder);
    database->setValue(QStringLiteral("DataBase/DBBackupFolder"), folder);
    database->sync();
}

void TOrvanViewImpl::changeDBPathPressed()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, tr("Select folder"), databaseSettings()->value(QStringLiteral("DataBase/Path")).toString());
    if (!folder.isEmpty())
        switchDatabaseFolder(folder);
}

bool TOrvanViewImpl::switchDatabaseFolder(const QString &folder)
{
    const QDir chosen(folder);
    const bool hasDatabase = chosen.exists(QStringLiteral("xmlStudiesList.xml")) &&
                             chosen.exists(QStringLiteral("xmlSeriesList.xml")) &&
                             chosen.exists(QStringLiteral("xmlImagesList.xml"));
    if (hasDatabase) {
        ShowQuestionDialog(tr("Database found in this folder. Selected database will be used."), tr("Database changed"),
                           false, this);
    } else {
        if (ShowQuestionDialog(tr("Database move will be performed. Changing DB settings may result in loss of ALL "
                                  "patient data. Make sure you have a backup of all your data before using this "
                                  "command. Proceed?"),
                               tr("Warning"), true, this) != QMessageBox::Yes)
            return false;
        // The current database is copied and kept where it is.
        QApplication::setOverrideCursor(Qt::BusyCursor);
        QString why;
        const bool copied = CopyStudyDatabase(DatabaseFolder(), folder, &why);
        QApplication::restoreOverrideCursor();
        if (!copied) {
            ShowQuestionDialog(tr("DB move failed, restoring previous database") + QLatin1Char('\n') + why,
                               tr("Move DB error"), false, this);
            return false;
        }
    }
    databaseSettings()->setValue(QStringLiteral("DataBase/Path"), folder);
    databaseSettings()->sync();
    SetDatabaseFolder(folder);
    settingsDialog->dbPath->setText(DatabaseFolder());
    reopenStudyDatabase(false);
    reloadStudiesTable();
    return true;
}

void TOrvanViewImpl::dbPeriodChanged(int value)
{
    databaseSettings()->setValue(QStringLiteral("DataBase/DBBackupInterval"), value);
}

void TOrvanViewImpl::dbPeriodicCBClicked(bool checked)
{
    databaseSettings()->setValue(QStringLiteral("DataBase/PeriodicBackup"), checked ? 1 : 0);
}

void TOrvanViewImpl::adjustToResolutionChanged(bool checked)
{
    WriteIntSetting(QStringLiteral("MainSettings"), QStringLiteral("AdjustForResolution"), checked ? 1 : 0);
    SyncOptionsIni();
    if (ShowQuestionDialog(tr("Restart is required for this to take effect! Exit the program?"),
                           tr("Changed appearance!"), true, settingsDialog) == QMessageBox::Yes)
        QCoreApplication::quit();
}

