// TOrvanViewImpl: the browser window that the program entry creates.
//
// Assembles the browser on top of OrvanOpen: the toolbar, the studies table in the
// studies holder, the tab panel "tabControllerForm" with its project, image, 3D object,
// picture, document and notification pages and their tables, the projects tab's format
// switch, the settings dialog's contents and connections, the window title and geometry,
// and the links the loader uses to reach the tables. GUI thread only; one per process.
#pragma once

#include "browser/OrvanOpen.h"

#include <QHash>
#include <QStringList>
#include <QTimer>

class CloudLoginForm;
class TSeries;
class QLabel;
class QScrollBar;
class QTabWidget;
class QVBoxLayout;
class QWidget;

class TOrvanViewImpl : public OrvanOpen
{
    Q_OBJECT
public:
    explicit TOrvanViewImpl(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~TOrvanViewImpl() override;

    // Runs once, right after the window is first shown: lists the studies, offers an
    // unsaved project for recovery and makes a periodic back-up when one is due.
    void finishStartup();
    // Offers the first project the viewer left in a study's "Recovery" folder. Its folder
    // is removed only after the project was opened from a copy; cancelled, it stays and
    // is offered again at the next start.
    void OfferUnsavedProjectRecovery();
    // "DataBase/PeriodicBackup" is 1 and at least "DataBase/DBBackupInterval" whole days
    // passed since the last back-up.
    bool periodicBackupDue() const;

    QTabWidget *tabWidget() const { return m_tabWidget; }
    // Starts a cloud session for the user (the server trimmed); an empty user name ends
    // the session locally. The result arrives as a login event.
    void cloudLogin(const QString &user, const QString &password, const QString &server);
    // This computer's identifier, the product title and the version text "5.yyyyMMdd (hh:mm:ss)".
    QStringList versionInfo() const;
    // The 700 ms poll of the cloud transfers (runs while a session is wanted).
    const QTimer &transferPoll() const { return statusTimer; }
    // Holder layout of a page by its object name ("projectsHolderLayout", ...).
    QVBoxLayout *holderLayout(const QString &name) const;

public Q_SLOTS:
    // Fills and runs the settings dialog modally; its result is not used.
    void showSettings();
    void languageSelectChanged(int index);
    void changeDBPressed();
    void changeDBPathPressed();
    // Uses the database in folder, or copies the current one there after asking; true when
    // the browser now works on folder.
    bool switchDatabaseFolder(const QString &folder);
    void dbPeriodChanged(int value);
    void dbPeriodicCBClicked(bool checked);
    void adjustToResolutionChanged(bool checked);
    // Writes the database into a ZIP in the back-up folder; the date is stored and "Backup
    // finished" shown only for an archive that was read back whole.
    void backupNowBtnClicked();
    void finishedExportSlot();
    // Restores the database from a back-up the user picks; the database in use changes
    // only when the archive unpacked whole into a readable database.
    void restoreDbBtnClicked();
    // One ZIP per study of the studies table into a folder the user picks.
    void zipEachPatientInDB();
    void smallFormatBtnClicked(bool toggled);
    void tabWidgetChanged(int index);
    void showHideStudiesScrollbar(int min, int max);
    // The login dialog over parent (the window when null), for one showing.
    void showCloudLoginDlg(QWidget *parent = nullptr);
    // The server ended the session (the same user logged in elsewhere).
    void onLoggedOutByServer() override;
    void pollTransferStatus();
    // Packs the series folder and uploads it to the current study's cloud project.
    void zipAndUploadSeries(TSeries *seriesInfo);
    void cancelUploadSeries(TSeries *seriesInfo);
    // Runs the viewer to save the series as a project, packs it and uploads it with its
    // mobile file to the current study's cloud project.
    void convertSeriesToProject(TSeries *seriesInfo);

    // Places the format buttons and the tab title labels (the argument is not used).
    void positionSmallFormatBtn(int index = -1) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void BuildTabTitles();
    void PlaceStudiesPanelOverlays();
    void ScheduleOfflineCheck();
    void BuildToolbar();
    void BuildAddFiles();
    void BuildTabArea();
    void BuildTables();
    void FillSettingsDialog();
    void ConnectTables();
    void LinkLoader();

    QWidget *m_tabHost = nullptr;
    QTabWidget *m_tabWidget = nullptr;
    QWidget *m_formatSwitch = nullptr;
    QScrollBar *studiesScrollBar = nullptr;
    QLabel *shadowLabel = nullptr;
    TClickLabel *clearSearchLabel = nullptr;
    CloudLoginForm *loginForm = nullptr;
    QTimer statusTimer;
};

// The process-wide browser window, or null outside the program's run.
TOrvanViewImpl *BrowserWindow();
void SetBrowserWindow(TOrvanViewImpl *window);
