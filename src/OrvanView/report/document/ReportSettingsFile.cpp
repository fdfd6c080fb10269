#include "OrvanView/report/document/ReportSettingsFile.h"

#include "common/UserDataFolder.h"

#include <QSettings>

namespace report_settings {

namespace {

// The integer a key holds, or the default when missing; text that is no number counts 0.
int Integer(const QSettings &ini, const char *key, int missing)
{
    const QVariant value = ini.value(QLatin1String(key));
    if (!value.isValid())
        return missing;
    return value.toString().trimmed().toInt();
}

bool Flag(const QSettings &ini, const char *key, bool missing)
{
    return Integer(ini, key, missing ? 1 : 0) == 1;
}

QString Text(const QSettings &ini, const char *key, const QString &missing)
{
    return ini.value(QLatin1String(key), missing).toString();
}

bool Finish(QSettings &ini)
{
    ini.sync();
    return ini.status() == QSettings::NoError;
}

} // namespace

QString FilePath()
{
    return GetUserDataFolder() + QStringLiteral("reports.ini");
}

Values Read(const QString &path)
{
    const QSettings ini(path, QSettings::IniFormat);
    Values v;
    v.showImageInfo = Flag(ini, "ShowImageInfo", true);
    v.show2D = Flag(ini, "Show2D", true);
    v.show3D = Flag(ini, "Show3D", true);
    v.showTeethNumbers = Flag(ini, "ShowTeethNum", true);
    v.show2DLibrary = Flag(ini, "Show2DLibrary", true);
    v.show3DLibrary = Flag(ini, "Show3DLibrary", true);
    v.scoutDensity = Integer(ini, "ScoutDensity", 5);
    v.fontSize = Integer(ini, "FontSize", 10);
    v.gridSize = Integer(ini, "GridSize", 10);
    v.showHeaderName = Flag(ini, "ShowHeaderName", true);
    v.showHeaderDOB = Flag(ini, "ShowHeaderDOB", true);
    v.showHeaderRefPhy = Flag(ini, "ShowHeaderRefPhy", true);
    v.showHeaderInstitution = Flag(ini, "ShowHeaderInstitution", true);
    v.showHeaderStudyDate = Flag(ini, "ShowHeaderStudyDate", true);
    v.showHeaderStudy = Flag(ini, "ShowHeaderStudy", true);
    v.showHeaderStudyID = Flag(ini, "ShowHeaderStudyID", true);
    v.useManualSettings = ini.value(QStringLiteral("UseManualSettings"), false).toBool();
    v.manualPaperHeight = Text(ini, "ManualPaperHeight", QStringLiteral("297"));
    v.manualPaperWidth = Text(ini, "ManualPaperWidth", QStringLiteral("210"));
    v.manualDPI = Text(ini, "ManualDPI", QStringLiteral("300"));
    v.printerPaperHeight = Text(ini, "PrinterPaperHeight", QStringLiteral("297"));
    v.printerPaperWidth = Text(ini, "PrinterPaperWidth", QStringLiteral("210"));
    v.printerDPI = Text(ini, "PrinterDPI", QStringLiteral("300"));
    v.printerName = Integer(ini, "PrinterName", 0);
    v.pageOrientation = Integer(ini, "PageOrientation", 0);
    v.logoImage = Text(ini, "LogoImage", QString());
    v.printAll = Flag(ini, "PrintAll", true);
    v.printRangeFrom = Integer(ini, "PrintRangeFrom", 1);
    v.printRangeTo = Integer(ini, "PrintRangeTo", 1);
    return v;
}

bool Write(const QString &path, const Values &v)
{
    QSettings ini(path, QSettings::IniFormat);
    auto flag = [&](const char *key, bool on) { ini.setValue(QLatin1String(key), on ? 1 : 0); };
    auto number = [&](const char *key, int value) { ini.setValue(QLatin1String(key), value); };
    auto text = [&](const char *key, const QString &value) { ini.setValue(QLatin1String(key), value); };
    flag("ShowImageInfo", v.showImageInfo);
    flag("Show2D", v.show2D);
    flag("Show3D", v.show3D);
    flag("ShowTeethNum", v.showTeethNumbers);
    flag("Show2DLibrary", v.show2DLibrary);
    flag("Show3DLibrary", v.show3DLibrary);
    number("ScoutDensity", v.scoutDensity);
    text("BackColor", v.backColor.name());
    text("BorderColor", v.borderColor.name());
    text("FontColor", v.fontColor.name());
    text("CrossLabelColor", v.crossLabelColor.name());
    number("FontSize", v.fontSize);
    number("GridSize", v.gridSize);
    text("Object2DColor", v.object2DColor.name());
    text("Object3DColor", v.object3DColor.name());
    flag("ShowHeaderName", v.showHeaderName);
    flag("ShowHeaderDOB", v.showHeaderDOB);
    flag("ShowHeaderRefPhy", v.showHeaderRefPhy);
    flag("ShowHeaderInstitution", v.showHeaderInstitution);
    flag("ShowHeaderStudyDate", v.showHeaderStudyDate);
    flag("ShowHeaderStudy", v.showHeaderStudy);
    flag("ShowHeaderStudyID", v.showHeaderStudyID);
    flag("UseManualSettings", v.useManualSettings);
    text("ManualPaperHeight", v.manualPaperHeight);
    text("ManualPaperWidth", v.manualPaperWidth);
    text("ManualDPI", v.manualDPI);
    text("PrinterPaperHeight", v.printerPaperHeight);
    text("PrinterPaperWidth", v.printerPaperWidth);
    text("PrinterDPI", v.printerDPI);
    number("PrinterName", v.printerName);
    text("PageSizeName", v.pageSizeName);
    number("PageOrientation", v.pageOrientation);
    text("LogoImage", v.logoImage);
    flag("PrintAll", v.printAll);
    number("PrintRangeFrom", v.printRangeFrom);
    number("PrintRangeTo", v.printRangeTo);
    return Finish(ini);
}

QString ReadText(const QString &path, const char *key, const QString &missing)
{
    const QSettings ini(path, QSettings::IniFormat);
    return Text(ini, key, missing);
}

bool WriteText(const QString &path, const char *key, const QString &value)
{
    QSettings ini(path, QSettings::IniFormat);
    ini.setValue(QLatin1String(key), value);
    return Finish(ini);
}

int ReadInteger(const QString &path, const char *key, int missing)
{
    const QSettings ini(path, QSettings::IniFormat);
    return Integer(ini, key, missing);
}

bool WriteInteger(const QString &path, const char *key, int value)
{
    QSettings ini(path, QSettings::IniFormat);
    ini.setValue(QLatin1String(key), value);
    return Finish(ini);
}

} // namespace report_settings
