#include "browser/window/TSettingsDialog.h"

#include "common/ScreenScaling.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
namespace settings_dialog_detail {

template <typename T> T *Named(QWidget *parent, const char *name)
{
    auto *widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QFrame *HeaderFrame(QWidget *parent, QLabel *&title, const char *name)
{
    auto *frame = Named<QFrame>(parent, "headerFrame");
    frame->setProperty("groupHeaderFrame", true);
    frame->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    title = Named<QLabel>(frame, name);
    layout->addWidget(title);
    return frame;
}

QPixmap ScaledPicture(const QString &relative, int height)
{
    const QPixmap picture(QCoreApplication::applicationDirPath() + relative);
    return picture.isNull() ? picture : picture.scaledToHeight(height, Qt::SmoothTransformation);
}

} // namespace settings_dialog_detail
} // namespace

using namespace settings_dialog_detail;

QString CompanyCardText(const QString &name, const QString &address, const QString &web, const QString &email,
                        const QString &phone1, const QString &phone2)
{
    QString card = QStringLiteral("<html><head/><body><p>");
    const QString paragraph = QStringLiteral("</p><p>");
    const QString line = QStringLiteral("<br>");
    const std::pair<const QString *, const QString *> parts[] = {{&name, &paragraph}, {&address, &paragraph},
                                                                 {&web, &line},       {&email, &paragraph},
                                                                 {&phone1, &line},    {&phone2, &line}};
    for (const auto &part : parts)
        if (!part.first->isEmpty())
            card += *part.first + *part.second;
    return card + QStringLiteral("</p></body></html>");
}

