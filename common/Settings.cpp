#include "common/Settings.h"

#include "common/MessageDialogs.h"
#include "common/SettingsLock.h"

#include <QLocale>
#include <QSettings>
#include <QWidget>

namespace {

QString g_settingsFolder;
QSettings *g_optionsIni = nullptr;

std::recursive_mutex &SettingsMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

QString FullKey(const QString &group, const QString &key)
{
    return group.isEmpty() ? key : group + QLatin1Char('/') + key;
}

} // namespace

std::unique_lock<std::recursive_mutex> LockSettings()
{
    return std::unique_lock<std::recursive_mutex>(SettingsMutex());
}

void SetSettingsFolder(const QString &folder)
{
    g_settingsFolder = folder;
}
QString SettingsFolder()
{
    return g_settingsFolder;
}

void OpenOptionsIni()
{
    const auto lock = LockSettings();
    if (!g_optionsIni)
        g_optionsIni = new QSettings(g_settingsFolder + QStringLiteral("options.ini"), QSettings::IniFormat);
}

void CloseOptionsIni()
{
    const auto lock = LockSettings();
    delete g_optionsIni;
    g_optionsIni = nullptr;
}

void SyncOptionsIni()
{
    const auto lock = LockSettings();
    if (g_optionsIni)
        g_optionsIni->sync();
}

QSettings *OptionsIni()
{
    return g_optionsIni;
}

bool HasSetting(const QString &group, const QString &key)
{
    const auto lock = LockSettings();
    return g_optionsIni && g_optionsIni->contains(FullKey(group, key));
}

int ReadIntSetting(const QString &group, const QString &key, int defaultValue)
{
    const auto lock = LockSettings();
    if (!g_optionsIni)
        return defaultValue;
    const QString full = FullKey(group, key);
    if (!g_optionsIni->contains(full))
        return defaultValue;
    return g_optionsIni->value(full).toInt(); // text that does not convert gives 0
}

double ReadDoubleSetting(const QString &group, const QString &key, double defaultValue)
{
    const auto lock = LockSettings();
    if (!g_optionsIni)
        return defaultValue;
    const QVariant raw = g_optionsIni->value(FullKey(group, key), QString::number(defaultValue, 'g', 6));
    // An unquoted "0,2" in the file reaches QSettings as the list {"0", "2"}.
    const QString text =
        raw.userType() == QMetaType::QStringList ? raw.toStringList().join(QLatin1Char(',')) : raw.toString();
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (ok)
        return value;
    // Values written under a locale with a decimal comma: retry with the system's point.
    const QString point = QLocale::system().decimalPoint();
    QString local = text;
    local.replace(QLatin1Char('.'), point).replace(QLatin1Char(','), point);
    return local.toDouble();
}

QString ReadStringSetting(const QString &group, const QString &key, const QString &defaultValue)
{
    const auto lock = LockSettings();
    if (!g_optionsIni)
        return defaultValue;
    return g_optionsIni->value(FullKey(group, key), defaultValue).toString();
}

QByteArray ReadByteArraySetting(const QString &group, const QString &key, const QByteArray &defaultValue)
{
    const auto lock = LockSettings();
    if (!g_optionsIni)
        return defaultValue;
    return g_optionsIni->value(FullKey(group, key), defaultValue).toByteArray();
}

QColor ReadColorSetting(const QString &group, const QString &key, const QColor &defaultValue)
{
    const auto lock = LockSettings();
    return QColor(ReadIntSetting(group, key + QStringLiteral("_red"), defaultValue.red()),
                  ReadIntSetting(group, key + QStringLiteral("_green"), defaultValue.green()),
                  ReadIntSetting(group, key + QStringLiteral("_blue"), defaultValue.blue()), 255);
}

void WriteIntSetting(const QString &group, const QString &key, int value)
{
    const auto lock = LockSettings();
    if (g_optionsIni)
        g_optionsIni->setValue(FullKey(group, key), value);
}

void WriteDoubleSetting(const QString &group, const QString &key, double value)
{
    const auto lock = LockSettings();
    if (g_optionsIni)
        g_optionsIni->setValue(FullKey(group, key), value);
}

void WriteStringSetting(const QString &group, const QString &key, const QString &value)
{
    const auto lock = LockSettings();
    if (g_optionsIni)
        g_optionsIni->setValue(FullKey(group, key), value);
}

void WriteColorSetting(const QString &group, const QString &key, const QColor &value)
{
    const auto lock = LockSettings();
    WriteIntSetting(group, key + QStringLiteral("_red"), value.red());
    WriteIntSetting(group, key + QStringLiteral("_green"), value.green());
    WriteIntSetting(group, key + QStringLiteral("_blue"), value.blue());
}

void RestoreWindowPosition(QWidget *window)
{
    try {
        const QString group = window->windowTitle();
        const int left = ReadIntSetting(group, QStringLiteral("Left"), -1000);
        if (left == -1000)
            return;
        const int top = ReadIntSetting(group, QStringLiteral("Top"), 0);
        window->move(left, top);
    } catch (const std::exception &e) {
        ShowExceptionMessage(QStringLiteral("Can't read from INI file."), &e);
    } catch (...) {
        ShowExceptionMessage(QStringLiteral("Can't read from INI file."));
    }
}
