// TSSCBlockUploaderDialog: uploads one planning project's archive and keeps the user waiting,
// modally, until the service has answered. Progress reports of that upload move the bar;
// its final report closes the dialog (accepted on success). Closing the dialog early only
// stops the waiting; the upload goes on in the client. GUI thread only.
#pragma once

#include "browser/cloud/ProjectUploader.h"
#include "cloud/QOrvanRUZDelegate.h"

#include <QDialog>

#include <memory>

class QLabel;
class QProgressBar;

class TSSCBlockUploaderDialog : public QDialog
{
    Q_OBJECT
public:
    TSSCBlockUploaderDialog(ruz::Client *client, const QString &labelText, QWidget *parent = nullptr);
    ~TSSCBlockUploaderDialog() override;

    // Packs and uploads the project of the study; true when the upload succeeded.
    bool uploadAndWait(const TStudy &study, const QString &projectName, const QString &projectFolder);

    void onUploadFinished(const ruz::ClientProjectFileEvent &event);
    void onUploadProgress(const ruz::ClientProjectFileEvent &event);

private:
    QLabel *m_label = nullptr;
    QProgressBar *m_progressBar = nullptr;
    std::unique_ptr<QOrvanRUZDelegate> m_delegate;
    std::unique_ptr<TProjectUploader> m_uploadJob;
    ruz::Client *m_client = nullptr;
};
