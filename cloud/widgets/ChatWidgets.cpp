#include "cloud/widgets/ChatWidgets.h"

#include "common/ConfirmDialog.h"
#include "common/DialogForms.h"
#include "common/StyleSheet.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace {
namespace chat_widget_detail {

const char kBubbleStyle[] = "QWidget[baseWidget=true] { border-radius: 20px; }\n"
                            "QWidget[notification=true] { color: black; background-color: #54C7FC; }\n"
                            "QWidget[leftWidget=true] { color: black; background-color: #E5E5EA; }\n"
                            "QWidget[rightWidget=true] { color: white; background-color: #047EFF; }\n"
                            "*[header=true] { font-family: \"Roboto Black Regular Bold\"; font-size: 12pt; }\n"
                            "*[body=true] { font-family: \"Roboto Light Regular\"; font-size: 15pt; }\n"
                            "*[date=true] { font-family: \"Roboto Medium Regular\"; font-size: 12pt; }\n";

} // namespace chat_widget_detail
} // namespace

using namespace chat_widget_detail;

QString PatientDisplayName(const ruz::PatientData &patient)
{
    const QString first = QString::fromStdString(patient.firstName);
    const QString last = QString::fromStdString(patient.lastName);
    if (!first.isEmpty() && !last.isEmpty())
        return first + QLatin1Char(' ') + last;
    return first.isEmpty() ? last : first;
}

QString LocalChatDateText(const ruz::DateTime &date)
{
    const QString iso = QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02dZ", date.year, date.month, date.day,
                                          date.hour, date.minute, date.second);
    return QDateTime::fromString(iso, Qt::ISODate).toLocalTime().toString();
}

TChatMessageNotificationWidget::TChatMessageNotificationWidget(const ChatMessageView &view, QWidget *parent)
    : QWidget(parent), m_view(view)
{
    setObjectName(QStringLiteral("Message"));
    resize(566, 312);
    setStyleSheet(QStringLiteral("background-color:transparent;"));
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(10, 0, 10, 0);
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    frame->setProperty("baseWidget", true);
    frame->setStyleSheet(QLatin1String(kBubbleStyle));
    outer->addWidget(frame);
    auto *inner = new QVBoxLayout(frame);
    inner->setSpacing(2);
    inner->setContentsMargins(12, 12, 12, 12);
    m_header = new QLabel(frame);
    m_header->setObjectName(QStringLiteral("label_project_username"));
    m_header->setProperty("header", true);
    m_header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_body = new QTextEdit(frame);
    m_body->setObjectName(QStringLiteral("label_message_body"));
    m_body->setProperty("body", true);
    m_body->setMinimumWidth(500);
    m_body->setStyleSheet(QStringLiteral("padding-left : -5px;\npadding-right : -5px;"));
    m_body->setFrameShape(QFrame::NoFrame);
    m_body->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_body->setUndoRedoEnabled(false);
    m_body->setLineWrapMode(QTextEdit::WidgetWidth);
    m_body->setTabStopDistance(80);
    m_body->setAcceptRichText(false);
    m_body->setTextInteractionFlags(Qt::NoTextInteraction);
    m_date = new QLabel(frame);
    m_date->setObjectName(QStringLiteral("label_message_date"));
    m_date->setProperty("date", true);
    m_date->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    inner->addWidget(m_header);
    inner->addWidget(m_body);
    inner->addWidget(m_date);

    m_header->setText(view.projectTitle + QStringLiteral("//") + view.fromUser);
    m_date->setText(view.dateText);
    m_body->setPlainText(view.text);
    const char *side = view.mine ? "rightWidget" : "leftWidget";
    for (QWidget *part : {static_cast<QWidget *>(m_body), static_cast<QWidget *>(m_date),
                          static_cast<QWidget *>(m_header), static_cast<QWidget *>(frame)})
        part->setProperty(side, true);
    if (view.isNotification)
        m_body->setAlignment(Qt::AlignCenter);
}

void TChatMessageNotificationWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Exactly as tall as its text.
    m_body->setFixedHeight(static_cast<int>(m_body->document()->documentLayout()->documentSize().height()));
}

