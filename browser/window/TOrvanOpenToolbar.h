// TOrvanOpenToolbar: the browser's top toolbar, on the application toolbar base: Add
// patient, Cloud, Settings and Notifications on the left; the cloud login status, a thin
// separator, Support, Help and Exit on the right. It holds the import menu whose actions the
// browser carries out, switches the browser's cloud mode, asks before the program is closed
// while cloud transfers run, and creates a new patient (a study) in the local study
// database with its storage folder.
//
// The browser window makes one, sets the read-only flag in disc mode, calls setupButtons and
// connects it. What the toolbar needs of the window (the new-patient form, the add-files
// dialog, the current study, the cloud client's transfers) it reaches through the tables'
// hooks. GUI thread only.
#pragma once

#include "browser/kit/TButton.h"
#include "browser/window/TMainToolbar.h"

class QAction;
class QMenu;
class QToolButton;
class TLoginStatusWidget;
class TStudy;

class TOrvanOpenToolbar : public TMainToolbar
{
    Q_OBJECT
public:
    explicit TOrvanOpenToolbar(QWidget *parent = nullptr);
    ~TOrvanOpenToolbar() override;

    // Creates the import menu and the seven buttons (once).
    void setupButtons();
    void retranslate();
    // Disc mode: Add patient, Cloud and the login status are disabled. Set before setupButtons.
    void setReadOnly(bool readOnly) { mReadOnly = readOnly; }
    bool readOnly() const { return mReadOnly; }

    // The cloud mode as last set by the Cloud button.
    bool cloudMode() const { return mCloudMode; }
    // Switches the cloud mode as the Cloud button does (the browser switches it off when the
    // session ends); emits cloudModeToggled when the mode changes.
    void setCloudMode(bool on);
    void setTitle(const QString &title) { SetToolbarTitle(title); }

    TButton *addPatientButton() const { return mAddPatientBtn; }
    TButton *cloudButton() const { return mCloudBtn; }
    TButton *settingsButton() const { return mSettingsBtn; }
    TButton *notificationsButton() const { return mNotificationsBtn; }
    // Hidden unless an online support link is configured.
    TButton *supportButton() const { return mSupportBtn; }
    // Hidden unless a tutorial link is configured ("Custom/TutorialLink" of "options.ini").
    TButton *helpButton() const { return mHelpBtn; }
    TButton *exitButton() const { return mExitBtn; }
    TLoginStatusWidget *loginStatus() const { return mLoginStatus; }
    QMenu *importMenu() const { return mImportMenu; }

    // Adds a new patient study to the database and the studies table (see the source); the
    // record comes back filled with the new study when a new key was made.
    void createPatient(const QString &name, const QString &surname, const QString &dateOfBirth, const QString &notes,
                       TStudy &record, bool select);

Q_SIGNALS:
    void cloudModeToggled(bool enabled);
    void settingsClicked();
    void notificationsClicked();
    void supportClicked();

public Q_SLOTS:
    void closeBtnSlot();
    void tutorialSlot();
    void searching(QString text);
    void searchInTableSlot(QString) {}
    void searchColumnSlot(QString) {}
    void searchPrevSlot() {}
    void searchNextSlot() {}
    void addPatientClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void cloudClicked(bool checked);

    TButton *mAddPatientBtn = nullptr;
    TButton *mCloudBtn = nullptr;
    TButton *mNotificationsBtn = nullptr;
    TButton *mSettingsBtn = nullptr;
    TButton *mExitBtn = nullptr;
    TButton *mSupportBtn = nullptr;
    TButton *mHelpBtn = nullptr;
    bool mCloudMode = false;
    QMenu *mImportMenu = nullptr;
    QAction *mImportFileAction = nullptr;
    QAction *mImportDirectoryAction = nullptr;
    QAction *mImportZipAction = nullptr;
    QAction *mImportAxialAction = nullptr;
    bool mReadOnly = false;
    TLoginStatusWidget *mLoginStatus = nullptr;
};

// The tutorial page of "Custom/TutorialLink" in "options.ini": an https link, else invalid.
class QUrl;
QUrl TutorialLink();
