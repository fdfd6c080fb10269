// OrvanOpen: base of the patient and project browser window.
//
// Start-up decides the mode (CD mode: a study list beside the program whose first study has
// a study code; settings and database then come from the program folder), holds the single
// instance lock of the user data folder, loads fonts, colour scheme, translations and the
// application style sheet, builds the main form "OrvanOpenClass" and the settings dialog.
// "OrvanOpen.ini" and "options.ini" live in the user data folder, "database.set" in the
// settings folder. The studies list, the study's tabs and the project actions are slots
// here; the derived window (TOrvanViewImpl) creates the tables they fill.
// GUI thread only.
#pragma once

#include "browser/archive/ZipResult.h"
#include "browser/database/DatabaseFolder.h"
#include "browser/database/TStudy.h"
#include "browser/import/StorageAdoption.h"
#include "browser/window/TGenericFile.h"
#include "browser/window/TProject.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QElapsedTimer>
#include <QMutex>
#include <QPointer>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QSettings;
class QTableWidget;
class QVBoxLayout;
class QHBoxLayout;
class QToolButton;
class QDialog;
class QMenu;
class QTabWidget;
class QTimer;
class QUrl;
class TClickLabel;
class TStudyDatabase;
class TLoader;
class TStudiesTable;
class TSeriesTable;
class TProjectsTable;
class TFileTable;
class TFileTableItem;
class TOrvanOpenToolbar;
class TSettingsDialog;
class TWorkerQueue;
class QAction;
class TDicomImporter;
class TPartnerSession;
class QOrvanRUZDelegate;
class TStudyCloudJob;
class TChatNotificationWidget;
class TAllNotificationDialog;
class TPButton;
class TAddFiles;
class QTemporaryDir;
namespace ruz {
class Client;
struct ClientEvent;
struct ClientProjectListEvent;
struct ClientProjectFileEvent;
struct ClientRegisterUserEvent;
struct ClientAddProjectFileShareEvent;
struct ClientChatGetEvent;
struct ClientAssetFileEvent;
struct Project;
}

// True when the address is https on the host of the cloud service's address.
bool IsServiceAddress(const QUrl &address, const std::string &server);

// The cloud study list: one study per project of the client's list (empty without a client).
QList<TStudy> StudiesFromCloudProjects(const ruz::Client *client);
// The same from a project list as the client reads it.
QList<TStudy> StudiesFromProjects(const std::vector<ruz::Project> &projects);

// The online support link of options.ini ("Custom/OnlineSupportLink"): an https or mailto
// link, invalid when none (or another kind) is configured.
QUrl OnlineSupportLink();

