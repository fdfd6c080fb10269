#include "OrvanCAD/core/xCADLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QTextStream>

xCADLog::xCADLog(const QString &dataFolder) : m_path(QDir(dataFolder).filePath(QStringLiteral("logCAD.txt"))) {}

std::unique_ptr<xCADLog> *xCADLog::Instance()
{
    static std::unique_ptr<xCADLog> instance;
    return &instance;
}

void xCADLog::Log(const QString &text)
{
    if (xCADLog *log = Instance()->get())
        log->Write(text);
}

void xCADLog::Write(const QString &text, int)
{
    QMutexLocker locker(&m_mutex);
    QFile file(m_path);
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return;
    QTextStream stream(&file);
    stream << '[' << QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss.zzz")) << "] " << text
           << '\n';
}
