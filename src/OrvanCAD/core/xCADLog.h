// xCADLog: the CAD log "logCAD.txt" in the data folder. Each line is
// "[yyyy.MM.dd hh:mm:ss.zzz] " and the text; diagnostic entries are "key::value".
// Thread safety: Write may be called from any thread (one QMutex).
#pragma once

#include <QMutex>
#include <QString>

#include <memory>

class xCADLog
{
public:
    explicit xCADLog(const QString &dataFolder);
    static std::unique_ptr<xCADLog> *Instance();
    // Appends a line to the process-wide log when one exists.
    static void Log(const QString &text);

    void Write(const QString &text, int flag = 1);
    QString GetPath() const { return m_path; }

private:
    QString m_path;
    QMutex m_mutex;
};
