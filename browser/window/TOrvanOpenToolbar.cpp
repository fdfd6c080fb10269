#include "browser/window/TOrvanOpenToolbar.h"

#include "cloud/widgets/TLoginStatusWidget.h"
#include "common/ScreenScaling.h"

#include <QLabel>
#include <QToolButton>

TOrvanOpenToolbar::TOrvanOpenToolbar(QWidget *parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("orvanOpenToolbar"));
    setMovable(false);
    setFloatable(false);
    setAllowedAreas(Qt::TopToolBarArea);
    setFixedHeight(ScaleToScreenHeight(65));
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("toolbarTitle"));
    m_title->setProperty("toolbarTitle", true);
    m_title->setContentsMargins(ScaleToScreenWidth(20), 0, ScaleToScreenWidth(20), 0);
    addWidget(m_title);
    auto *spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addWidget(spacer);
    m_loginStatus = new TLoginStatusWidget;
    addWidget(m_loginStatus);
    m_cloud = new QToolButton(this);
    m_cloud->setObjectName(QStringLiteral("cloudModeBtn"));
    m_cloud->setCheckable(true);
    m_cloud->setEnabled(false);
    addWidget(m_cloud);
    m_settings = new QToolButton(this);
    m_settings->setObjectName(QStringLiteral("settingsBtn"));
    addWidget(m_settings);
    connect(m_cloud, &QToolButton::toggled, this, &TOrvanOpenToolbar::cloudModeToggled);
    connect(m_settings, &QToolButton::clicked, this, &TOrvanOpenToolbar::settingsClicked);
    retranslate();
}

bool TOrvanOpenToolbar::cloudMode() const
{
    return m_cloud->isChecked();
}

void TOrvanOpenToolbar::setTitle(const QString &title)
{
    m_title->setText(title);
}

void TOrvanOpenToolbar::retranslate()
{
    m_cloud->setText(tr("Cloud"));
    m_settings->setText(tr("Settings"));
}