class OrvanOpen : public QMainWindow
{
    Q_OBJECT
public:
    explicit OrvanOpen(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~OrvanOpen() override;

    // State shared with the command line and the loader.
    bool quitAfterRequest = false;
    int doublescan = 0;
    bool burnToCD = false;
    QString exportSaveFolder;
    QString cdTargetFolder;
    // The command line's copy of the listed files while a batch export runs (a private
    // temporary folder), and the export folder of the latest disc.
    QString commandLineSaveFolder;
    QString burnFolder;
    // What the program returns after a batch request: 0 done, 1 nothing could be exported or
    // burnt, -1 a listed file is missing.
    int batchExitCode = 0;
    QStringList commandLineFiles;
    QStringList secondFileList;

    // The browser's settings folder: the user data folder in normal mode, the program's
    // own folder in CD mode (a study list beside the program).
    const QString &settingsFolder() const { return m_settingsFolder; }
    bool isCDMode() const { return m_cdMode; }
    QSettings *openOpenIni() const { return m_openIni; }
    QSettings *databaseSettings() const { return m_databaseSet; }

    // Reads a file list, one path per line, into the command-line file list; the second
    // list too when it names a file. Returns false when an existing list cannot be opened.
    bool LoadFileList(const QString &listPath, const QString &secondListPath, int checkFlag);

    // The data folder; its "/../Projects/" sibling receives imported projects.
    QString dataFolder() const { return m_settingsFolder; }

    // Services of the command line's batch branches.
    virtual void SetLanguageFromCode(const QString &code);
    virtual void BurnFileListToCD();
    virtual void CopyFileListToCDFolder();
    virtual void OrderFileList();
    virtual void ImportFolder(const QString &folder, int flag);
    virtual void SetLoaderProjectPath(const QString &pathWithoutSuffix);
    virtual int OpenFromCommandLine();
    virtual void openSTLDirectly(const QString &path);
    virtual bool ReadWorkSessionIni(const QString &inputFolder, const QString &outputFolder);
    virtual void ImportFromScanner();
    virtual void WriteWorkSessionIni(const QString &device);
    // The one study database of the run, open on the database folder; flag bit 0
    // (TStudyDatabase::DiscDatabase) is set in CD mode.
    TStudyDatabase *studyDatabase() const { return m_studyDatabase.get(); }
    // Reads the study database of the database folder again. A table that cannot be read
    // is kept on disk as it is and reported; for an import (forImport) the import is then
    // refused, as its rows could not be kept. True when every table was read.
    bool reopenStudyDatabase(bool forImport);
    // The process-wide loader of series and projects (also ProcessLoader()).
    TLoader *loader() const { return m_loader.get(); }

    // Shows an error to the user and logs it.
    virtual void ReportError(const QString &text);

    // The tables that the derived window creates (null until then).
    TStudiesTable *studiesTable = nullptr;
    TSeriesTable *seriesTable = nullptr;
    TProjectsTable *projectsTable = nullptr;
    TFileTable *objectsTable = nullptr;
    TFileTable *imagesTable = nullptr;
    TFileTable *documentsTable = nullptr;
    TOrvanOpenToolbar *toolbar = nullptr;
    TAddFiles *addFiles = nullptr; // the add-files dialog (made by the derived window)
    QTabWidget *detailTabs = nullptr; // pages: projects, series, 3D objects, pictures, documents, notifications
    TSettingsDialog *settingsDialog = nullptr;

    // The study whose tabs are shown; the project last selected in the projects table.
    QString currentStudyId;
    QString selectedProject;
    bool searchBusy = false;
    bool commandLineMode = false;
    // The reload of the studies list only try-locks it (it processes events and may re-enter).
    QMutex studiesReloadMutex;
    // Background work of the window (extraction of downloaded libraries); runs pairs in order.
    std::unique_ptr<TWorkerQueue> workerQueue;
    // Component library name -> decompressed; every access holds STLLibraryMutex (the worker
    // queue's tasks write it).
    QHash<QByteArray, bool> STLLibraryState;
    QMutex STLLibraryMutex;

    // The browser's cloud client and its bridge to the GUI thread (one each per window).
    ruz::Client *cloudClient() const { return m_cloudClient.get(); }
    QOrvanRUZDelegate *cloudBridge() const { return m_cloudBridge.get(); }
    // True while logged in to the cloud service.
    bool hasCloudSession() const;
    // The result of a login: the status widget shows it; a success remembers the login and
    // asks for the project list.
    void cloudLoginEvent(const ruz::ClientEvent &event);
    // The cloud's project list: merged into the cloud study list, small previews fetched,
    // the selected study's tables rebuilt when its project changed.
    void cloudProjectListUpdatedEvent(const ruz::ClientProjectListEvent &event);
    void cloudUploadFileEvent(const ruz::ClientProjectFileEvent &event);
    // Transfer progress of the selected study's files and series rows (coalesced by the bridge).
    void cloudUploadFileProgressEvent(const ruz::ClientProjectFileEvent &event);
    void cloudDownloadFileProgressEvent(const ruz::ClientProjectFileEvent &event);
    void cloudFileProgressUpdate(const ruz::ClientProjectFileEvent &event);
    // A downloaded project archive is unpacked (checked) into the study's projects folder.
    void cloudDownloadFileEvent(const ruz::ClientProjectFileEvent &event);
    void cloudRemoveFileEvent(const ruz::ClientProjectFileEvent &event);
    // Messages of password resets, ownership transfers and editing rights.
    void cloudEvent(const ruz::ClientEvent &event);
    void cloudRegisterUserEvent(const ruz::ClientRegisterUserEvent &event);
    // A project share: its message, and the prescription page when the service names one.
    void cloudFileShareEvent(const ruz::ClientAddProjectFileShareEvent &event);
    // A chat event: the selected study's new messages go to the notifications panel (and
    // every event to the all-notifications dialog while it exists).
    void cloudNotificationEvent(const ruz::ClientChatGetEvent &event);
    // A downloaded STL library is unpacked (checked) into "stldb/<name>" on the worker queue.
    void cloudAssetFileDownloaded(const ruz::ClientAssetFileEvent &event);
    // While logged in: fetches the libraries the project's implants need (asking first) and
    // waits until they are unpacked; false when the user cancelled the download.
    bool ensureProjectLibraries(const QString &projectDocument);
    bool allLibrariesDecompressed();
    // The chat poll's clock in milliseconds; unset: a steady clock started at the first tick.
    std::function<qint64()> chatPollClock;
    // The notifications page's chat (made by the derived window) and the dialog of every
    // project's notifications (made on first use, kept for the run).
    TChatNotificationWidget *chatPanel = nullptr;
    QPointer<TAllNotificationDialog> allNotificationsDialog;
    int sliderPosition = 0;

    // The sort and filter menu of the studies list (the caller runs and deletes it).
    QMenu *buildSortMenu();
    // True when the cloud switch of the toolbar is on.
    bool cloudMode() const;
    // The translated captions of the tabs as last set.
    QString tabCaption(int index) const;

    // Importing DICOM files, folders and ZIP archives (OrvanOpenImport.cpp). The importer
    // keeps the double-scan name, the unknown-patient counter and the last-import state.
    TDicomImporter &importer();
    bool addDicomFile(const QString &path, int seriesSuffix, bool saveAndRefresh, TStudyDatabase *target = nullptr,
                      bool copyIntoStorage = true, bool axialOnly = false, const QString &storageRoot = QString());
    int importFiles(const QStringList &files);
    // The result of an import for the user: files imported and skipped (with why), projects,
    // and files of an earlier import set aside; shown once at its end.
    QString importSummary(int added, int projects) const;
    void showImportSummary(int added, int projects);
    void importDirectory(const QString &folder, bool axialOnly);
    void importZip(const QString &archive);
    void importFolderFiles(const QString &folder, double &filesDone, double filesTotal, int &projects, bool axialOnly);
    void applyChangeFiles(TStudyDatabase &database, const QString &seriesFolder, const QString &studyId,
                          const QString &seriesId);
    void orderInputFiles();
    // The import menu of the toolbar (actions keyed "import_file", "import_zip",
    // "import_directory", "import_directory_axial"); owned by the window.
    QMenu *importMenu();
    // Packs a study's series folder (or the whole study for an empty series) into a ZIP the
    // user names; the target path, or a null text when cancelled or packing failed.
    QString exportSeriesToZip(QWidget *parent, const QString &study, const QString &series);
    // Packs the folder's entries into the archive (".zip" appended unless it ends so, in any
    // case); the archive path with native separators, or empty when packing failed (then a
    // message was shown and no partial archive is left).
    QString packStudyFolderToZip(const QString &study, const QString &series, QString target);

    // The partner's work session (OrvanOpenPartner.cpp): previews of scanner results and
    // their result files; the session's patient exists in the database after sync.
    TPartnerSession &partnerSession();
    void syncPartnerPatient();
    void createScannerPreviews(const QStringList &files);
    // The double-scan import: asks for the prosthesis role ("Upper jaw", "Lower jaw"), then
    // imports a folder or files into the selected patient's new series named after it. The
    // dialog runs over parent (the window when null). doubleScanFiles, when set, stands in
    // for the file dialog (unattended runs and tests).
    void runDoubleScanImport(QWidget *parent = nullptr);
    std::function<QStringList()> doubleScanFiles;
    // Hands a project file path (without ".pr") to the loader.
    void setLoaderProjectFile(const QString &path) { SetLoaderProjectPath(path); }

Q_SIGNALS:
    // Emitted by extraction tasks on the worker queue's thread; handled on the GUI thread.
    void decompressionCompleted(ZipResult result);

public Q_SLOTS:
    virtual void onLoggedOutByServer() {}
    void loadedLogoImage(QPixmap, QPixmap, QString, QString) {}

    // Studies list.
    void reloadStudiesTable();
    void searchTextChanged();
    void sortDownPressed();
    void studySelected(QString studyId);
    void setStudiesStatus();
    void setStudyStatus(QString studyId);
    void updateStudyStatus(QString study);

    // The study's tabs.
    void updateTables(QString studyId);
    void updateProjectsTable(QString study);
    void updateProjectsTable() { updateProjectsTable(QString()); }
    void updateDocumentsTable(QString studyId);
    void updateImagesTable(QString study);
    void updateImagesTable() { updateImagesTable(QString()); }
    void updateObjectsTable(QString studyId);
    void updateProjectStatus(QString, QString) {}
    void projectSelectSlot(QString name, QString dir)
    {
        selectedProject = name;
        Q_UNUSED(dir);
    }

    // The toolbar's cloud switch: the studies list shows the cloud's patients or the local ones.
    void cloudModeToggled(bool enabled);
    // Single files of the file tables: upload (creating the study's cloud project first),
    // download, and cancel of an upload.
    void cloudUploadFilePressed(TGenericFile file, QString type);
    void downloadFilePressed(TGenericFile file, QString type);
    void cancelFileCloudAction(TGenericFile file, QString type);

    // The notifications page (OrvanOpenChat.cpp): the caption counts unseen messages; a
    // 1000 ms tick polls the thread and the project list; the user's messages are posted.
    void manageSeenNotifications();
    void updateChatTimer();
    void chatMessageEntered(QString message);
    void showAllNotifications();
    // Opens the configured online support link (OnlineSupportLink).
    void onlineSupportBtnSlot();

    // Whole studies in the cloud (OrvanOpenStudyJobs.cpp): upload the study's changed files
    // and listed series, share it with another user, cancel its job, make a cloud patient
    // available here again, archive a cloud patient.
    void uploadStdPressed(QString study);
    void shareStdPressed(QString study);
    void cancelStdPressed(QString study);
    void downloadStdPressed(QString study);
    void patientArchivePressed(QString study);

    // Study files and projects.
    QList<TProject> collectProjects(QString study);
    QList<TStudyFile> getStudyFiles(QString studyId);
    QList<TStudyFile> getStudyChangedFiles(QString studyId);
    QList<TStudyFile> getStudyUploadableFiles(QString studyId);
    bool hasProjectFileLocalChanges(QString study, QString projectFile, QString localFilePath);
    TRemoteFileInfo getRemoteInfo(QString project, QString fileName, QString fileLocalPath);
    std::vector<TGenericFile> getRemoteFilesType(QString study, QString type);
    std::vector<TGenericFile> getRemoteFilesWithThumbsForType(QString study, QString type, QString thumbType);
    void mergeRemoteAndLocalFilesInfo(std::vector<TGenericFile> &localFiles);
    // The client's cached copy of a project file when it is on disk; empty otherwise.
    QString cachedProjectFile(const QString &study, const std::string &name) const;

    // Opening projects and series, the file tiles and the free-space display.
    void projectPressed(QString text, QString dir, TProjectActions action);
    void extractProjectArchive(QString studyFolder, QString archivePath);
    // The projects table's cloud side (OrvanOpenProjectCloud.cpp).
    void uploadProjectToCloud(const TStudy &study, const QString &projectName, const QString &projectFolder);
    void downloadProjectFromCloud(const QString &name);
    // Unpacks the cached archive of a remote-only project (and its mobile file) into the
    // current study; false when the cache holds no archive.
    bool bringRemoteProjectHere(const QString &name);
    // The file the component check reads before an open: the cached descriptor when the
    // cloud has one and the local project is unchanged (then also returned in descriptor),
    // else the project document.
    QString projectCheckSource(const QString &name, const QString &projectFile, QString &descriptor);
    void shareProjectPressed(const QString &fileName, const QString &folder);
    void shareProjectWithThirdParty(const QString &fileName, const QString &recipient);
    // Row progress of a project transfer; uploading -1 leaves the row's flag as it is.
    // The file tables' row of a file name: in the first table whose suffixes match, or none.
    TFileTableItem *findFileRow(const QString &name) const;
    // Recomputes that row's cloud state.
    void refreshFileRow(const QString &name);
    void setProjectRowTransfer(const QString &name, float fraction, const QString &status, int uploading);
    // Runs a modal progress box until finished() holds (polled every 10 ms).
    void waitWithProgress(const QString &text, const std::function<bool()> &finished);
    void openSeriesPressed(QString studyId, QString seriesId);
    void openFilePressed(TGenericFile file);
    void getDiskFreeSpaceInGB(QString folder);

    // Small actions: the next series load goes to the fusion volume; the studies list from the
    // local database; clean-up after an external process; slider and double-click.
    void addFusionPressed();
    void localDBPressed();
    void processFinished();
    void sliderMove(int value);
    void twCellDoubleClicked(int row, int column);

    // Writing a study to a folder or a disc (OrvanOpenDiscExport.cpp). cdMenuPressed takes
    // "write_to_cd" or "write_to_folder". generateCDFolder builds the export in target (asked
    // for when empty) and leaves its path there: 1 made, -1 stopped. burnToDisc asks the disc
    // burner first and builds nothing where no disc can be written; true when a disc was written.
    void cdMenuPressed(QString command, TStudy *study);
    void createCDFolderPressed(TStudy *study);
    int generateCDFolder(QString &target, TStudy *study);
    void burnCDPressed(TStudy *study);
    bool burnToDisc(TStudy *study);
    // The add-files dialog's progress bar (the text is not shown).
    void updateProgressBar(QString explain, double percents);

    // Import menu, deleting and ZIP export.
    void importMenuPressed(QAction *action);
    void deleteStdPressed(QString study, bool dontAsk);
    void deleteStdPressed(QString study) { deleteStdPressed(study, false); }
    void deleteSerPressed(QString study, QString series, bool dontAsk);
    void deleteSerPressed(QString study, QString series) { deleteSerPressed(study, series, false); }
    void deleteSerPressedNoAsk(QString study, QString series) { deleteSerPressed(study, series, true); }
    void emptyDBPressed();
    void removeFilePressed(TGenericFile file, QString type);
    void openZipExpPressed(QAction *action, QString study, QString series);
    void openZipSerPressed(QString study, QString series);
    void openExlorerSerPressed(QString study, QString series);
    void openPathInExplorer(QString path);

    // The cloud id of the current language ("en", "it") from "languages.ini" of the settings
    // folder; sent to the cloud service while logged in.
    QString getCurrentLanguageId() const;
    void sendCurrentLanguageToServer();

    // Settings dialog actions.
    void showSettingsFolderBtnPressed();
    void showSettingsFileBtnPressed();
    void showHidePatientNameClicked();
    void updateCompanyInfo();

protected:
    // Escape asks a running series load to stop; other keys are not passed on.
    void keyPressEvent(QKeyEvent *event) override;
    // Sets the translated texts of the main form.
    void retranslateMainForm();
    // Sets a tab caption of the detail tabs (index in tab order).
    void setTabCaption(int index, const QString &text);
    // Places the projects tab's format switch (the derived window owns it).
    virtual void positionSmallFormatBtn(int) {}
    // Puts the import menu on the toolbar and connects the tables' delete requests.
    void ConnectImportActions();
    // Refills the studies list and the current study's series after an import.
    void refreshAfterImport();
    // What a login's success and a logout change beyond the status widget.
    void cloudSessionOpened();
    void cloudSessionClosed();
    // Connects the studies table's cloud requests to the study job slots.
    void ConnectStudyJobs();
    // Hands an event to the study job that registered its request; true when one did.
    bool routeStudyJobEvent(const ruz::ClientEvent &event);
    // Ends the job when it is finished: it leaves every map first, then the row is reset,
    // the project list asked for again and a share's result reported.
    void settleStudyJob(TStudyCloudJob *job);
    // Starts a job: entered under its study, first step run, the row shows the transfer.
    void startStudyJob(std::unique_ptr<TStudyCloudJob> job);

    // The projects tab's format switch: grid and list buttons and the six tab title labels
    // laid over the tab bar (made by the derived window).
    TPButton *gridFormatBtn = nullptr;
    TPButton *listFormatBtn = nullptr;
    QList<QLabel *> tabTitleLabels;

    // Widgets of the main form "OrvanOpenClass".
    QWidget *studiesHolderWidget = nullptr;
    QWidget *titleLabelPnl = nullptr;
    QHBoxLayout *titleLabelPnlLayout = nullptr;
    QLabel *patientTitleLabel = nullptr;
    QLineEdit *searchLineEdit = nullptr;
    TClickLabel *sortByLabel = nullptr;
    QToolButton *sortDown = nullptr;
    QWidget *sortPnl = nullptr;
    QWidget *studiesHolderTable = nullptr;
    QHBoxLayout *studiesHolderLayout = nullptr;
    QLabel *rightGradient2 = nullptr;
    QWidget *tabWidgetHolder = nullptr;
    QHBoxLayout *tabHolderLayout = nullptr; // "horizontalLayout_6": the tab panel goes here
    QLabel *freeSpaceLabel = nullptr;

    bool offlineWarningShown = false;
    bool showPatientName = true;
    QString currentStudy;
    QString currentSeries;
    QString currentProject;
    QString currentSeriesId;
    // Whether the last project opened through projectPressed reached the viewer.
    bool m_lastProjectOpened = false;

private:
    // A message (error: a critical box); in command-line mode only logged and written to the
    // error output.
    void tellUser(const QString &title, const QString &text, bool error);
    // Copies the command line's files into the storage folder; false when it cannot be made.
    bool stageFileList(QTemporaryDir &storage);
    // The study of the first readable DICOM file of the list; false (message given, exit code
    // set) when a listed file is missing or none is readable.
    bool studyFromFileList(TStudy &study);
    void BuildMainForm();
    void ChooseStartupMode();
    void LoadApplicationFonts();
    void AskForResolutionAdjust();

    QString m_settingsFolder;
    QString m_temporaryPath;              // removed by processFinished
    QObject *m_externalProcess = nullptr; // deleted by processFinished
    bool m_cdMode = false;
    bool m_burning = false; // an export for a disc is being built
    QSettings *m_openIni = nullptr;
    QSettings *m_databaseSet = nullptr;
    std::unique_ptr<TStudyDatabase> m_studyDatabase;
    std::unique_ptr<TLoader> m_loader;
    std::shared_ptr<TDicomImporter> m_importer; // made on first use
    TStorageAdoption m_adoption;                // of the last reopening of the database
    std::shared_ptr<TPartnerSession> m_partner; // made on first use
    QMenu *m_importMenu = nullptr;
    std::unique_ptr<ruz::Client> m_cloudClient;
    std::unique_ptr<QOrvanRUZDelegate> m_cloudBridge;
    std::vector<std::unique_ptr<TStudyCloudJob>> m_studyJobs; // running uploads and shares
    // The chat poll: its clock, the times of the last requests (0: none yet) and the flags of
    // the outstanding ones (cleared by their completions on the client's thread).
    struct TChatPoll {
        bool started = false;
        QElapsedTimer clock;
        qint64 lastChat = 0;
        qint64 lastList = 0;
        std::shared_ptr<std::atomic<bool>> chatInFlight = std::make_shared<std::atomic<bool>>(false);
        std::shared_ptr<std::atomic<bool>> listInFlight = std::make_shared<std::atomic<bool>>(false);
    };
    TChatPoll m_chatPoll;
    QTimer *m_chatTimer = nullptr;
    static constexpr qint64 kChatPollMs = 5000;
    static constexpr qint64 kProjectListPollMs = 12000;
    bool m_assetDownloadRunning = false;
};
