#include "browser/OrvanOpen.h"
#include "browser/discexport/FileList.h"
#include "common/ProgressSplash.h"

#include <QTimer>
#include "browser/cloud/TStudyCloudJob.h"
#include "cloud/widgets/ChatWidgets.h"

#include "browser/setup/Languages.h"
#include "browser/setup/StartupMode.h"
#include "browser/loader/TLoader.h"
#include "browser/database/TStudy.h"
#include "browser/database/TStudyDatabase.h"
#include "browser/window/TSettingsDialog.h"
#include "browser/window/TOrvanOpenToolbar.h"
#include "browser/crypto/SecureStore.h"
#include "cloud/CloudClient.h"
#include "cloud/QOrvanRUZDelegate.h"
#include "cloud/widgets/GlobalSTLLibraryUpdater.h"
#include "cloud/widgets/TLoginStatusWidget.h"

#include "common/MessageDialogs.h"
#include "common/ModalDialogRunner.h"
#include "common/ScreenScaling.h"
#include "common/Settings.h"
#include "common/SimpleLogger.h"
#include "common/SingleInstance.h"
#include "common/StyleColorTable.h"
#include "common/StyleSheet.h"
#include "common/TWorkerQueue.h"
#include "common/UserDataFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMessageBox>
#include <QSettings>
#include <QTextStream>

#include <cstdlib>

namespace {
namespace orvan_open_detail {
// A message box run through the program's modal seam (so unattended runs can answer it).
int RunMessageBox(QMessageBox::Icon icon, QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    return RunModalDialog(box);
}

} // namespace orvan_open_detail
} // namespace

using namespace orvan_open_detail;

