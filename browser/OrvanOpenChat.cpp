// The selected study's chat in the notifications page: new messages of a chat event are
// added to the panel, the page's caption counts what was not seen yet, the user's own
// messages are posted, and a 1000 ms tick asks for the thread (every 5 s) and the project
// list (every 12 s), never with a request of the same kind still outstanding. GUI thread
// only; the in-flight flags are also cleared by the client's completion thread. The
// toolbar's support button opens the configured online support link.
#include "browser/OrvanOpen.h"

#include "browser/window/TOrvanOpenToolbar.h"
#include "cloud/CloudClient.h"
#include "cloud/QOrvanRUZDelegate.h"
#include "cloud/widgets/ChatWidgets.h"
#include "common/ModalDialogRunner.h"
#include "common/Settings.h"

#include <QDesktopServices>
#include <QTabWidget>

#include <algorithm>

void OrvanOpen::cloudNotificationEvent(const ruz::ClientChatGetEvent &event)
{
    if (allNotificationsDialog)
        allNotificationsDialog->addChatEvent(event);
    if (QString::fromStdString(event.projectName) != currentStudyId || !chatPanel)
        return;
    const QString name = PatientDisplayName(cloudClient()->FindProject(event.projectName).patient);
    int &last = m_cloudBridge->lastChatMessageId;
    for (const ruz::ChatMessage &message : event.messages) {
        if (message.id <= last)
            continue;
        ChatMessageView view;
        view.projectTitle = name;
        view.fromUser = QString::fromStdString(message.fromUser);
        view.text = QString::fromStdString(message.text);
        view.dateText = LocalChatDateText(message.date);
        view.isNotification = message.system ? 1 : 0;
        view.mine = message.mine;
        chatPanel->addMessage(view);
        last = std::max(last, message.id);
    }
    manageSeenNotifications();
}

void OrvanOpen::manageSeenNotifications()
{
    if (cloudMode() && chatPanel) {
        ruz::Client &client = *cloudClient();
        const std::string study = currentStudyId.toStdString();
        const int seen = client.GetLocalIntParam(study, "read_chat_count");
        const int shown = chatPanel->messageCount();
        if (detailTabs && detailTabs->currentIndex() == 5) {
            setTabCaption(5, tr("Notifications"));
            client.SetLocalIntParam(study, "read_chat_count", shown); // everything shown is seen
        } else if (seen == shown) {
            setTabCaption(5, tr("Notifications"));
        } else {
            setTabCaption(5, tr("Notifications(%1)").arg(shown - seen));
        }
    }
    positionSmallFormatBtn(-1);
}

void OrvanOpen::updateChatTimer()
{
    TChatPoll &poll = m_chatPoll;
    if (!poll.started) {
        poll.started = true;
        poll.clock.start();
    }
    if (!isVisible() || !hasCloudSession())
        return;
    const qint64 now = chatPollClock ? chatPollClock() : poll.clock.elapsed();
    ruz::Client &client = *cloudClient();
    const auto due = [now](qint64 last, qint64 interval) { return last <= 0 || now - last >= interval; };
    if (!*poll.chatInFlight && due(poll.lastChat, kChatPollMs)) {
        poll.lastChat = now;
        *poll.chatInFlight = true;
        const auto flag = poll.chatInFlight;
        client.SendRequest(client.ChatGet(currentStudyId.toStdString(), std::string(), ruz::DateTime()),
                           [flag](const ruz::ClientEvent &) { *flag = false; });
    }
    if (!*poll.listInFlight && due(poll.lastList, kProjectListPollMs)) {
        poll.lastList = now;
        *poll.listInFlight = true;
        const auto flag = poll.listInFlight;
        client.SendRequest(client.GetProjects(), [flag](const ruz::ClientEvent &) { *flag = false; });
    }
}

void OrvanOpen::chatMessageEntered(QString message)
{
    ruz::Client &client = *cloudClient();
    const std::string study = currentStudyId.toStdString();
    const ruz::RequestId add = client.ChatAdd(study, "chat_test", message.toStdString());
    client.RunAfter(add, client.ChatGet(study, "chat_test", ruz::DateTime()), false);
    client.SendRequest(add, nullptr);
}

void OrvanOpen::showAllNotifications()
{
    if (!allNotificationsDialog)
        allNotificationsDialog = new TAllNotificationDialog(cloudClient(), nullptr);
    RunModalDialog(*allNotificationsDialog);
}

QUrl OnlineSupportLink()
{
    const QUrl link(ReadStringSetting(QStringLiteral("Custom"), QStringLiteral("OnlineSupportLink"), QString()).trimmed(),
                    QUrl::StrictMode);
    const bool web = link.scheme() == QLatin1String("https") && !link.host().isEmpty();
    const bool mail = link.scheme() == QLatin1String("mailto") && !link.path().isEmpty();
    return web || mail ? link : QUrl();
}

void OrvanOpen::onlineSupportBtnSlot()
{
    const QUrl link = OnlineSupportLink();
    if (link.isValid())
        QDesktopServices::openUrl(link);
}
