// The application log: one time-stamped line per entry, appended by opening and closing
// the file, so the log survives a crash up to the last entry.
//
// Line format: "hh:mm:ss:zzz:: text". One process-wide current logger; the one started
// last wins. Thread-safe: entries from several threads are written whole, one at a time.
#pragma once

#include <QString>

#include <atomic>

class TSimpleLogger
{
public:
    TSimpleLogger(const QString &path, int enabled);

    void log(const QString &text) const;
    void logValues(const QString &text, const double *points, int count) const;
    void logArray(const QString &text, const double *values, int count) const;

    const QString &path() const { return m_path; }
    int enabled() const { return m_enabled.load(); }
    void setEnabled(int enabled) { m_enabled = enabled; }

private:
    QString m_path;
    std::atomic<int> m_enabled;
};

// Starts a new current logger on user data folder + fileName ("Log Started", then
// "Program START" or the disabled notice, following "MainSettings/Logging").
void StartApplicationLog(const QString &fileName);

// The current logger, or null before the first start.
TSimpleLogger *ApplicationLog();

// Writes through the current logger; does nothing before the first start.
void LogLine(const QString &text);

// Appends one time-stamped line to path; a file that cannot be opened drops the entry.
void AppendLogLine(const QString &path, const QString &text);
