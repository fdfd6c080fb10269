#include "OrvanCAD/core/xLambdaProgress.h"

#include "OrvanCAD/core/xCADLog.h"
#include "OrvanCAD/core/xColorScheme.h"
#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xInputMode.h"
#include "OrvanCAD/core/xLambdaExecuteTimer.h"
#include "OrvanCAD/core/xViewLayout.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

namespace {
namespace progress_detail {

QString RgbText(const QColor &color)
{
    return QStringLiteral("rgb(%1, %2, %3)").arg(color.red()).arg(color.green()).arg(color.blue());
}

void NotifyProgressEvent(TProgressBarEvent event)
{
    if (xInputMode *input = xInputMode::Get())
        input->NotifyCallbacks(event);
}

} // namespace progress_detail
} // namespace

xProgressBar::xProgressBar(std::unique_ptr<xProgress> job, bool *cancelled, const QString &text, bool /*cancelAllowed*/,
                           bool busy, QWidget *parent)
    : QDialog(parent), m_startTimer(std::make_unique<xLambdaExecuteTimer>()), m_job(std::move(job)),
      m_watcher(std::make_unique<QFutureWatcher<void>>()), m_cancelled(cancelled)
{
    // The form "ProgressBar".
    setObjectName(QStringLiteral("ProgressBar"));
    resize(361, 87);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_label = new QLabel(tr("TextLabel"), this);
    m_label->setObjectName(QStringLiteral("lblLabel"));
    layout->addWidget(m_label);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("pbarProgress"));
    layout->addWidget(m_progress);
    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("pbCancel"));
    grid->addWidget(m_cancel, 0, 1);
    layout->addLayout(grid);
    setWindowTitle(tr("Form"));

    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    m_cancel->hide();
    if (parent)
        setWindowTitle(parent->windowTitle());
    m_progress->setMaximum(busy ? 0 : 100);
    m_progress->setMinimum(0);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_label->setText(text);
    if (m_cancelled)
        *m_cancelled = false;

    const xColorScheme &scheme = xColorScheme::Instance();
    const QString background = progress_detail::RgbText(scheme.GetQColor(xColorScheme::PanelBackground));
    const QString foreground = progress_detail::RgbText(scheme.GetQColor(xColorScheme::PanelText));
    setStyleSheet(QStringLiteral("QProgressBar{ color: rgb(255, 255, 255); border: 1px solid rgb(255, 255, 255); "
                                 "border-radius: 0px; text-align: center; background-color: ") +
                  background +
                  QStringLiteral("; }QProgressBar::chunk { background: qlineargradient(x1 : 0, y1 : 0.5, x2 : 1, y2 : "
                                 "0.5, stop : 0 rgb(255, 255, 255), stop : 1 rgb(255, 255, 255));}QDialog{"
                                 "background-color: ") +
                  background + QStringLiteral("; color: rgb(255, 255, 255); border: none; }QLabel{color: ") +
                  foreground + QStringLiteral("; }"));
}

xProgressBar::~xProgressBar()
{
    if (m_watcher->isRunning())
        m_watcher->waitForFinished();
    if (m_viewsSwitchedOff)
        if (xViewLayout *layout = xViewLayout::Get())
            layout->SetUpdatesEnabled(true);
    m_watcher.reset();
    m_job.reset();
    m_startTimer.reset();
}

void xProgressBar::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_startTimer->Execute([this] { StartJob(); }, 50);
}

void xProgressBar::StartJob()
{
    if (xViewLayout *layout = xViewLayout::Get()) {
        layout->SetUpdatesEnabled(false);
        m_viewsSwitchedOff = true;
    }
    connect(m_watcher.get(), &QFutureWatcher<void>::finished, this, &QDialog::accept);
    connect(m_job.get(), &xProgress::NotifyProgressUpdate, m_progress, &QProgressBar::setValue, Qt::QueuedConnection);
    connect(m_cancel, &QPushButton::released, this, &xProgressBar::RequestCancel);
    xProgress *job = m_job.get();
    // A throwing job closes the dialog as after a finish and is reported as a failure.
    m_watcher->setFuture(QtConcurrent::run([this, job] {
        try {
            job->Run();
        } catch (const std::exception &error) {
            m_failure = QString::fromLocal8Bit(error.what());
            m_failed = true;
        } catch (...) {
            m_failure = tr("unknown exception");
            m_failed = true;
        }
    }));
}

void xProgressBar::RequestCancel()
{
    if (m_cancelled)
        *m_cancelled = true;
    m_job->Cancel();
}

void xProgressBar::closeEvent(QCloseEvent *event)
{
    event->ignore();
    RequestCancel();
}

void xProgressBar::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool xProgressBar::RunModalWithParent(std::unique_ptr<xProgress> job, const QString &text, bool cancelAllowed,
                                      bool busy, QWidget *parent)
{
    progress_detail::NotifyProgressEvent(ProgressBarStarting);
    bool cancelled = false;
    auto dialog = std::make_unique<xProgressBar>(std::move(job), &cancelled, text, cancelAllowed, busy, parent);
    dialog->exec();
    progress_detail::NotifyProgressEvent(ProgressBarFinished);
    const bool failed = dialog->Failed();
    if (failed)
        xCADLog::Log(QStringLiteral("Job \"%1\" failed: %2").arg(text, dialog->GetFailure()));
    dialog.reset();
    return cancelled || failed;
}

bool xProgressBar::RunModal(std::unique_ptr<xProgress> job, const QString &text, bool cancelAllowed, bool busy)
{
    xDocument *document = xDocument::Instance();
    return RunModalWithParent(std::move(job), text, cancelAllowed, busy,
                              document ? document->GetMainWindow() : nullptr);
}

bool xLambdaProgress::RunWithProgress(std::function<void()> function, const QString &text, QWidget *parent)
{
    if (xDocument *document = xDocument::Instance())
        parent = document->GetMainWindow();
    return xProgressBar::RunModalWithParent(std::make_unique<xLambdaProgress>(std::move(function)), text, false, true,
                                            parent);
}
