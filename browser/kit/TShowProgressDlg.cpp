#include "browser/kit/TShowProgressDlg.h"

#include <QApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QTextEdit>

TShowProgressDlg::TShowProgressDlg(const QString &program, const QStringList &arguments, QProcess *process,
                                   QWidget *parent)
    : QWidget(parent), m_program(program), m_arguments(arguments), m_process(process)
{
    auto *layout = new QHBoxLayout(this);
    m_view = new QTextEdit(this);
    m_view->setStyleSheet(QStringLiteral("QTextEdit { background-color: black; color: white; }"));
    m_view->setTextColor(Qt::white);
    QFont font = QApplication::font();
    font.setPointSize(int(font.pointSize() * 0.8));
    m_view->setFont(font);
    layout->addWidget(m_view);
    setFixedSize(700, 200);
    setWindowModality(Qt::WindowModal);
}

QString TShowProgressDlg::shownText() const
{
    return m_view->toPlainText();
}

bool TShowProgressDlg::startProcess(bool endIt)
{
    if (!m_process)
        return false;
    connect(m_process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            &TShowProgressDlg::endedProcess);
    connect(m_process, &QProcess::readyReadStandardOutput, this, &TShowProgressDlg::readProcess);
    m_process->start(m_program, m_arguments, QIODevice::ReadWrite);
    if (!m_process->waitForStarted(-1))
        return false;
    m_view->setTextColor(Qt::white);
    m_view->setReadOnly(true);
    if (endIt && m_process->state() != QProcess::NotRunning) {
        QEventLoop loop;
        connect(this, &TShowProgressDlg::finishedImport, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

void TShowProgressDlg::readProcess()
{
    if (!m_process)
        return;
    QByteArray chunk = m_process->readAllStandardOutput();
    const int nul = chunk.indexOf('\0');
    if (nul >= 0)
        chunk.truncate(nul);
    m_pending += chunk;
    int end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        QByteArray line = m_pending.left(end);
        if (line.endsWith('\r'))
            line.chop(1);
        appendLine(QString::fromUtf8(line));
        m_pending.remove(0, end + 1);
    }
}

void TShowProgressDlg::appendLine(const QString &line)
{
    m_view->append(line);
    m_view->verticalScrollBar()->setValue(m_view->verticalScrollBar()->maximum());
    m_view->repaint();
}

void TShowProgressDlg::endedProcess(int, QProcess::ExitStatus)
{
    readProcess();
    if (!m_pending.isEmpty()) {
        appendLine(QString::fromUtf8(m_pending));
        m_pending.clear();
    }
    hide();
    if (m_process) {
        m_process->deleteLater();
        m_process = nullptr;
    }
    Q_EMIT finishedImport();
}
