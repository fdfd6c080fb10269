// TAddFiles: the browser's dialog for adding material to one patient: the DICOM import menu
// (files or archive, folder, double scan), the STL import dialog, 2D pictures and documents
// copied into the study's "SavedImages" and "Documents" folders, the scans of an
// intraoral-scanner program, and a new CAD project in the viewer.
//
// The browser makes one, hidden, at start-up and runs it per study (execForStudy). What the
// dialog needs of the browser window (its DICOM import, its tables and tabs, the viewer) it
// reaches through links the window sets. Every way out rejects the dialog. GUI thread only.
#pragma once

#include "browser/database/TStudy.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;
class QProcess;
class QProgressBar;
class QLabel;
class QToolButton;
class TButton;
class TPButton;

struct TAddFilesLinks {
    std::function<void(QAction *action)> importMenuPressed; // the browser's DICOM import
    std::function<void(const QString &study)> updateTables; // the browser's tables, for the study
    std::function<QString()> lastImportPatientName;         // of the browser's last DICOM import
    std::function<void(int tab)> showTab;                   // 0 "Projects", 1 "Images"
    std::function<void()> newCadProject;                    // the viewer without data; returns when closed
    std::function<bool()> discMode;
};

class TAddFiles : public QDialog
{
    Q_OBJECT
public:
    explicit TAddFiles(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    TAddFilesLinks links;

    // Runs the dialog (700 x 400 scaled, over the dimmed parent) for the study; 0.
    int execForStudy(const TStudy &study);
    // Lets the user pick files and copies them into that folder ("SavedImages" or
    // "Documents") of the study; an existing file of the same name is never replaced.
    void copyFilesToStudy(const QString &folder);
    // Shows the bar at the percentage (truncated) and processes pending events.
    void showProgress(double percents);

    const TStudy &study() const { return m_study; }
    void setStudy(const TStudy &study) { m_study = study; }
    QMenu *importMenu() const { return m_menu; }
    QProgressBar *progressBar() const { return m_progress; }
    QLabel *patientLabel() const { return m_patient; }
    // The percentages shown since the last execForStudy (for the user's eye: the bar).
    const QList<int> &progressShown() const { return m_progressShown; }

    // The scanner program ("SCANNER_EXE", else the installation's command file) and the folder
    // in which a configured exchange folder lives ("MainSettings/SCANNER_EXCHANGE_FOLDER";
    // empty: the system's temporary folder).
    static QString scannerCommandFile();
    // The running scanner program while one runs (to be cancelled), else null.
    QProcess *scannerProcess() const { return m_scanner; }

public Q_SLOTS:
    void importFromScanner();
    void importFromScannerCommand();

Q_SIGNALS:
    void updateObjectsTable(QString study);
    void updateAllTables(QString study);

private:
    void importMenuTriggered(QAction *action);
    void importStl();
    void newCadProject();
    void resetProgress();
    // Runs the scanner program on the exchange folder for the study; false when it failed
    // (messages shown), cancelled set when the user stopped it.
    bool runScanner(const QString &program, const QString &exchange, bool &cancelled);
    void importScans(const QString &exchange);

    TStudy m_study;
    QLabel *m_patient = nullptr;
    QToolButton *m_importExam = nullptr;
    QProgressBar *m_progress = nullptr;
    QMenu *m_menu = nullptr;
    QList<int> m_progressShown;
    QProcess *m_scanner = nullptr;
};
