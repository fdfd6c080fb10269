// TLoginStatusWidget: the toolbar panel showing the cloud user, the connection state with
// its icon and, while files move, a line each for downloads and uploads. It only formats
// what the browser hands it; a left click asks for the login dialog (loginClicked).
// GUI thread only.
#pragma once

#include <QWidget>

#include <functional>

class QFrame;
class QLabel;

class TLoginStatusWidget : public QWidget
{
    Q_OBJECT
public:
    // Connection states chosen by the browser.
    enum State { ConnectionFailed = 0, Offline = 1, LoginFailed = 2, Connecting = 3, Online = 4 };

    explicit TLoginStatusWidget(QWidget *parent = nullptr);

    // 0..4 set the icon and text and redraw the studies rows (see SetStudyRowsRefresh);
    // any other code clears both and leaves the rows alone.
    void setConnectionState(int state);
    void setUserName(const QString &name);
    // Shows the transfer lines; rates in bytes per second.
    void setTransferStatus(int downloadsDone, int downloadsTotal, int uploadsDone, int uploadsTotal,
                           double downloadRate, double uploadRate);
    void hideTransferStatus();

    // "1000.00 kb/s", "1.50 mb/s": kilobytes up to 1000 inclusive, then megabytes.
    static QString RateText(double bytesPerSecond);
    // Set by the browser: redraws the studies rows, which show the cloud state.
    static void SetStudyRowsRefresh(std::function<void()> refresh);

    QString userName() const;
    QString stateText() const;
    bool transfersShown() const;
    QString downloadText() const;
    QString uploadText() const;
    bool hasStateIcon() const;

Q_SIGNALS:
    void loginClicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_iconFolder;
    QLabel *m_userName = nullptr;
    QLabel *m_state = nullptr;
    QLabel *m_stateIcon = nullptr;
    QFrame *m_separator = nullptr;
    QFrame *m_transfers = nullptr;
    QLabel *m_download = nullptr;
    QLabel *m_upload = nullptr;
};