void TChatMessageNotificationWidget::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (m_view.isNotification)
        return;
    // The speech-bubble tail at the bottom corner of the sender's side.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = width(), h = height();
    QPainterPath outer, cut;
    QColor colour;
    if (m_view.mine) {
        colour = QColor(4, 126, 255);
        outer.moveTo(w - 30, h - 46);
        outer.quadTo(w - 38, h, w, h);
        cut.moveTo(w - 9, h - 42);
        cut.quadTo(w - 15, h, w, h - 1);
    } else {
        colour = QColor(229, 229, 234);
        outer.moveTo(30, h - 46);
        outer.quadTo(38, h, 0, h);
        cut.moveTo(9, h - 42);
        cut.quadTo(15, h, 0, h - 1);
    }
    const QPainterPath tail = outer.subtracted(cut);
    painter.setPen(colour);
    painter.setBrush(colour);
    painter.drawPath(tail);
}

TChatNotificationWidget::TChatNotificationWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TChatNotificationWidget"));
    resize(400, 300);
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setWidgetResizable(true);
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto *contentsLayout = new QVBoxLayout(contents);
    contentsLayout->setSpacing(0);
    contentsLayout->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QFrame(contents);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    contentsLayout->addWidget(frame);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setSpacing(0);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    m_column = new QVBoxLayout;
    m_column->setObjectName(QStringLiteral("verticalLayout"));
    m_column->setSpacing(16);
    frameLayout->addLayout(m_column);
    m_scrollArea->setWidget(contents);
    outer->addWidget(m_scrollArea);

    m_inputRow = new QFrame(this);
    m_inputRow->setObjectName(QStringLiteral("frame_2"));
    m_inputRow->setFrameShape(QFrame::StyledPanel);
    m_inputRow->setFrameShadow(QFrame::Raised);
    m_inputRow->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *inputLayout = new QHBoxLayout(m_inputRow);
    inputLayout->setSpacing(6);
    inputLayout->setContentsMargins(11, 11, 11, 11);
    m_lineEdit = new QLineEdit(m_inputRow);
    m_lineEdit->setObjectName(QStringLiteral("lineEdit"));
    m_lineEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_lineEdit->setStyleSheet(QStringLiteral("background: transparent; border: 1px solid white; border-radius: 5px; "
                                             "height: 20px; color: white; font-size: 12pt;"));
    m_send = new QToolButton(m_inputRow);
    m_send->setObjectName(QStringLiteral("toolButton"));
    QFont font(QStringLiteral("Roboto Regular"));
    font.setPointSize(16);
    m_send->setFont(font);
    m_send->setStyleSheet(
        QStringLiteral("background: transparent; border: 1px solid white; color: white; border-radius: 5px;"));
    m_send->setText(tr("Send"));
    inputLayout->addWidget(m_lineEdit);
    inputLayout->addWidget(m_send);
    outer->addWidget(m_inputRow);

    m_bottomSpacer = new QSpacerItem(40, 20, QSizePolicy::Minimum, QSizePolicy::Expanding);
    m_column->addItem(m_bottomSpacer);

    connect(m_lineEdit, &QLineEdit::returnPressed, this, &TChatNotificationWidget::sendMessage);
    connect(m_send, &QToolButton::released, this, &TChatNotificationWidget::sendMessage);
    QScrollBar *bar = m_scrollArea->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) { m_stickToBottom = value == bar->maximum(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this] {
        if (m_stickToBottom)
            scrollToBottom();
    });
}

TChatNotificationWidget::~TChatNotificationWidget()
{
    // The spacer is the column's item while it is in it; out of it, it is ours.
    if (m_column->indexOf(m_bottomSpacer) < 0)
        delete m_bottomSpacer;
}

void TChatNotificationWidget::addMessage(const ChatMessageView &view)
{
    m_column->removeItem(m_bottomSpacer);
    auto *bubble = new TChatMessageNotificationWidget(view);
    const Qt::Alignment alignment =
        view.isNotification == 1 ? Qt::AlignHCenter : view.mine ? Qt::AlignRight : Qt::AlignLeft;
    m_column->addWidget(bubble, 0, alignment | Qt::AlignTop);
    m_messageWidgets.push_back(bubble);
    m_column->addItem(m_bottomSpacer);
}

void TChatNotificationWidget::clearMessages()
{
    for (TChatMessageNotificationWidget *bubble : m_messageWidgets)
        delete bubble;
    m_messageWidgets.clear();
}

void TChatNotificationWidget::hideInput()
{
    m_inputRow->hide();
}

