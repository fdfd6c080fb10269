// TShareProjectDialog: asks how a project or a study is shared through the cloud service,
// with the production centre (always editable, never anonymized, no address) or with
// another user (e-mail address, editable and anonymize switches), plus a message for the
// recipient, which must not be empty. It only collects the answers; the caller sends the
// share. Construct with the browser window as parent, call execShare once. GUI thread only.
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPlainTextEdit;
class TPButton;
class TSwitcher;

struct ProjectShareOptions {
    bool anonymize = false;
    bool editable = false;
    QString email;
    bool toProductionCenter = false;
    QString message;
};

class TShareProjectDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TShareProjectDialog(QWidget *parent = nullptr);

    // Runs the dialog modally over a dimmed parent; true when confirmed, and only then is
    // the record filled. allowProduction false: only another user may be chosen.
    bool execShare(ProjectShareOptions &options, bool allowProduction);

private:
    void updateMode();
    void onOk();

    TPButton *m_closeX = nullptr;
    TPButton *m_shareProd = nullptr;
    TPButton *m_shareUser = nullptr;
    QLineEdit *m_email = nullptr;
    QPlainTextEdit *m_message = nullptr;
    TSwitcher *m_editable = nullptr;
    TSwitcher *m_anonymize = nullptr;
    TPButton *m_ok = nullptr;
    TPButton *m_cancel = nullptr;
};
