#include "OrvanView/chrome/THelpSystem.h"

#include "OrvanView/ViewerNameTables.h"

#include <QLabel>

THelpSystem::THelpSystem(QWidget *parent) : QObject(parent), m_parent(parent)
{}

THelpSystem::~THelpSystem()
{
    delete m_window.data();
}

void THelpSystem::SetLayoutType(int layoutType)
{
    m_layoutType = layoutType;
    if (m_window && m_window->isVisible())
        m_window->setText(CurrentKey());
}

QString THelpSystem::CurrentKey() const
{
    return QStringLiteral("_") + QLatin1String(GetLayoutTypeName(m_layoutType));
}

void THelpSystem::ToggleForCurrentLayout()
{
    if (IsShown()) {
        m_window->hide();
        return;
    }
    if (!m_window) {
        m_window = new QLabel(m_parent, Qt::Tool);
        m_window->setObjectName(QStringLiteral("contextHelp"));
        m_window->setMinimumSize(240, 80);
    }
    m_window->setText(CurrentKey());
    m_window->show();
}

bool THelpSystem::IsShown() const
{
    return m_window && m_window->isVisible();
}

void THelpSystem::globalActionEvent(const QString &key)
{
    if (key.isEmpty())
        return;
    m_lastAction = key;
    if (IsShown())
        m_window->setText(key);
}
