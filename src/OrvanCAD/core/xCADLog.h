// xCADLog: the CAD log "logCAD.txt" in the per-user data folder, emptied when the log is
// created (each run starts afresh). A line is "[yyyy.MM.dd hh:mm:ss.zzz] " and the text,
// or the bare text without time stamp; diagnostic entries are "key::value".
//
// The file is opened and closed for every line, so other programs can read it while the
// CAD side runs and a crash loses at most the line being written.
//
// Thread safety: Write may be called from any thread; one mutex serialises whole lines.
#pragma once

#include <QMutex>
#include <QString>

#include <memory>

class xCADLog
{
public:
    explicit xCADLog(const QString &dataFolder);
    ~xCADLog();
    xCADLog(const xCADLog &) = delete;
    xCADLog &operator=(const xCADLog &) = delete;

    static std::unique_ptr<xCADLog> *Instance();
    // Appends a time-stamped line to the process-wide log when one exists.
    static void Log(const QString &text);

    // Appends one line; an empty text writes nothing. A file that cannot be opened drops
    // the line silently.
    void Write(const QString &text, bool withTimeStamp = true);
    QString GetPath() const;

private:
    std::shared_ptr<QMutex> m_mutex;
    QString m_path;
};
