#include "common/SimpleLogger.h"

#include "common/Settings.h"
#include "common/UserDataFolder.h"

#include <QFile>
#include <QTextStream>
#include <QTime>

#include <atomic>
#include <memory>
#include <mutex>

namespace {

std::mutex g_writeMutex;
// Earlier loggers stay alive: another thread may still be writing through one.
std::vector<std::unique_ptr<TSimpleLogger>> g_loggers;
std::atomic<TSimpleLogger *> g_current{nullptr};

QString Number6(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

void AppendLogLine(const QString &path, const QString &text)
{
    const QString line = QTime::currentTime().toString(QStringLiteral("hh:mm:ss:zzz")) + QStringLiteral(":: ") + text +
                         QLatin1Char('\n');
    std::lock_guard<std::mutex> lock(g_writeMutex);
    QFile file(path);
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return;
    file.write(line.toLocal8Bit());
}

TSimpleLogger::TSimpleLogger(const QString &path, int enabled) : m_path(path), m_enabled(enabled)
{}

void TSimpleLogger::log(const QString &text) const
{
    if (m_enabled)
        AppendLogLine(m_path, text);
}

void TSimpleLogger::logValues(const QString &text, const double *points, int count) const
{
    if (!m_enabled)
        return;
    QString entry = text + QLatin1Char('\n');
    for (int i = 0; i < count; ++i) {
        entry += QLatin1Char('[') + QString::number(i) + QStringLiteral("]:");
        for (int c = 0; c < 3; ++c)
            entry += Number6(points[3 * i + c]) + QStringLiteral(", ");
        entry += QLatin1Char('\n');
    }
    AppendLogLine(m_path, entry);
}

void TSimpleLogger::logArray(const QString &text, const double *values, int count) const
{
    if (!m_enabled)
        return;
    QString entry = text;
    for (int i = 0; i < count; ++i)
        entry += Number6(values[i]) + QLatin1Char(' ');
    AppendLogLine(m_path, entry);
}

void StartApplicationLog(const QString &fileName)
{
    const int logging = ReadIntSetting(QStringLiteral("MainSettings"), QStringLiteral("Logging"), 1);
    auto logger = std::make_unique<TSimpleLogger>(GetUserDataFolder() + fileName, 1);
    QFile::remove(logger->path());
    logger->log(QStringLiteral("Log Started"));
    TSimpleLogger *current = logger.get();
    {
        std::lock_guard<std::mutex> lock(g_writeMutex);
        g_loggers.push_back(std::move(logger));
    }
    g_current.store(current);
    if (logging == 0)
        current->log(QStringLiteral("TSimpleLogger Disabled. Please contact support for help."));
    current->setEnabled(logging);
    current->log(QStringLiteral("Program START"));
}

TSimpleLogger *ApplicationLog()
{
    return g_current.load();
}

void LogLine(const QString &text)
{
    if (TSimpleLogger *logger = g_current.load())
        logger->log(text);
}
