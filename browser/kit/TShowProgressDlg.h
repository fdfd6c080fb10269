// A console window that runs an external program and shows its standard output line by
// line, white on black, then announces the end of the program. The program is started
// with an argument list, never through a shell. Output is shown whole: a chunk that ends
// in the middle of a line is kept until the line is complete (or the program ends).
// The window deletes the process when it ends; the caller connects finishedImport() to
// the window's deleteLater() when it should go too. GUI thread only.
#pragma once

#include <QProcess>
#include <QWidget>

class QTextEdit;

class TShowProgressDlg : public QWidget
{
    Q_OBJECT
public:
    TShowProgressDlg(const QString &program, const QStringList &arguments, QProcess *process,
                     QWidget *parent = nullptr);

    QString shownText() const;

public Q_SLOTS:
    // Starts the program; with endIt, returns only after it ended (its output and end are
    // handled meanwhile). False when it cannot be started (nothing more follows then).
    bool startProcess(bool endIt = true);
    void readProcess();
    void endedProcess(int exitCode, QProcess::ExitStatus status);

Q_SIGNALS:
    void finishedImport();

private:
    void appendLine(const QString &line);

    QString m_program;
    QStringList m_arguments;
    QProcess *m_process = nullptr;
    QTextEdit *m_view = nullptr;
    QByteArray m_pending; // the start of a line whose end has not come yet
};
