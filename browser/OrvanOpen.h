// OrvanOpen: base of the patient and project browser window.
//
// Owns the browser's settings files ("OrvanOpen.ini", "options.ini", "database.set" in
// the settings folder), the main form "OrvanOpenClass" with its studies panel and tab
// holder, and the state that the command line and the loader share with the browser.
// GUI thread only.
#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <memory>

class QLabel;
class QLineEdit;
class QSettings;
class QTableWidget;
class QVBoxLayout;
class QHBoxLayout;
class QToolButton;
class TStudyDatabase;
class TLoader;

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
    // The process-wide loader of series and projects (also ProcessLoader()).
    TLoader *loader() const { return m_loader.get(); }

    // Shows an error to the user and logs it.
    virtual void ReportError(const QString &text);

public Q_SLOTS:
    virtual void onLoggedOutByServer() {}

protected:
    // Escape asks a running series load to stop.
    void keyPressEvent(QKeyEvent *event) override;

    // Widgets of the main form "OrvanOpenClass".
    QWidget *studiesHolderWidget = nullptr;
    QWidget *titleLabelPnl = nullptr;
    QHBoxLayout *titleLabelPnlLayout = nullptr;
    QLabel *patientTitleLabel = nullptr;
    QLineEdit *searchLineEdit = nullptr;
    QLabel *sortByLabel = nullptr;
    QToolButton *sortDown = nullptr;
    QWidget *studiesHolderTable = nullptr;
    QVBoxLayout *studiesHolderLayout = nullptr;
    QWidget *rightGradient2 = nullptr;
    QWidget *tabWidgetHolder = nullptr;

    bool offlineWarningShown = false;
    bool showPatientName = true;
    QString currentStudy;
    QString currentSeries;
    QString currentProject;

private:
    void BuildMainForm();

    QString m_settingsFolder;
    bool m_cdMode = false;
    QSettings *m_openIni = nullptr;
    QSettings *m_databaseSet = nullptr;
    std::unique_ptr<TStudyDatabase> m_studyDatabase;
    std::unique_ptr<TLoader> m_loader;
};

// The database folder of the browser: forward slashes, ending in "/".
QString DatabaseFolder();
void SetDatabaseFolder(const QString &folder);
