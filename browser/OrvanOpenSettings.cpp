// Settings dialog actions of the browser window: the settings folder and file, the
// resolution switch and the company and product information page.
#include "browser/OrvanOpen.h"

#include "cloud/CloudClient.h"

#include "browser/setup/Languages.h"
#include "browser/window/TSettingsDialog.h"
#include "browser/window/TStudiesTable.h"
#include "common/Settings.h"
#include "common/UserDataFolder.h"

#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QUrl>

namespace {
namespace settings_actions_detail {

const char kDefaultCertificateNumber[] = "CE-0000";
const char kDeviceIdentifier[] = "0000000000000";
const char kManufacturerCard[] =
    "<html><head/><body><p><b>Praxolite</b></p><p>Dental planning software</p></body></html>";

} // namespace settings_actions_detail
} // namespace

using namespace settings_actions_detail;

void OrvanOpen::SetLanguageFromCode(const QString &code)
{
    LoadLanguages(code);
}

QString OrvanOpen::getCurrentLanguageId() const
{
    return CurrentLanguageId(settingsFolder());
}

void OrvanOpen::sendCurrentLanguageToServer()
{
    // Sent only while a cloud session is open.
    if (!hasCloudSession() || getCurrentLanguageId().isEmpty())
        return;
    cloudClient()->SendRequest(cloudClient()->SetUserLanguage(getCurrentLanguageId().toStdString()), nullptr);
}

void OrvanOpen::showSettingsFolderBtnPressed()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(GetUserDataFolder()));
}

void OrvanOpen::showSettingsFileBtnPressed()
{
    // Pending changes reach the file before the editor opens it.
    SyncOptionsIni();
    QDesktopServices::openUrl(QUrl::fromLocalFile(GetUserDataFolder() + QStringLiteral("options.ini")));
}

void OrvanOpen::showHidePatientNameClicked()
{
    if (studiesTable)
        studiesTable->viewport()->update();
}

void OrvanOpen::updateCompanyInfo()
{
    if (!settingsDialog)
        return;
    TSettingsDialog &ui = *settingsDialog;
    const QString group = QStringLiteral("CompanyInfo");
    const auto text = [&group](const char *key) { return ReadStringSetting(group, QLatin1String(key), QString()); };
    const QString name = text("Name");
    const QString card =
        CompanyCardText(name, text("Address"), text("Web"), text("Email"), text("Phone1"), text("Phone2"));
    const QString ceNumber =
        ReadStringSetting(group, QStringLiteral("CENumber"), QLatin1String(kDefaultCertificateNumber));
    const QString product = text("ProductName");
    const QString series = text("SeriesName");
    const int fdaBlock = ReadIntSetting(group, QStringLiteral("FDABlock"), 1);
    const int ceBlock = ReadIntSetting(group, QStringLiteral("CEBlock"), 1);

    if (!product.isEmpty()) {
        ui.productLabel->setText(product);
    } else {
        ui.productCaption->hide();
        ui.productLabel->hide();
    }
    if (!series.isEmpty()) {
        ui.versionLabel->setText(series);
    } else {
        ui.versionCaption->hide();
        ui.versionLabel->hide();
    }
    if (!ceNumber.isEmpty())
        ui.certificateLabel->setText(ceNumber);
    ui.fdaFrame->setVisible(fdaBlock == 1);
    ui.ceFrame->setVisible(ceBlock == 1);
    ui.mdLabel->setPixmap(
        QPixmap(QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/orvan5-opener/MD.png"))
            .scaled(160, 80, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    ui.rxLabel->setPixmap(
        QPixmap(QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/orvan5-opener/RX.png"))
            .scaled(160, 80, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    ui.rxLabel->setVisible(fdaBlock == 1);
    ui.mdLabel->setVisible(ceBlock == 1);

    const QDate built = QLocale::c().toDate(QStringLiteral(__DATE__).simplified(), QStringLiteral("MMM d yyyy"));
    ui.morvelUdi2->setText(QStringLiteral("8012") + built.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("1-") +
                           QLatin1String(kDeviceIdentifier));
    ui.addresLabel->setText(QLatin1String(kManufacturerCard));
    if (!name.isEmpty()) {
        ui.companyInfo->setText(card);
        ui.companyInfoFrm->show();
    } else {
        ui.companyInfo->clear();
        ui.companyInfoFrm->hide();
    }
}