OrvanOpen::OrvanOpen(QWidget *parent, Qt::WindowFlags flags) : QMainWindow(parent, flags)
{
    workerQueue = std::make_unique<TWorkerQueue>();
    qRegisterMetaType<ZipResult>("ZipResult");
    QFont font = QApplication::font();
    font.setPixelSize(11);
    QApplication::setFont(font);
    BuildMainForm();
    m_studyDatabase = std::make_unique<TStudyDatabase>(0);
    m_settingsFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    // An export folder's launch script names its study list: the installed program then runs
    // on it as it would beside the list.
    const QString disc = qEnvironmentVariable("PRAXOLITE_DISC_FOLDER");
    if (!disc.isEmpty() && QFileInfo(disc + QStringLiteral("/xmlStudiesList.xml")).isFile())
        m_settingsFolder = QDir(disc).absolutePath() + QLatin1Char('/');

    SetSettingsFolder(GetUserDataFolder());
    OpenOptionsIni();
    StartApplicationLog(QStringLiteral("logOpen.txt"));
    LoadApplicationFonts();
    ChooseStartupMode();

    if (!AcquireSingleInstanceLock(GetUserDataFolder())) {
        LogLine(QStringLiteral("Another instance is running: exiting"));
        RunMessageBox(QMessageBox::Critical, nullptr, tr("Multiple instances"),
                      tr("Another instance of this program is running. Exiting."));
        std::exit(-1);
    }

    MakeScreenScalingSwitch();
    CreateStyleColorTable()->LoadColorScheme();
    if (!m_openIni)
        m_openIni = new QSettings(GetUserDataFolder() + QStringLiteral("OrvanOpen.ini"), QSettings::IniFormat, this);
    if (!m_databaseSet)
        m_databaseSet = new QSettings(m_settingsFolder + QStringLiteral("database.set"), QSettings::IniFormat, this);
    LogLine(QStringLiteral("all inits - finished"));

    LoadLanguages(QString());
    retranslateMainForm();

    QFile sheet(QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/global_opener_stylesheet.txt"));
    if (sheet.open(QIODevice::ReadOnly))
        qApp->setStyleSheet(BuildStyleSheet(sheet.readAll()));
    else
        RunMessageBox(QMessageBox::Critical, this, QStringLiteral("Warning"), QStringLiteral("Could not stylesheet"));
    LogLine(QStringLiteral("opener stylesheets finished..."));

    settingsDialog = new TSettingsDialog(this);
    settingsDialog->hide();
    settingsDialog->loadPictures();
    AskForResolutionAdjust();

    m_loader = std::make_unique<TLoader>();
    m_loader->ReadSettings();
    SetProcessLoader(m_loader.get());

    // Event types first: the bridge's signals are queued to this thread by name.
    RegisterCloudEventTypes();
    m_cloudClient = std::make_unique<ruz::Client>();
    m_cloudBridge = std::make_unique<QOrvanRUZDelegate>();
    m_cloudClient->AddDelegate(m_cloudBridge.get());
    QOrvanRUZDelegate *bridge = m_cloudBridge.get();
    connect(bridge, &QOrvanRUZDelegate::signalOpenSessionEvent, this,
            [this](const ruz::ClientEvent &event) { cloudLoginEvent(event); });
    connect(bridge, &QOrvanRUZDelegate::signalGetProjectsEvent, this,
            [this](const ruz::ClientProjectListEvent &event) { cloudProjectListUpdatedEvent(event); });
    connect(bridge, &QOrvanRUZDelegate::signalAddProjectFileEvent, this,
            [this](const ruz::ClientProjectFileEvent &event) { cloudUploadFileEvent(event); });
    connect(bridge, &QOrvanRUZDelegate::signalAddProjectFileProgressEvent, this,
            [this](const ruz::ClientProjectFileEvent &event) { cloudUploadFileProgressEvent(event); });
    connect(bridge, &QOrvanRUZDelegate::signalGetProjectFileProgressEvent, this,
            [this](const ruz::ClientProjectFileEvent &event) { cloudDownloadFileProgressEvent(event); });
    connect(bridge, &QOrvanRUZDelegate::signalGetProjectFileEvent, this,
            [this](const ruz::ClientProjectFileEvent &event) { cloudDownloadFileEvent(event); });
    connect(bridge, &QOrvanRUZDelegate::signalRemoveProjectFileEvent, this,
            [this](const ruz::ClientProjectFileEvent &event) { cloudRemoveFileEvent(event); });
    connect(bridge, &QOrvanRUZDelegate::signalEvent, this, [this](const ruz::ClientEvent &event) { cloudEvent(event); });
    connect(bridge, &QOrvanRUZDelegate::signalRegisterUserEvent, this,
            [this](const ruz::ClientRegisterUserEvent &event) { cloudRegisterUserEvent(event); });
    connect(bridge, &QOrvanRUZDelegate::signalAddProjectFileShareEvent, this,
            [this](const ruz::ClientAddProjectFileShareEvent &event) { cloudFileShareEvent(event); });
    connect(bridge, &QOrvanRUZDelegate::signalChatGetEvent, this,
            [this](const ruz::ClientChatGetEvent &event) { cloudNotificationEvent(event); });
    connect(bridge, &QOrvanRUZDelegate::signalGetAssetFileEvent, this,
            [this](const ruz::ClientAssetFileEvent &event) { cloudAssetFileDownloaded(event); });
    m_chatTimer = new QTimer(this);
    m_chatTimer->setInterval(1000);
    connect(m_chatTimer, &QTimer::timeout, this, &OrvanOpen::updateChatTimer);
    m_chatTimer->start();

    connect(this, &OrvanOpen::decompressionCompleted, this, [](ZipResult result) {
        if (result == ZipToolMissing)
            ShowQuestionDialog(tr("Compression utility is missing. Please reinstall the software or contact support."),
                               tr("Error"), false);
        else if (result == ZipToolFailed)
            ShowQuestionDialog(tr("There was a problem while decompressing, please contact support."), tr("Error"),
                               false);
    });
}

OrvanOpen::~OrvanOpen()
{
    // First: queued tasks may still signal the window, which must exist until they ran.
    workerQueue.reset();
    delete allNotificationsDialog.data(); // made without a parent
    if (m_cloudClient) {
        m_cloudClient->ResetSession();
        m_cloudClient->RemoveDelegate(m_cloudBridge.get());
        m_cloudClient.reset(); // its threads end here, before the bridge goes
    }
    CloseOptionsIni();
    if (m_openIni) {
        m_openIni->setValue(QStringLiteral("MainForm/Geometry"), saveGeometry());
        m_openIni->sync();
    }
    if (ProcessLoader() == m_loader.get())
        SetProcessLoader(nullptr);
}

void OrvanOpen::LoadApplicationFonts()
{
    static const char *const kFonts[16][2] = {
        {"HelveticaNeue-Bold.otf", "1"},  {"HelveticaNeue-Light.otf", "2"}, {"HelveticaNeue-Medium.otf", "3"},
        {"HelveticaNeue-Roman.otf", "4"}, {"Roboto-BlackItalic.ttf", "5"},  {"Roboto-Black.ttf", "5"},
        {"Roboto-BoldItalic.ttf", "6"},   {"Roboto-Bold.ttf", "7"},         {"Roboto-Italic.ttf", "8"},
        {"Roboto-LightItalic.ttf", "9"},  {"Roboto-Light.ttf", "10"},       {"Roboto-MediumItalic.ttf", "11"},
        {"Roboto-Medium.ttf", "12"},      {"Roboto-Regular.ttf", "13"},     {"Roboto-ThinItalic.ttf", "14"},
        {"Roboto-Thin.ttf", "15"}};
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/fonts/");
    for (const auto &font : kFonts) {
        if (QFontDatabase::addApplicationFont(folder + QLatin1String(font[0])) == -1)
            RunMessageBox(QMessageBox::Information, nullptr, QStringLiteral("Warning"),
                          QStringLiteral("Error loading font ") + QLatin1String(font[1]));
    }
}

void OrvanOpen::ChooseStartupMode()
{
    const QString programFolder = m_settingsFolder;
    const TStartupMode mode = DecideStartupMode(programFolder, *m_studyDatabase);
    if (mode == TStartupMode::Neither)
        return; // the settings folder stays the program folder; no database is open
    if (mode == TStartupMode::CD) {
        m_cdMode = true;
        m_studyDatabase->setFlags(m_studyDatabase->flags() | TStudyDatabase::DiscDatabase);
        SetDatabaseFolder(programFolder);
        m_studyDatabase->Open(DatabaseFolder());
        return;
    }
    m_cdMode = false;
    m_studyDatabase->setFlags(m_studyDatabase->flags() & ~TStudyDatabase::DiscDatabase);
    m_settingsFolder = GetUserDataFolder();
    m_openIni = new QSettings(m_settingsFolder + QStringLiteral("OrvanOpen.ini"), QSettings::IniFormat, this);
    m_databaseSet = new QSettings(m_settingsFolder + QStringLiteral("database.set"), QSettings::IniFormat, this);
    QString path = m_databaseSet->value(QStringLiteral("DataBase/Path")).toString();
    if (path.isEmpty())
        path = m_settingsFolder + QStringLiteral("../Praxolite50-DB/");
    SetDatabaseFolder(path);
    if (mode == TStartupMode::Normal)
        LogLine(QStringLiteral("Path: ") + m_settingsFolder + QStringLiteral(", sec: ") + DatabaseFolder() +
                QStringLiteral(", version: 0x") + QString::number(QT_VERSION, 16));
    // An old database inside the user data folder is moved by the first-run set-up first.
    if (!QFileInfo(m_settingsFolder + QStringLiteral("Storage")).isDir())
        reopenStudyDatabase(false);
}

void OrvanOpen::AskForResolutionAdjust()
{
    const QString group = QStringLiteral("MainSettings");
    settingsDialog->adjustToResolution->setChecked(ReadIntSetting(group, QStringLiteral("AdjustForResolution"), 0) !=
                                                   0);
    if (PrimaryScreenSize() != QSize(1920, 1080) &&
        ReadIntSetting(group, QStringLiteral("AskedForResolutionAdjust"), 0) == 0) {
        const int answer =
            ShowQuestionDialog(tr("Screen resolution is not HD. Do you want the program to adjust its "
                                  "appearance to fit your resolution? This can be changed later in settings."),
                               tr("Warning"), true, this);
        if (answer == QMessageBox::Yes) {
            WriteIntSetting(group, QStringLiteral("AdjustForResolution"), 1);
            WriteIntSetting(group, QStringLiteral("AskedForResolutionAdjust"), 1);
            SyncOptionsIni();
            if (ShowQuestionDialog(tr("Restart is required for this to take effect! Exit the program?"),
                                   tr("Changed appearance!"), true, this) == QMessageBox::Yes)
                std::exit(0);
        } else {
            WriteIntSetting(group, QStringLiteral("AdjustForResolution"), 0);
        }
        WriteIntSetting(group, QStringLiteral("AskedForResolutionAdjust"), 1);
        SyncOptionsIni();
    }
    settingsDialog->adjustToResolution->setVisible(true);
}

bool OrvanOpen::LoadFileList(const QString &listPath, const QString &secondListPath, int checkFlag)
{
    Q_UNUSED(checkFlag);
    const auto readList = [](const QString &path, QStringList &into) {
        if (path.isEmpty() || !QFileInfo(path).isFile())
            return true;
        // Under a splash: a list may name thousands of files.
        TProgressSplash splash{QString()};
        splash.setText(tr("Loading DICOM data..."));
        splash.setProgress(0);
        splash.show();
        return ReadFileList(path, into, [&splash](int percent) { splash.setProgress(percent); });
    };
    if (!readList(listPath, commandLineFiles))
        return false;
    readList(secondListPath, secondFileList);
    return true;
}

void OrvanOpen::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_loader)
        m_loader->abortRequested = 1;
    event->accept();
}

