// TWizardPage: a wizard panel of the planning side tabs: the page of one or more layout
// types in the side-tab controller's page stack, titled with the step it belongs to. The
// wizards add their own controls to it. GUI thread only.
#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

class TWizardPage : public QWidget
{
    Q_OBJECT
public:
    // className names the wizard (its object name); title is shown at the top.
    TWizardPage(const QString &className, const QString &title, QWidget *parent = nullptr);
    QString title() const;
    QVBoxLayout *content() const { return m_content; }

private:
    QLabel *m_title;
    QVBoxLayout *m_content;
};