TSettingsDialog::TSettingsDialog(QWidget *parent) : QDialog(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("configDialog"));
    resize(650, 751);
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(5);

    auto *titleRow = new QHBoxLayout;
    m_title = Named<QLabel>(this, "label_2");
    m_title->setProperty("dialogTitleLabel", true);
    m_title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    cancelXButton = Named<QPushButton>(this, "cancelXButton");
    cancelXButton->setProperty("closeXButton", true);
    titleRow->addWidget(m_title);
    titleRow->addWidget(cancelXButton);
    layout->addLayout(titleRow);

    tabWidget = Named<QTabWidget>(this, "tabWidget");
    tabWidget->setDocumentMode(true);
    layout->addWidget(tabWidget, 1);

    // General page.
    generalTab = Named<QWidget>(nullptr, "generalTab");
    auto *general = new QVBoxLayout(generalTab);
    general->setSpacing(7);
    auto *languageRow = new QHBoxLayout;
    m_languageLabel = Named<QLabel>(generalTab, "selectLanguageLbl");
    languageSelect = Named<QComboBox>(generalTab, "languageSelect");
    languageSelect->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    languageRow->addWidget(m_languageLabel);
    languageRow->addWidget(languageSelect, 1);
    general->addLayout(languageRow);
    openLoginBtn = Named<QPushButton>(generalTab, "openLoginBtn");
    btnStlLibrary = Named<QPushButton>(generalTab, "btnStlLibrary");
    showSettingsFolderBtn = Named<QPushButton>(generalTab, "showSettingsFolderBtn");
    showSettingsFileBtn = Named<QPushButton>(generalTab, "showSettingsFileBtn");
    adjustToResolution = Named<QCheckBox>(generalTab, "adjustToResolution");
    receiveEmailNotifications = Named<QCheckBox>(generalTab, "receiveEmailNotifications");
    receiveEmailNotifications->setEnabled(false);
    for (QPushButton *button : {openLoginBtn, btnStlLibrary, showSettingsFolderBtn, showSettingsFileBtn}) {
        button->setMinimumHeight(48);
        general->addWidget(button);
    }
    general->addWidget(adjustToResolution);
    general->addWidget(receiveEmailNotifications);
    general->addStretch(1);
    tabWidget->addTab(generalTab, QString());

    // Database page.
    dbTab = Named<QWidget>(nullptr, "dbTab");
    auto *database = new QVBoxLayout(dbTab);
    database->setSpacing(7);
    database->addWidget(HeaderFrame(dbTab, m_dbPathTitle, "dbPathTitle"));
    auto *pathRow = new QHBoxLayout;
    dbPath = Named<QLabel>(dbTab, "dbPath");
    dbPath->setWordWrap(true);
    changeDBPath = Named<QPushButton>(dbTab, "changeDBPath");
    changeDBPath->setMinimumWidth(100);
    pathRow->addWidget(dbPath, 1);
    pathRow->addWidget(changeDBPath);
    database->addLayout(pathRow);
    database->addWidget(HeaderFrame(dbTab, m_backupTitle, "label_11"));
    auto *backupRow = new QHBoxLayout;
    dbBackupPath = Named<QLabel>(dbTab, "dbBackupPath");
    dbBackupPath->setWordWrap(true);
    dbBackupPathBtn = Named<QPushButton>(dbTab, "dbBackupPathBtn");
    backupRow->addWidget(dbBackupPath, 1);
    backupRow->addWidget(dbBackupPathBtn);
    database->addLayout(backupRow);
    auto *periodRow = new QHBoxLayout;
    dbPeriodicCB = Named<QCheckBox>(dbTab, "dbPeriodicCB");
    dbPeriodicCB->setMinimumWidth(ScaleToScreenWidth(180));
    dbPeriod = Named<QSpinBox>(dbTab, "dbPeriod");
    dbPeriod->setRange(1, 365);
    m_periodLabel = Named<QLabel>(dbTab, "periodLabel");
    periodRow->addWidget(dbPeriodicCB);
    periodRow->addWidget(dbPeriod);
    periodRow->addWidget(m_periodLabel, 1);
    database->addLayout(periodRow);
    auto *lastRow = new QHBoxLayout;
    m_lastBackupTitle = Named<QLabel>(dbTab, "lastBackupTitle");
    lastBackupDate = Named<QLabel>(dbTab, "lastBackupDate");
    lastRow->addWidget(m_lastBackupTitle);
    lastRow->addWidget(lastBackupDate, 1);
    database->addLayout(lastRow);
    auto *actions = new QGridLayout;
    backupNowBtn = Named<QPushButton>(dbTab, "backupNowBtn");
    restoreDBBtn = Named<QPushButton>(dbTab, "restoreDBBtn");
    zipEveryPatient = Named<QPushButton>(dbTab, "zipEveryPatient");
    emptyDBBtn = Named<QPushButton>(dbTab, "emptyDBBtn");
    actions->addWidget(backupNowBtn, 0, 0);
    actions->addWidget(restoreDBBtn, 0, 1);
    actions->addWidget(zipEveryPatient, 1, 0);
    actions->addWidget(emptyDBBtn, 1, 1);
    database->addLayout(actions);
    database->addStretch(1);
    tabWidget->addTab(dbTab, QString());

    // Info page.
    aboutTab = Named<QWidget>(nullptr, "aboutTab");
    auto *about = new QGridLayout(aboutTab);
    companyInfoFrm = Named<QFrame>(aboutTab, "companyInfoFrm");
    companyInfoFrm->setProperty("bottomBorderLocal", true);
    auto *company = new QGridLayout(companyInfoFrm);
    company->setHorizontalSpacing(30);
    praxolitePic = Named<QLabel>(companyInfoFrm, "praxolitePic");
    companyInfo = Named<QLabel>(companyInfoFrm, "companyInfo");
    company->addWidget(praxolitePic, 0, 0);
    company->addWidget(companyInfo, 0, 1);
    about->addWidget(companyInfoFrm, 0, 0);

    auto *product = Named<QFrame>(aboutTab, "frame_5");
    product->setProperty("bottomBorderLocal", true);
    auto *productGrid = new QGridLayout(product);
    productGrid->setHorizontalSpacing(30);
    infoPic = Named<QLabel>(product, "infoPic");
    versionCaption = Named<QLabel>(product, "versionCaption");
    versionLabel = Named<QLabel>(product, "versionLabel");
    productCaption = Named<QLabel>(product, "label");
    productLabel = Named<QLabel>(product, "productLabel");
    m_udiCaption = Named<QLabel>(product, "morvelUdi1");
    morvelUdi2 = Named<QLabel>(product, "morvelUdi2");
    m_buildCaption = Named<QLabel>(product, "label_6");
    buildDateLbl = Named<QLabel>(product, "buildDateLbl");
    productGrid->addWidget(infoPic, 0, 0, 4, 1);
    productGrid->addWidget(versionCaption, 0, 1);
    productGrid->addWidget(versionLabel, 0, 2);
    productGrid->addWidget(productCaption, 1, 1);
    productGrid->addWidget(productLabel, 1, 2);
    productGrid->addWidget(m_udiCaption, 2, 1);
    productGrid->addWidget(morvelUdi2, 2, 2);
    productGrid->addWidget(m_buildCaption, 3, 1);
    productGrid->addWidget(buildDateLbl, 3, 2);
    about->addWidget(product, 1, 0);

    ceFrame = Named<QFrame>(aboutTab, "ceFrame");
    ceFrame->setProperty("bottomBorderLocal", true);
    auto *ceGrid = new QGridLayout(ceFrame);
    ceGrid->setHorizontalSpacing(30);
    certificatePic = Named<QLabel>(ceFrame, "certificatePic");
    m_certificateCaption = Named<QLabel>(ceFrame, "label_18");
    certificateLabel = Named<QLabel>(ceFrame, "certificateLabel");
    mdLabel = Named<QLabel>(ceFrame, "mdLabel");
    ceGrid->addWidget(certificatePic, 0, 0);
    ceGrid->addWidget(m_certificateCaption, 0, 1);
    ceGrid->addWidget(certificateLabel, 0, 2);
    ceGrid->addWidget(mdLabel, 0, 3);
    about->addWidget(ceFrame, 3, 0);

    fdaFrame = Named<QFrame>(aboutTab, "fdaFrame");
    fdaFrame->setProperty("bottomBorderLocal", true);
    auto *fdaGrid = new QGridLayout(fdaFrame);
    fdaPic = Named<QLabel>(fdaFrame, "fdaPic");
    rxLabel = Named<QLabel>(fdaFrame, "rxLabel");
    fdaGrid->addWidget(fdaPic, 0, 0);
    fdaGrid->addWidget(rxLabel, 0, 1);
    about->addWidget(fdaFrame, 4, 0);

    auto *address = Named<QFrame>(aboutTab, "frame_8");
    auto *addressGrid = new QGridLayout(address);
    addresPic = Named<QLabel>(address, "addresPic");
    addresLabel = Named<QLabel>(address, "addresLabel");
    addresLabel->setWordWrap(true);
    addressGrid->addWidget(addresPic, 0, 0);
    addressGrid->addWidget(addresLabel, 0, 1);
    about->addWidget(address, 5, 0);
    about->setRowStretch(6, 1);
    tabWidget->addTab(aboutTab, QString());

    auto *border = Named<QFrame>(this, "bottomBorderFrame");
    border->setProperty("bottomBorder", true);
    border->setMinimumHeight(10);
    layout->addWidget(border);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    okButton = Named<QPushButton>(this, "okButton");
    okButton->setProperty("okCancelButton", true);
    cancelButton = Named<QPushButton>(this, "cancelButton");
    cancelButton->setProperty("okCancelButton", true);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(cancelXButton, &QPushButton::clicked, this, &QDialog::reject);
    retranslate();
    tabWidget->setCurrentWidget(aboutTab);
}

