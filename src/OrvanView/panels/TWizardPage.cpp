#include "OrvanView/panels/TWizardPage.h"

#include <QLabel>

TWizardPage::TWizardPage(const QString &className, const QString &title, QWidget *parent) : TBaseWizard(parent)
{
    setObjectName(className);
    m_frame = BuildPanelFrame(this, className, title);
}

QString TWizardPage::title() const
{
    return m_frame.title->text();
}
