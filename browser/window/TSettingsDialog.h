// TSettingsDialog: the browser's settings dialog "configDialog" with the pages General,
// Database and Info (the form's "DICOM Send" page is not built). The widgets carry the
// object names the style sheets and the browser's slots use; the browser connects and
// fills them. Every control acts when it changes; OK and Cancel only close the dialog.
// GUI thread only.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;

class TSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TSettingsDialog(QWidget *parent = nullptr);

    void retranslate();
    // The pictures of the information page from "<program folder>/../Resources/opener/".
    void loadPictures();

    QTabWidget *tabWidget = nullptr;
    QWidget *generalTab = nullptr;
    QWidget *dbTab = nullptr;
    QWidget *aboutTab = nullptr;
    QComboBox *languageSelect = nullptr;
    QPushButton *openLoginBtn = nullptr;
    QPushButton *btnStlLibrary = nullptr;
    QPushButton *showSettingsFolderBtn = nullptr;
    QPushButton *showSettingsFileBtn = nullptr;
    QCheckBox *adjustToResolution = nullptr;
    QCheckBox *receiveEmailNotifications = nullptr;
    QLabel *dbPath = nullptr;
    QPushButton *changeDBPath = nullptr;
    QLabel *dbBackupPath = nullptr;
    QPushButton *dbBackupPathBtn = nullptr;
    QCheckBox *dbPeriodicCB = nullptr;
    QSpinBox *dbPeriod = nullptr;
    QLabel *lastBackupDate = nullptr;
    QPushButton *backupNowBtn = nullptr;
    QPushButton *restoreDBBtn = nullptr;
    QPushButton *zipEveryPatient = nullptr;
    QPushButton *emptyDBBtn = nullptr;
    // Info page.
    QFrame *companyInfoFrm = nullptr;
    QLabel *praxolitePic = nullptr;
    QLabel *companyInfo = nullptr;
    QLabel *infoPic = nullptr;
    QLabel *versionCaption = nullptr;
    QLabel *versionLabel = nullptr;
    QLabel *productCaption = nullptr; // "label" in the form
    QLabel *productLabel = nullptr;
    QLabel *morvelUdi2 = nullptr;
    QLabel *buildDateLbl = nullptr;
    QFrame *ceFrame = nullptr;
    QLabel *certificatePic = nullptr;
    QLabel *certificateLabel = nullptr;
    QLabel *mdLabel = nullptr;
    QFrame *fdaFrame = nullptr;
    QLabel *fdaPic = nullptr;
    QLabel *rxLabel = nullptr;
    QLabel *addresPic = nullptr;
    QLabel *addresLabel = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;
    QPushButton *cancelXButton = nullptr;

private:
    QLabel *m_title = nullptr;
    QLabel *m_languageLabel = nullptr;
    QLabel *m_dbPathTitle = nullptr;
    QLabel *m_backupTitle = nullptr;
    QLabel *m_periodLabel = nullptr;
    QLabel *m_lastBackupTitle = nullptr;
    QLabel *m_certificateCaption = nullptr;
    QLabel *m_udiCaption = nullptr;
    QLabel *m_buildCaption = nullptr;
};

// The card of the "CompanyInfo" values Name, Address, Web, Email, Phone1, Phone2 as HTML
// paragraphs (empty values left out).
QString CompanyCardText(const QString &name, const QString &address, const QString &web, const QString &email,
                        const QString &phone1, const QString &phone2);
