#include "browser/window/TOrvanOpenToolbar.h"

#include "cloud/widgets/TLoginStatusWidget.h"
#include "common/ScreenScaling.h"

#include <QToolButton>

TOrvanOpenToolbar::TOrvanOpenToolbar(QWidget *parent) : TMainToolbar(parent)
{
    setObjectName(QStringLiteral("orvanOpenToolbar"));
    setAllowedAreas(Qt::TopToolBarArea);
    setFixedHeight(ScaleToScreenHeight(65));
    m_loginStatus = new TLoginStatusWidget;
    AddToolbarButton(m_loginStatus, false);
    m_cloud = new QToolButton(this);
    m_cloud->setObjectName(QStringLiteral("cloudModeBtn"));
    m_cloud->setCheckable(true);
    m_cloud->setEnabled(false);
    AddToolbarButton(m_cloud, false);
    m_notifications = new QToolButton(this);
    m_notifications->setObjectName(QStringLiteral("notificationsBtn"));
    m_notifications->setEnabled(false); // while logged in only
    AddToolbarButton(m_notifications, false);
    m_support = new QToolButton(this);
    m_support->setObjectName(QStringLiteral("supportBtn"));
    AddToolbarButton(m_support, false);
    m_support->setVisible(false);
    m_settings = new QToolButton(this);
    m_settings->setObjectName(QStringLiteral("settingsBtn"));
    AddToolbarButton(m_settings, false);
    connect(m_cloud, &QToolButton::toggled, this, &TOrvanOpenToolbar::cloudModeToggled);
    connect(m_settings, &QToolButton::clicked, this, &TOrvanOpenToolbar::settingsClicked);
    connect(m_notifications, &QToolButton::clicked, this, &TOrvanOpenToolbar::notificationsClicked);
    connect(m_support, &QToolButton::clicked, this, &TOrvanOpenToolbar::supportClicked);
    retranslate();
}

bool TOrvanOpenToolbar::cloudMode() const
{
    return m_cloud->isChecked();
}

void TOrvanOpenToolbar::retranslate()
{
    m_cloud->setText(tr("Cloud"));
    m_settings->setText(tr("Settings"));
    m_notifications->setText(tr("Notifications"));
    m_support->setText(tr("Support"));
}
