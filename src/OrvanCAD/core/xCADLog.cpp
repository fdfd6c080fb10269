#include "OrvanCAD/core/xCADLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QTextStream>

xCADLog::xCADLog(const QString &dataFolder) : m_mutex(std::make_shared<QMutex>())
{
    QMutexLocker locker(m_mutex.get());
    m_path = QDir(dataFolder).filePath(QStringLiteral("logCAD.txt"));
    QFile file(m_path);
    if (file.open(QIODevice::WriteOnly)) // creates or empties the log
        file.close();
}

xCADLog::~xCADLog() = default;

std::unique_ptr<xCADLog> *xCADLog::Instance()
{
    static std::unique_ptr<xCADLog> instance;
    return &instance;
}

void xCADLog::Log(const QString &text)
{
    if (xCADLog *log = Instance()->get())
        log->Write(text, true);
}

QString xCADLog::GetPath() const
{
    QMutexLocker locker(m_mutex.get());
    return m_path;
}

void xCADLog::Write(const QString &text, bool withTimeStamp)
{
    if (text.isEmpty())
        return;
    // The time stamp is taken under the lock: lines appear in time order, and Qt's first
    // local-time conversion, which is not safe to race, happens on one thread at a time.
    QMutexLocker locker(m_mutex.get());
    QString line;
    if (withTimeStamp)
        line = QDateTime::currentDateTime().toString(QStringLiteral("[yyyy.MM.dd hh:mm:ss.zzz]")) + QLatin1Char(' ');
    line += text;
    line += QLatin1Char('\n');

    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    QTextStream stream(&file);
    stream << line;
    stream.flush();
    file.close();
}
