#include "cloud/widgets/TLoginStatusWidget.h"

#include "common/StyleSheet.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QVBoxLayout>

namespace {
namespace login_status_detail {

std::function<void()> &StudyRowsRefresh()
{
    static std::function<void()> refresh;
    return refresh;
}

QFrame *Frame(const char *name, QFrame::Shape shape, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameShape(shape);
    frame->setFrameShadow(shape == QFrame::NoFrame ? QFrame::Plain : QFrame::Raised);
    return frame;
}

QLabel *Label(const char *name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace login_status_detail
} // namespace

using namespace login_status_detail;

TLoginStatusWidget::TLoginStatusWidget(QWidget *parent)
    : QWidget(parent), m_iconFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/32x32/"))
{
    setObjectName(QStringLiteral("TLoginStatusWidget"));
    setWindowTitle(QStringLiteral("TLoginStatusWidget"));
    resize(574, 117);
    setProperty("blackBackground", true);
    auto *row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("horizontalLayout_4"));
    row->setSpacing(12);
    row->setContentsMargins(8, 0, 8, 0);

    QFrame *who = Frame("frame_4", QFrame::NoFrame, this);
    who->setLineWidth(0);
    auto *whoLayout = new QVBoxLayout(who);
    whoLayout->setSpacing(0);
    whoLayout->setContentsMargins(0, 0, 0, 0);
    QFrame *nameFrame = Frame("frame", QFrame::StyledPanel, who);
    auto *nameLayout = new QHBoxLayout(nameFrame);
    nameLayout->setSpacing(0);
    nameLayout->setContentsMargins(0, 8, 0, 0);
    m_userName = Label("label_username", tr("user@example.com"), nameFrame);
    nameLayout->addWidget(m_userName);
    whoLayout->addWidget(nameFrame);
    QFrame *stateFrame = Frame("frame_3", QFrame::NoFrame, who);
    auto *stateLayout = new QHBoxLayout(stateFrame);
    stateLayout->setSpacing(4);
    stateLayout->setContentsMargins(0, 0, 0, 0);
    m_state = Label("label_connection_status", tr("disconnected"), stateFrame);
    m_stateIcon = Label("label_status_img", QString(), stateFrame);
    m_stateIcon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_stateIcon->setStyleSheet(QStringLiteral("padding-top:3px;"));
    m_stateIcon->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    stateLayout->addWidget(m_state);
    stateLayout->addWidget(m_stateIcon);
    whoLayout->addWidget(stateFrame);
    row->addWidget(who);

    m_separator = Frame("frame_7", QFrame::NoFrame, this);
    m_separator->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto *separatorLayout = new QVBoxLayout(m_separator);
    separatorLayout->setSpacing(0);
    separatorLayout->setContentsMargins(0, 8, 0, 9);
    auto *line = new QWidget(m_separator);
    line->setObjectName(QStringLiteral("widget"));
    line->setMinimumSize(1, 0);
    line->setMaximumSize(1, QWIDGETSIZE_MAX);
    line->setStyleSheet(QStringLiteral("border : 1px solid #999999;"));
    separatorLayout->addWidget(line);
    row->addWidget(m_separator);

    m_transfers = Frame("frame_2", QFrame::StyledPanel, this);
    auto *transferLayout = new QVBoxLayout(m_transfers);
    transferLayout->setSpacing(0);
    transferLayout->setContentsMargins(0, 0, 0, 0);
    QFrame *downFrame = Frame("frame_44", QFrame::StyledPanel, m_transfers);
    auto *downLayout = new QHBoxLayout(downFrame);
    downLayout->setSpacing(0);
    downLayout->setContentsMargins(0, 8, 0, 0);
    m_download = Label("label_download_status", tr("Downloading 15 of 30 (350 kb/s)"), downFrame);
    downLayout->addWidget(m_download);
    QFrame *upFrame = Frame("frame_6", QFrame::StyledPanel, m_transfers);
    auto *upLayout = new QHBoxLayout(upFrame);
    upLayout->setSpacing(0);
    upLayout->setContentsMargins(0, 0, 0, 0);
    m_upload = Label("label_upload_status", tr("Uploading 15 of 30 (350 kb/s)"), upFrame);
    upLayout->addWidget(m_upload);
    transferLayout->addWidget(downFrame);
    transferLayout->addWidget(upFrame);
    row->addWidget(m_transfers);

    LoadStyleSheet(QStringLiteral("global_opener_stylesheet.txt"), this);
    hideTransferStatus();
}

void TLoginStatusWidget::SetStudyRowsRefresh(std::function<void()> refresh)
{
    StudyRowsRefresh() = std::move(refresh);
}

void TLoginStatusWidget::setConnectionState(int state)
{
    QString text;
    QPixmap icon;
    switch (state) {
    case ConnectionFailed:
        text = tr("Connection failed");
        break;
    case Offline:
        text = tr("Offline");
        break;
    case LoginFailed:
        text = tr("Login failed");
        break;
    case Connecting:
        text = tr("Connecting");
        break;
    case Online:
        text = tr("Online");
        break;
    default:
        m_stateIcon->setPixmap(QPixmap());
        m_state->setText(QString());
        return;
    }
    const bool connected = state == Connecting || state == Online;
    icon.load(m_iconFolder + (connected ? QStringLiteral("ik_connected.png") : QStringLiteral("ik_disconnected.png")));
    if (StudyRowsRefresh())
        StudyRowsRefresh()();
    m_stateIcon->setPixmap(icon);
    m_state->setText(text);
}

void TLoginStatusWidget::setUserName(const QString &name)
{
    m_userName->setText(name);
}

QString TLoginStatusWidget::RateText(double bytesPerSecond)
{
    double value = bytesPerSecond / 1000;
    QString unit = QStringLiteral("kb/s");
    if (value > 1000) {
        value /= 1000;
        unit = QStringLiteral("mb/s");
    }
    return QStringLiteral("%1 %2").arg(value, 0, 'f', 2).arg(unit);
}

void TLoginStatusWidget::setTransferStatus(int downloadsDone, int downloadsTotal, int uploadsDone, int uploadsTotal,
                                           double downloadRate, double uploadRate)
{
    m_transfers->show();
    m_separator->show();
    m_download->setText(
        tr("Downloading %1 of %2 (%3)").arg(downloadsDone).arg(downloadsTotal).arg(RateText(downloadRate)));
    m_upload->setText(tr("Uploading %1 of %2 (%3)").arg(uploadsDone).arg(uploadsTotal).arg(RateText(uploadRate)));
}

void TLoginStatusWidget::hideTransferStatus()
{
    m_transfers->hide();
    m_separator->hide();
}

void TLoginStatusWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT loginClicked();
}

QString TLoginStatusWidget::userName() const
{
    return m_userName->text();
}
QString TLoginStatusWidget::stateText() const
{
    return m_state->text();
}
bool TLoginStatusWidget::transfersShown() const
{
    return !m_transfers->isHidden();
}
QString TLoginStatusWidget::downloadText() const
{
    return m_download->text();
}
QString TLoginStatusWidget::uploadText() const
{
    return m_upload->text();
}
bool TLoginStatusWidget::hasStateIcon() const
{
    return m_stateIcon->pixmap() && !m_stateIcon->pixmap()->isNull();
}
