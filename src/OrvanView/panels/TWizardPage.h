// TWizardPage: a planning panel of the side-tab stack in the standard panel frame (header
// with its title, scrolling body), for the steps whose own controls come with their panel
// class. Object name = the panel class. GUI thread only.
#pragma once

#include "OrvanView/panels/TBaseWizard.h"

class TWizardPage : public TBaseWizard
{
    Q_OBJECT
public:
    // className names the panel (its object name); title is shown in the header.
    TWizardPage(const QString &className, const QString &title, QWidget *parent = nullptr);
    QString title() const;
    QVBoxLayout *content() const { return m_frame.bodyLayout; }

private:
    TPanelFrame m_frame;
};
