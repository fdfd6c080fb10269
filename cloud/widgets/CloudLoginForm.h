// CloudLoginForm: the modal login dialog of the cloud service. It does not open the session:
// it emits login with the typed texts and the browser's handler sends the request; the
// result comes back through the dialog's own bridge (success closes it, a failure is
// explained and the dialog stays). Credentials go only to the protected store
// (browser/crypto/SecureStore); the "Remember password" switch is the one setting, kept in
// the given "options.ini". The dialog also picks a remembered user, asks for a password
// reset and registers a new account (CloudRegisterForm). One showing per instance.
// GUI thread only.
#pragma once

#include "cloud/QOrvanRUZDelegate.h"
#include "cloud/Records.h"

#include <QDialog>
#include <QSettings>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class TSwitcher;
namespace ruz {
class Client;
}

class CloudLoginForm : public QDialog
{
    Q_OBJECT
public:
    CloudLoginForm(ruz::Client *client, const QString &settingsFile, QWidget *parent = nullptr);
    ~CloudLoginForm() override;

    // Fills the fields from the store and runs the dialog modally.
    void execLoginDialog(const QString &settingsGroup);
    void setLanguageId(const QString &id) { m_languageId = id; }
    void updateLoginState(bool loggedIn);
    // The server used when none is remembered: "Cloud/CloudServerName" of "options.ini".
    QString defaultServer() const;

Q_SIGNALS:
    void logout();
    void login(QString username, QString password, QString server);
    void newUser(ruz::RegisterUserData info);

public Q_SLOTS:
    void changeUserPopupTriggered(QAction *action);

private:
    void loginLogoutClicked();
    void loginResult(const ruz::ClientEvent &event);
    void rememberChanged(int state);
    void resetPasswordClicked();
    void newUserClicked();
    void fillChangeUserMenu();

    ruz::Client *m_client;
    QString m_settingsGroup = QStringLiteral("Cloud");
    QSettings m_settings;
    QOrvanRUZDelegate m_delegate;
    QMenu *m_changeUserMenu = nullptr;
    QString m_languageId;
    QLineEdit *m_user = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_server = nullptr;
    QPushButton *m_loginLogout = nullptr;
    QPushButton *m_changeUser = nullptr;
    TSwitcher *m_remember = nullptr;
};

// The registration form: seven values, checked before the dialog is accepted.
class CloudRegisterForm : public QDialog
{
    Q_OBJECT
public:
    explicit CloudRegisterForm(QWidget *parent = nullptr);
    // Runs the form; true and the seven values (first name, surname, e-mail, password,
    // organisation name, organisation type, job) when it was accepted.
    bool execRegistration(QString &firstName, QString &surname, QString &email, QString &password,
                          QString &organizationName, QString &organization, QString &job);
    // The first failure's message, or empty when the values pass.
    static QString Validate(const QStringList &values, const QString &retyped);

private:
    QStringList values() const;
};

// True when the whole text is an e-mail address as the reset request accepts it.
bool IsResetEmail(const QString &text);