bool OrvanOpen::hasCloudSession() const
{
    return m_cloudClient && m_cloudClient->HasSession();
}

void OrvanOpen::cloudLoginEvent(const ruz::ClientEvent &event)
{
    TLoginStatusWidget *status = toolbar ? toolbar->loginStatus() : nullptr;
    if (event.success) {
        if (status)
            status->setConnectionState(TLoginStatusWidget::Online);
        RememberCurrentLogin(ReadIntSetting(QStringLiteral("Cloud"), QStringLiteral("RememberCloudPassword"), 0) != 0);
        cloudSessionOpened();
        if (cloudClient())
            WriteStringSetting(QStringLiteral("Custom"), QStringLiteral("DOCTOR_CODE"),
                               QString::fromStdString(cloudClient()->GetUser().doctorCode));
        if (cloudClient()) {
            TGlobalSTLAssetUpdaterDialog libraries(cloudClient(), this);
            libraries.CheckForUpdates((settingsFolder() + QStringLiteral("stldb")).toUtf8().toStdString());
        }
        return;
    }
    LogLine(QStringLiteral("cloud login failed, status %1").arg(event.status));
    if (status)
        status->setConnectionState(event.status == 3 ? TLoginStatusWidget::LoginFailed
                                                     : TLoginStatusWidget::ConnectionFailed);
}