void TChatNotificationWidget::scrollToBottom()
{
    QScrollBar *bar = m_scrollArea->verticalScrollBar();
    bar->setValue(bar->maximum());
    m_stickToBottom = true;
}

void TChatNotificationWidget::sendMessage()
{
    if (m_lineEdit->text().isEmpty())
        return;
    scrollToBottom();
    Q_EMIT messageEntered(m_lineEdit->text());
    m_lineEdit->setText(QString());
}

bool TAllNotificationDialog::EarlierDate::operator()(const NotificationEntry &a, const NotificationEntry &b) const
{
    const ruz::DateTime &x = a.message.date, &y = b.message.date;
    return std::tie(x.year, x.month, x.day, x.hour, x.minute, x.second) <
           std::tie(y.year, y.month, y.day, y.hour, y.minute, y.second);
}

TAllNotificationDialog::TAllNotificationDialog(ruz::Client *client, QWidget *parent)
    : QDialog(parent), m_client(client)
{
    const WarningDialogUi ui = SetupWarningDialogUi(this);
    ui.titleLbl->setText(tr("Notifications"));
    LoadStyleSheet(QStringLiteral("settings_stylesheet.txt"), this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint); // a window of its own over the browser

    m_chatWidget = new TChatNotificationWidget(this);
    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    if (QLayout *messageLayout = ui.errorLbl->parentWidget()->layout()) {
        messageLayout->addWidget(m_chatWidget);
        messageLayout->addWidget(m_progressBar);
    }
    m_chatWidget->hide();
    m_chatWidget->hideInput();

    std::vector<ruz::RequestId> prepared;
    if (m_client)
        for (const ruz::Project &project : m_client->GetProjectList()) {
            const ruz::RequestId id = m_client->WithUserData(m_client->ChatGet(project.name, "chat_test", {}), 0);
            prepared.push_back(id);
            m_pendingRequests.push_back(id);
            ++m_requestCount;
        }
    m_progressBar->setMaximum(m_requestCount);
    for (const ruz::RequestId &id : prepared)
        m_client->SendRequest(id, nullptr);

    connect(this, &TAllNotificationDialog::gotMessages, this, &TAllNotificationDialog::showMessages);
    connect(this, &TAllNotificationDialog::progressUpdated, this, [this](int count, int) { m_progressBar->setValue(count); });

    setFixedSize(1000, 1000);
    ui.buttonFrame->hide();
    ui.errorLbl->parentWidget()->setProperty("bottomBorder", false);
    ui.titleLbl->parentWidget()->setProperty("bottomBorder", true);
    ui.cancelXButton->setIcon(
        QIcon(QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/32x32/IKD_32_01_a.png")));
    ui.cancelXButton->setText(QString());
    setWindowTitle(tr("Notifications"));
}

void TAllNotificationDialog::addChatEvent(const ruz::ClientChatGetEvent &event)
{
    const std::vector<ruz::Project> projects = m_client ? m_client->GetProjectList() : std::vector<ruz::Project>();
    for (const ruz::ChatMessage &message : event.messages) {
        if (!message.system)
            continue;
        ruz::Project project;
        for (const ruz::Project &candidate : projects)
            if (candidate.name == event.projectName) {
                project = candidate;
                break;
            }
        m_entries.insert({PatientDisplayName(project.patient).toStdString(), message});
    }
    const auto found = std::find(m_pendingRequests.begin(), m_pendingRequests.end(), event.id);
    if (found != m_pendingRequests.end())
        m_pendingRequests.erase(found);
    if (m_pendingRequests.empty())
        Q_EMIT gotMessages();
    else
        Q_EMIT progressUpdated(m_requestCount - static_cast<int>(m_pendingRequests.size()), m_requestCount);
}

void TAllNotificationDialog::showMessages()
{
    m_chatWidget->clearMessages();
    m_chatWidget->show();
    m_progressBar->hide();
    for (const NotificationEntry &entry : m_entries) {
        ChatMessageView view;
        view.projectTitle = QString::fromStdString(entry.projectTitle);
        view.fromUser = QString::fromStdString(entry.message.fromUser);
        view.text = QString::fromStdString(entry.message.text);
        view.dateText = LocalChatDateText(entry.message.date);
        view.isNotification = 1;
        view.mine = entry.message.mine;
        m_chatWidget->addMessage(view);
    }
}
