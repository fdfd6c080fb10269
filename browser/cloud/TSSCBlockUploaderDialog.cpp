#include "browser/cloud/TSSCBlockUploaderDialog.h"

#include "common/ModalDialogRunner.h"
#include "common/ScreenScaling.h"
#include "common/StyleSheet.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

TSSCBlockUploaderDialog::TSSCBlockUploaderDialog(ruz::Client *client, const QString &labelText, QWidget *parent)
    : QDialog(parent), m_client(client)
{
    setObjectName(QStringLiteral("TSSCBlockUploaderDialog"));
    resize(728, 58);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);
    m_label = new QLabel(tr("Uploading the project"), this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setTextVisible(false);
    layout->addWidget(m_label);
    layout->addWidget(m_progressBar);
    setWindowTitle(QStringLiteral("TSSCGenericActionBlockDialog"));

    m_progressBar->setValue(0);
    m_label->setText(labelText);
    m_label->setStyleSheet(m_label->styleSheet() + QStringLiteral(" font-size: ") +
                           QString::number(ScaleToScreenHeight(11)) + QStringLiteral("px;"));
    m_delegate = std::make_unique<QOrvanRUZDelegate>();
    connect(m_delegate.get(), &QOrvanRUZDelegate::signalAddProjectFileEvent, this,
            &TSSCBlockUploaderDialog::onUploadFinished);
    connect(m_delegate.get(), &QOrvanRUZDelegate::signalAddProjectFileProgressEvent, this,
            &TSSCBlockUploaderDialog::onUploadProgress);
    if (m_client)
        m_client->AddDelegate(m_delegate.get());
    // Still a window of its own: without the dialog flag a parented dialog would become a
    // plain child drawn inside the browser window.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    LoadStyleSheet(QStringLiteral("global_stylesheet.txt"), this);
}

TSSCBlockUploaderDialog::~TSSCBlockUploaderDialog()
{
    if (m_client)
        m_client->RemoveDelegate(m_delegate.get());
}

bool TSSCBlockUploaderDialog::uploadAndWait(const TStudy &study, const QString &projectName,
                                            const QString &projectFolder)
{
    m_uploadJob = std::make_unique<TProjectUploader>(m_client, study, projectName, projectFolder);
    // Nothing to wait for when the project cannot be packed (the uploader told the user).
    if (!m_client || !m_uploadJob->prepare())
        return false;
    // A refused project never sends its archive: the wait ends as a failure.
    QPointer<TSSCBlockUploaderDialog> self(this);
    m_uploadJob->archiveNotSent = [self](const ruz::ClientEvent &) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self] {
                if (self)
                    self->reject();
            },
            Qt::QueuedConnection);
    };
    m_uploadJob->start();
    return RunModalDialog(*this) == QDialog::Accepted;
}

void TSSCBlockUploaderDialog::onUploadFinished(const ruz::ClientProjectFileEvent &event)
{
    if (!m_uploadJob || event.id != m_uploadJob->archiveRequest)
        return;
    if (event.success)
        accept();
    else
        reject();
}

void TSSCBlockUploaderDialog::onUploadProgress(const ruz::ClientProjectFileEvent &signalled)
{
    if (!m_uploadJob || signalled.id != m_uploadJob->archiveRequest)
        return;
    // The bridge keeps only the newest figures of a request.
    const ruz::ClientProjectFileEvent event = m_delegate->takeUploadProgressEvent(QString::fromStdString(signalled.id));
    if (event.id.empty())
        return;
    m_progressBar->setValue(event.total > 0 ? static_cast<int>(event.current / event.total * 100) : 0);
}
