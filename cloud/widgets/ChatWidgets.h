// The chat of a cloud project and the service's notifications: one message bubble
// (TChatMessageNotificationWidget), a scrolling column of bubbles with an input line
// (TChatNotificationWidget, which only emits what the user typed), and the dialog that
// gathers the system notifications of every project of the client's list in date order
// (TAllNotificationDialog). GUI thread only; chat events reach them from the browser.
#pragma once

#include "cloud/CloudClient.h"

#include <QDialog>
#include <QString>
#include <QWidget>

#include <set>
#include <string>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QScrollArea;
class QSpacerItem;
class QTextEdit;
class QToolButton;
class QVBoxLayout;

// What one bubble shows.
struct ChatMessageView {
    QString projectTitle;
    QString fromUser;
    QString text;
    QString dateText;
    int isNotification = 0;
    bool mine = false;
};

// The patient's "first last", or the one part given (first preferred); empty when neither.
QString PatientDisplayName(const ruz::PatientData &patient);
// A cloud date as the local date-time text of Qt's text format.
QString LocalChatDateText(const ruz::DateTime &date);

class TChatMessageNotificationWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TChatMessageNotificationWidget(const ChatMessageView &view, QWidget *parent = nullptr);

    const ChatMessageView &view() const { return m_view; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    ChatMessageView m_view;
    QLabel *m_header = nullptr;
    QTextEdit *m_body = nullptr;
    QLabel *m_date = nullptr;
};

class TChatNotificationWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TChatNotificationWidget(QWidget *parent = nullptr);
    ~TChatNotificationWidget() override;

    void addMessage(const ChatMessageView &view);
    void clearMessages();
    int messageCount() const { return static_cast<int>(m_messageWidgets.size()); }
    const std::vector<TChatMessageNotificationWidget *> &messageWidgets() const { return m_messageWidgets; }
    void hideInput();
    void scrollToBottom();
    bool stickToBottom() const { return m_stickToBottom; }

public Q_SLOTS:
    void sendMessage();

Q_SIGNALS:
    void messageEntered(QString message);

private:
    QScrollArea *m_scrollArea = nullptr;
    QVBoxLayout *m_column = nullptr;
    QFrame *m_inputRow = nullptr;
    QLineEdit *m_lineEdit = nullptr;
    QToolButton *m_send = nullptr;
    std::vector<TChatMessageNotificationWidget *> m_messageWidgets;
    QSpacerItem *m_bottomSpacer = nullptr;
    bool m_stickToBottom = true;
};

class TAllNotificationDialog : public QDialog
{
    Q_OBJECT
public:
    // Asks for the chat of every project of the client's list at once.
    explicit TAllNotificationDialog(ruz::Client *client, QWidget *parent = nullptr);

    // Every chat event the browser receives: system notifications join the set.
    void addChatEvent(const ruz::ClientChatGetEvent &event);
    TChatNotificationWidget *chatWidget() const { return m_chatWidget; }
    QProgressBar *progressBar() const { return m_progressBar; }
    int requestCount() const { return m_requestCount; }

public Q_SLOTS:
    void showMessages();

Q_SIGNALS:
    void gotMessages();
    void progressUpdated(int count, int total);

private:
    struct NotificationEntry {
        std::string projectTitle;
        ruz::ChatMessage message;
    };
    struct EarlierDate {
        bool operator()(const NotificationEntry &a, const NotificationEntry &b) const;
    };

    ruz::Client *m_client = nullptr;
    TChatNotificationWidget *m_chatWidget = nullptr;
    QProgressBar *m_progressBar = nullptr;
    std::set<NotificationEntry, EarlierDate> m_entries;
    std::vector<std::string> m_pendingRequests;
    int m_requestCount = 0;
};
