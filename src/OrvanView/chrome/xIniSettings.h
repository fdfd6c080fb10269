// xIniSettings: the process-wide numeric settings that several panels show and several
// objects use at once (the guide sleeve tolerance and the model tools' analog tolerance).
// Values are read from "options.ini" at the first use, written back at every change, and
// every change is announced to the registered callbacks with the change's sender, so that
// the panel that made it can ignore its own announcement.
//
// Callbacks are std::function<void(const TSetting &, const std::any &sender)> stored with
// AddCallback(owner, ...) and removed with RemoveCallbacks(owner) in the owner's
// destructor; an empty sender means none. Creation is thread-safe; everything else runs
// on the GUI thread without a lock, and the callbacks run synchronously on the caller's
// thread. A callback may register or remove callbacks: the announcement walks a copy.
#pragma once

#include "OrvanCAD/core/FlatHashMap.h"
#include "OrvanCAD/core/xEventSource.h"

#include <QString>

#include <any>
#include <functional>
#include <utility>
#include <variant>

class xIniSettings : public xLambdaObserver
{
public:
    enum TSetting : int32_t { GuidesTolerance = 0, ModelToolsTolerance = 1 };
    using Value = std::variant<std::monostate, int, double, float>;
    using Callback = std::function<void(const TSetting &, const std::any &)>;

    static xIniSettings &Instance();

    // False for an unknown id; out untouched when the value holds no number.
    bool GetValue(TSetting id, double &out) const;
    // False for an unknown id. The same value again (neither NaN) changes and announces
    // nothing; otherwise stores it, writes it to "options.ini" and announces it.
    bool SetValue(TSetting id, double value, const std::any &sender = std::any());
    void SaveSetting(TSetting id) const;

    void AddSettingCallback(const void *owner, Callback callback) { AddCallback(owner, std::move(callback)); }

    // Reads the settings again from "options.ini" (a new settings file was opened).
    void Reload();

private:
    xIniSettings();
    void AddSetting(TSetting id, const QString &group, const QString &key, double defaultValue);

    FlatHashMap<TSetting, Value> m_values;
    FlatHashMap<TSetting, std::pair<QString, QString>> m_names;
};
