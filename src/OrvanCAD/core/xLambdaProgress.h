// Long CAD jobs behind a modal progress dialog.
//
// xProgress is a job: Run does the work on a worker thread of the global thread pool and
// reports percentages through NotifyProgressUpdate; Cancel is a stop request that may
// arrive on the GUI thread while Run runs. xProgressBar is the frameless modal dialog
// that starts the job 50 ms after it is shown, switches the views' updates off meanwhile,
// ignores Escape and close requests (a close only sets the cancelled flag and asks the
// job to stop) and accepts itself when the job's future finishes, also after an
// exception. RunModal / RunWithProgress block in the dialog's loop and answer whether the
// job did not complete: the user asked to cancel, or the job failed by throwing, whose
// text is then written to the CAD log.
#pragma once

#include <QDialog>
#include <QFutureWatcher>
#include <QObject>

#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class xLambdaExecuteTimer;

class xProgress : public QObject
{
    Q_OBJECT
public:
    ~xProgress() override = default;
    virtual void Run() = 0;
    // Asks a running Run to stop; called on the GUI thread, possibly repeatedly.
    virtual void Cancel() = 0;

Q_SIGNALS:
    void NotifyProgressUpdate(int percent);
};

class xLambdaProgress : public xProgress
{
    Q_OBJECT
public:
    explicit xLambdaProgress(std::function<void()> function) : m_function(std::move(function)) {}
    void Run() override
    {
        if (m_function)
            m_function();
    }
    void Cancel() override {}

    // Runs function behind a busy-style dialog; the document's main window replaces parent
    // when a document exists. Answers true when the job was cancelled or threw.
    static bool RunWithProgress(std::function<void()> function, const QString &text, QWidget *parent);

private:
    std::function<void()> m_function;
};

// Process-wide colours of the next progress dialogs: see xColorScheme.
class xProgressBar : public QDialog
{
    Q_OBJECT
public:
    xProgressBar(std::unique_ptr<xProgress> job, bool *cancelled, const QString &text, bool cancelAllowed, bool busy,
                 QWidget *parent);
    ~xProgressBar() override;

    // Runs job modally with the document's main window (or no parent) as parent.
    static bool RunModal(std::unique_ptr<xProgress> job, const QString &text, bool cancelAllowed, bool busy);
    static bool RunModalWithParent(std::unique_ptr<xProgress> job, const QString &text, bool cancelAllowed, bool busy,
                                   QWidget *parent);

    // Whether the job ended by throwing, and the exception's text.
    bool Failed() const { return m_failed; }
    QString GetFailure() const { return m_failure; }

    QProgressBar *GetProgressBar() const { return m_progress; }
    QLabel *GetLabel() const { return m_label; }
    QPushButton *GetCancelButton() const { return m_cancel; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void StartJob();
    void RequestCancel();

    std::unique_ptr<xLambdaExecuteTimer> m_startTimer;
    std::unique_ptr<xProgress> m_job;
    QLabel *m_label = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_cancel = nullptr;
    std::unique_ptr<QFutureWatcher<void>> m_watcher;
    bool *m_cancelled;
    bool m_viewsSwitchedOff = false;
    // Written by the job's thread before its future finishes, read on the GUI thread after.
    bool m_failed = false;
    QString m_failure;
};
