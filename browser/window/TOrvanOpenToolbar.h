// TOrvanOpenToolbar: the browser's top toolbar: the program title under the logo, the cloud
// login status, the cloud switch (shown disabled while no cloud service is configured), the
// notifications and online support buttons, and the settings button in the right group. GUI thread only.
#pragma once

#include "browser/window/TMainToolbar.h"

class QToolButton;
class TLoginStatusWidget;

class TOrvanOpenToolbar : public TMainToolbar
{
    Q_OBJECT
public:
    explicit TOrvanOpenToolbar(QWidget *parent = nullptr);

    // True while the cloud switch is on: the browser then lists the cloud's patients.
    bool cloudMode() const;
    void setTitle(const QString &title) { SetToolbarTitle(title); }
    QToolButton *settingsButton() const { return m_settings; }
    QToolButton *cloudButton() const { return m_cloud; }
    QToolButton *notificationsButton() const { return m_notifications; }
    // Hidden unless an online support link is configured.
    QToolButton *supportButton() const { return m_support; }
    TLoginStatusWidget *loginStatus() const { return m_loginStatus; }
    void retranslate();

Q_SIGNALS:
    void cloudModeToggled(bool on);
    void settingsClicked();
    void notificationsClicked();
    void supportClicked();

private:
    TLoginStatusWidget *m_loginStatus = nullptr;
    QToolButton *m_cloud = nullptr;
    QToolButton *m_settings = nullptr;
    QToolButton *m_notifications = nullptr;
    QToolButton *m_support = nullptr;
};