void TSettingsDialog::retranslate()
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("configDialog", text); };
    setWindowTitle(tr("Settings"));
    m_title->setText(tr("Settings"));
    tabWidget->setTabText(tabWidget->indexOf(generalTab), tr("General"));
    tabWidget->setTabText(tabWidget->indexOf(dbTab), tr("Database"));
    tabWidget->setTabText(tabWidget->indexOf(aboutTab), tr("Info"));
    m_languageLabel->setText(tr("Select Language:"));
    openLoginBtn->setText(tr("Login/Registration"));
    btnStlLibrary->setText(tr("STL Library"));
    showSettingsFolderBtn->setText(tr("Show settings folder"));
    showSettingsFileBtn->setText(tr("Show settings file"));
    adjustToResolution->setText(tr("Adjust appearance to screen resolution"));
    receiveEmailNotifications->setText(tr("Receive e-mail notifications"));
    m_dbPathTitle->setText(tr("Database folder"));
    changeDBPath->setText(tr("Change"));
    m_backupTitle->setText(tr("Backup folder"));
    dbBackupPathBtn->setText(tr("Change"));
    dbPeriodicCB->setText(tr("Periodic backup every"));
    m_periodLabel->setText(tr("days"));
    m_lastBackupTitle->setText(tr("Last backup:"));
    backupNowBtn->setText(tr("Backup now"));
    restoreDBBtn->setText(tr("Restore database"));
    zipEveryPatient->setText(tr("Export every patient"));
    emptyDBBtn->setText(tr("Empty database"));
    versionCaption->setText(tr("SERIES:"));
    versionLabel->setText(tr("Praxolite"));
    productCaption->setText(tr("PRODUCT:"));
    productLabel->setText(tr("Praxolite 5.1"));
    m_udiCaption->setText(tr("UDI:"));
    m_buildCaption->setText(tr("BUILD:"));
    buildDateLbl->setText(tr("Build date: unknown"));
    m_certificateCaption->setText(tr("CERTIFICATE NUMBER:"));
    okButton->setText(tr("OK"));
    cancelButton->setText(tr("Cancel"));
}

void TSettingsDialog::loadPictures()
{
    infoPic->setPixmap(ScaledPicture(QStringLiteral("/../Resources/opener/infobook.png"), 60));
    certificatePic->setPixmap(ScaledPicture(QStringLiteral("/../Resources/opener/certificate.png"), 60));
    addresPic->setPixmap(ScaledPicture(QStringLiteral("/../Resources/opener/factory.png"), 60));
    fdaPic->setPixmap(ScaledPicture(QStringLiteral("/../Resources/opener/fda-noborder.png"), 80));
    praxolitePic->setPixmap(ScaledPicture(QStringLiteral("/../Resources/opener/black_px.png"), 60));
}
