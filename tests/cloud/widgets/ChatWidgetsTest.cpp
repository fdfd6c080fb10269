// The chat column, its bubbles and the all-notifications dialog, offscreen.
#include "cloud/widgets/ChatWidgets.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

ruz::ChatMessage Message(int id, bool system, int second, const char *text)
{
    ruz::ChatMessage message;
    message.id = id;
    message.system = system;
    message.fromUser = "ops";
    message.text = text;
    message.date = {2024, 3, 4, 10, 20, second};
    return message;
}

TEST(ChatWidgets, OnlyANonEmptyLineIsSentOnceAndCleared)
{
    TChatNotificationWidget chat;
    QSignalSpy sent(&chat, &TChatNotificationWidget::messageEntered);
    auto *line = chat.findChild<QLineEdit *>("lineEdit");
    auto *send = chat.findChild<QToolButton *>("toolButton");
    ASSERT_TRUE(line && send);
    send->click();
    Q_EMIT line->returnPressed();
    EXPECT_EQ(sent.count(), 0);
    line->setText("hello");
    Q_EMIT line->returnPressed();
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.at(0).at(0).toString(), "hello");
    EXPECT_TRUE(line->text().isEmpty());
}

TEST(ChatWidgets, BubblesNameTheirSenderAndSitByKind)
{
    TChatNotificationWidget chat;
    struct Case {
        ChatMessageView view;
        const char *header;
        Qt::Alignment side;
    };
    const Case cases[] = {
        {{"Eva Long", "dr", "hi", "date", 0, true}, "Eva Long//dr", Qt::AlignRight},
        {{"", "nurse", "ok", "date", 0, false}, "//nurse", Qt::AlignLeft},
        {{"Eva", "system", "shared", "date", 1, false}, "Eva//system", Qt::AlignHCenter},
    };
    for (const Case &c : cases)
        chat.addMessage(c.view);
    ASSERT_EQ(chat.messageCount(), 3);
    auto *column = chat.findChild<QVBoxLayout *>("verticalLayout");
    ASSERT_NE(column, nullptr);
    for (int i = 0; i < 3; ++i) {
        TChatMessageNotificationWidget *bubble = chat.messageWidgets()[i];
        EXPECT_EQ(bubble->findChild<QLabel *>("label_project_username")->text(), cases[i].header);
        EXPECT_EQ(bubble->findChild<QTextEdit *>("label_message_body")->toPlainText(), cases[i].view.text);
        EXPECT_EQ(column->itemAt(i)->alignment() & Qt::AlignHorizontal_Mask, cases[i].side) << i;
    }
    EXPECT_EQ(column->itemAt(3)->spacerItem() != nullptr, true) << "the spacer stays last";
    chat.clearMessages();
    EXPECT_EQ(chat.messageCount(), 0);
}

TEST(ChatWidgets, TheDialogKeepsOneNotificationPerDateInDateOrder)
{
    ruz::Client client; // no projects: nothing is asked for
    TAllNotificationDialog dialog(&client);
    EXPECT_EQ(dialog.requestCount(), 0);
    EXPECT_EQ(dialog.progressBar()->maximum(), 0);
    EXPECT_TRUE(dialog.chatWidget()->isHidden());
    ruz::ClientChatGetEvent event;
    event.projectName = "unknown";
    event.messages = {Message(1, true, 30, "later"), Message(2, false, 10, "a chat"), Message(3, true, 5, "first"),
                      Message(4, true, 30, "same second")};
    dialog.addChatEvent(event);
    EXPECT_FALSE(dialog.chatWidget()->isHidden()) << "nothing was pending: shown at once";
    ASSERT_EQ(dialog.chatWidget()->messageCount(), 2);
    QStringList texts;
    for (TChatMessageNotificationWidget *bubble : dialog.chatWidget()->messageWidgets())
        texts << bubble->view().text;
    EXPECT_EQ(texts, QStringList({"first", "later"}));
    EXPECT_EQ(dialog.chatWidget()->messageWidgets()[0]->view().isNotification, 1);
}

TEST(ChatWidgets, PatientNamesAndDates)
{
    const std::pair<std::pair<const char *, const char *>, const char *> names[] = {
        {{"Eva", "Long"}, "Eva Long"}, {{"Eva", ""}, "Eva"}, {{"", "Long"}, "Long"}, {{"", ""}, ""}};
    for (const auto &c : names) {
        ruz::PatientData patient;
        patient.firstName = c.first.first;
        patient.lastName = c.first.second;
        EXPECT_EQ(PatientDisplayName(patient), c.second);
    }
    EXPECT_EQ(LocalChatDateText({2024, 3, 4, 10, 20, 30}),
              QDateTime(QDate(2024, 3, 4), QTime(10, 20, 30), Qt::UTC).toLocalTime().toString());
}

} // namespace
