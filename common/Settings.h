// Typed access to the one process-wide "options.ini" settings object.
//
// Every reader returns its default and every writer does nothing while the object is
// not open. Full keys are "group/key", or the bare key for an empty group. A colour is
// three integer keys with the suffixes "_red", "_green" and "_blue" (read back opaque).
// Not locked: called on the GUI thread; QSettings guards its own file access.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

class QSettings;
class QWidget;

void SetSettingsFolder(const QString &folder);
QString SettingsFolder();

void OpenOptionsIni(); // creates the object on folder + "options.ini"; later calls keep the first
void CloseOptionsIni();
void SyncOptionsIni();
QSettings *OptionsIni(); // null while closed

bool HasSetting(const QString &group, const QString &key);
int ReadIntSetting(const QString &group, const QString &key, int defaultValue);
double ReadDoubleSetting(const QString &group, const QString &key, double defaultValue);
QString ReadStringSetting(const QString &group, const QString &key, const QString &defaultValue);
QByteArray ReadByteArraySetting(const QString &group, const QString &key, const QByteArray &defaultValue);
QColor ReadColorSetting(const QString &group, const QString &key, const QColor &defaultValue);

void WriteIntSetting(const QString &group, const QString &key, int value);
void WriteDoubleSetting(const QString &group, const QString &key, double value);
void WriteStringSetting(const QString &group, const QString &key, const QString &value);
void WriteColorSetting(const QString &group, const QString &key, const QColor &value);

// Moves a window to "Left"/"Top" of the group named by its title; nothing when no Left is stored.
void RestoreWindowPosition(QWidget *window);
