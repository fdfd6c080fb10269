#include "OrvanView/panels/TWizardPage.h"

#include <QLabel>
#include <QVBoxLayout>

TWizardPage::TWizardPage(const QString &className, const QString &title, QWidget *parent) : QWidget(parent)
{
    setObjectName(className);
    m_content = new QVBoxLayout(this);
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("wizardTitle"));
    m_content->addWidget(m_title);
    m_content->addStretch(1);
}

QString TWizardPage::title() const
{
    return m_title->text();
}
