// The host services of the CAD document: every service the CAD side needs of the viewer
// (settings, questions and text input, view decorations, progress splash, busy cursor,
// context menu, wizard refresh). All slots are empty until the CAD facade installs them;
// callers test a slot before calling it when an empty slot is expected.
#pragma once

#include <QString>

#include <functional>

class QMenu;
class QWidget;
class xSerialize;
class xToothInfo;

struct xDocumentHostServices {
    std::function<float(const QString &group, const QString &key, float defaultValue)> GetCADSettingDefault;
    std::function<float(const QString &group, const QString &key, float defaultValue)> GetCADFloatSetting;
    std::function<void(const QString &group, const QString &key, float value)> SetCADFloatSetting;
    std::function<int(const QString &group, const QString &key, int defaultValue)> GetCADIntSetting;
    std::function<void(const QString &group, const QString &key, int value)> SetCADIntSetting;
    std::function<QString(const QString &group, const QString &key, const QString &defaultValue)> GetCADStringSetting;
    std::function<void(const QString &group, const QString &key, const QString &value)> SetCADStringSetting;
    std::function<float(const QString &group, const QString &key, float defaultValue)> GetFloatSetting;
    std::function<void(const QString &group, const QString &key, float value)> SetFloatSetting;
    std::function<int(const QString &group, const QString &key, int defaultValue)> GetIntSetting;
    std::function<void(const QString &group, const QString &key, int value)> SetIntSetting;
    std::function<QString(const QString &group, const QString &key, const QString &defaultValue)> GetStringSetting;
    std::function<void(const QString &group, const QString &key, const QString &value)> SetStringSetting;
    std::function<void(int level)> SetVolumeRenderingLevel;
    std::function<QWidget *(QWidget *view)> CreateViewToolbar;
    std::function<QWidget *(QWidget *view)> CreateViewOrientationCube;
    std::function<QWidget *(QWidget *view)> CreateViewSlider;
    std::function<QWidget *(QWidget *view)> CreateViewProgressIndicator;
    std::function<int(int first, int second, int third)> SelectObjectToEdit;
    std::function<void(const QString &text)> ShowProgressSplash;
    std::function<void(int percent)> SetProgressSplash;
    std::function<void()> HideProgressSplash;
    std::function<void()> SetBusyCursor;
    std::function<void()> RestoreCursor;
    std::function<void(int code, xSerialize *object, void *data)> ObjectSerializationHook;
    std::function<QMenu *(QWidget *widget)> CreateContextMenu;
    std::function<void()> RefreshCurrentWizard;
    std::function<int(xToothInfo *tooth)> ReplaceCrown;
    std::function<bool()> GetUseUSToothMap;
    std::function<void(int value)> HostActionHandler;
    std::function<int(const QString &message, const QString &title, bool first, bool second)> AskQuestion;
    std::function<QString(QWidget *parent, const QString &title, const QString &label, int echoMode,
                          const QString &text, bool *ok, bool flag)>
        AskText;
};
