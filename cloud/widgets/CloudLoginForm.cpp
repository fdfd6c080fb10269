#include "cloud/widgets/CloudLoginForm.h"

#include "browser/crypto/SecureStore.h"
#include "browser/kit/TSwitcher.h"
#include "cloud/CloudClient.h"
#include "common/MessageDialogs.h"
#include "common/ModalDialogRunner.h"
#include "common/ScreenScaling.h"
#include "common/Settings.h"
#include "common/StyleSheet.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {
namespace login_form_detail {

// A deployment setting: "options.ini" names the server. None is built in, so credentials
// never go to an address the installation did not choose; without one the login fails as
// offline.
const char kDefaultServer[] = "";

QIcon ResourceIcon(const char *name)
{
    return QIcon(QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/32x32/") + QLatin1String(name));
}

QPushButton *CloseXButton(QWidget *parent, QDialog *dialog)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("cancelXButton"));
    button->setProperty("closeXButton", true);
    button->setIconSize(QSize(26, 26));
    button->setIcon(ResourceIcon("IKD_32_01_a.png"));
    QObject::connect(button, &QPushButton::clicked, dialog, &QDialog::reject);
    return button;
}

QLineEdit *Field(const char *name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    edit->setMinimumSize(367, 20);
    edit->setStyleSheet(QStringLiteral("min-width: 360px; margin-left: 5px;"));
    edit->setProperty("largerFont", true);
    return edit;
}

QLabel *FieldLabel(const QString &text, const char *name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumHeight(20);
    label->setProperty("largerFont", true);
    return label;
}

void Critical(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok, parent);
    RunModalDialog(box);
}

} // namespace login_form_detail
} // namespace

using namespace login_form_detail;

bool IsResetEmail(const QString &text)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("\\b[A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]{2,4}\\b")),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(text).hasMatch();
}

CloudLoginForm::CloudLoginForm(ruz::Client *client, const QString &settingsFile, QWidget *parent)
    : QDialog(nullptr), m_client(client), m_settings(settingsFile, QSettings::IniFormat)
{
    setObjectName(QStringLiteral("loginform"));
    resize(683, 290);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame_2"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    outer->addWidget(frame);
    auto *grid = new QGridLayout(frame);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *buttons = new QGridLayout;
    buttons->setSpacing(6);
    grid->addLayout(buttons, 0, 0);

    auto *fields = new QWidget(frame);
    fields->setObjectName(QStringLiteral("widget"));
    fields->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *fieldGrid = new QGridLayout(fields);
    fieldGrid->setSpacing(5);
    fieldGrid->setContentsMargins(0, 0, 0, 0);
    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(-1, 0, -1, -1);
    auto *title = new QLabel(tr("Login/Registration"), fields);
    title->setObjectName(QStringLiteral("label_2"));
    title->setProperty("dialogTitleLabel", true);
    title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    titleRow->addWidget(title);
    titleRow->addWidget(CloseXButton(fields, this));
    fieldGrid->addLayout(titleRow, 0, 0, 1, 3);
    fieldGrid->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);
    fieldGrid->addWidget(FieldLabel(tr("E-mail (username)"), "usernameLabel", fields), 2, 0, 1, 2);
    m_user = Field("usernameLineEdit", fields);
    fieldGrid->addWidget(m_user, 2, 2);
    fieldGrid->addWidget(FieldLabel(tr("Password"), "passwordLabel", fields), 3, 1);
    m_password = Field("passwordLineEdit", fields);
    m_password->setEchoMode(QLineEdit::Password);
    fieldGrid->addWidget(m_password, 3, 2);
    fieldGrid->addWidget(FieldLabel(tr("Server"), "label", fields), 4, 1);
    m_server = Field("servernameLineEdit", fields);
    fieldGrid->addWidget(m_server, 4, 2);
    fieldGrid->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed), 5, 2);
    buttons->addWidget(fields, 0, 0, 1, 2);

    m_remember = new TSwitcher(frame);
    m_remember->setObjectName(QStringLiteral("checkBoxRememberPassword"));
    m_remember->setText(tr("Remember password"));
    m_remember->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_remember->setMinimumSize(200, 0);
    buttons->addWidget(m_remember, 3, 0);
    m_loginLogout = new QPushButton(tr("Login"), frame);
    m_loginLogout->setObjectName(QStringLiteral("btnLoginLogout"));
    buttons->addWidget(m_loginLogout, 3, 1);
    auto *newUser = new QPushButton(tr("Create New User"), frame);
    newUser->setObjectName(QStringLiteral("btnRegNewUser"));
    buttons->addWidget(newUser, 7, 0);
    auto *forgot = new QPushButton(tr(" Reset Password"), frame);
    forgot->setObjectName(QStringLiteral("btnForgotPw"));
    buttons->addWidget(forgot, 7, 1);
    m_changeUser = new QPushButton(tr("Change User"), frame);
    m_changeUser->setObjectName(QStringLiteral("btnChangeUser"));
    buttons->addWidget(m_changeUser, 9, 0);
    auto *close = new QPushButton(tr("Close"), frame);
    close->setObjectName(QStringLiteral("closeButton"));
    buttons->addWidget(close, 9, 1);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(m_user, m_password);
    setTabOrder(m_password, m_server);
    setTabOrder(m_server, newUser);
    setParent(parent, windowFlags());

    LoadStyleSheet(QStringLiteral("settings_stylesheet.txt"), this);
    connect(m_loginLogout, &QPushButton::clicked, this, &CloudLoginForm::loginLogoutClicked);
    connect(newUser, &QPushButton::clicked, this, &CloudLoginForm::newUserClicked);
    connect(forgot, &QPushButton::clicked, this, &CloudLoginForm::resetPasswordClicked);
    connect(m_remember, &QCheckBox::stateChanged, this, &CloudLoginForm::rememberChanged);

    m_changeUserMenu = new QMenu(m_changeUser);
    fillChangeUserMenu();
    m_changeUser->setMenu(m_changeUserMenu);
    connect(m_changeUserMenu, &QMenu::triggered, this, &CloudLoginForm::changeUserPopupTriggered);

    setWindowTitle(tr("Login/Registration"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    RegisterCloudEventTypes();
    if (m_client)
        m_client->AddDelegate(&m_delegate);
    connect(&m_delegate, &QOrvanRUZDelegate::signalOpenSessionEvent, this, &CloudLoginForm::loginResult);
}

CloudLoginForm::~CloudLoginForm()
{
    if (m_client)
        m_client->RemoveDelegate(&m_delegate);
}

void CloudLoginForm::fillChangeUserMenu()
{
    const int count = CountRememberedLogins();
    for (int i = 0; i < count; ++i)
        m_changeUserMenu->addAction(ReadRememberedUserName(i))->setData(static_cast<unsigned>(i));
    m_changeUserMenu->addSeparator();
    m_changeUserMenu->addAction(tr("Delete All Users"))->setData(QStringLiteral("delete_all_users"));
}

QString CloudLoginForm::defaultServer() const
{
    return m_settings.value(QStringLiteral("Cloud/CloudServerName"), QLatin1String(kDefaultServer)).toString();
}

void CloudLoginForm::execLoginDialog(const QString &settingsGroup)
{
    LoadStyleSheet(QStringLiteral("settings_stylesheet.txt"), this);
    setFixedSize(ScaleToScreenWidth(700), ScaleToScreenHeight(300));
    m_settingsGroup = settingsGroup;
    updateLoginState(m_client && m_client->HasSession());
    m_server->setEnabled(false);
    const bool remember = m_settings.value(m_settingsGroup + QStringLiteral("/RememberCloudPassword")).toBool();
    if (remember)
        m_password->setText(ReadSecureValue(QStringLiteral("Password")));
    m_user->setText(ReadSecureValue(QStringLiteral("UserName")));
    m_server->setText(ReadSecureValue(QStringLiteral("Server")));
    if (m_server->text().isEmpty())
        m_server->setText(defaultServer());
    {
        // Showing the stored choice is not a change of it.
        const QSignalBlocker quiet(m_remember);
        m_remember->setChecked(remember);
    }
    RunModalDialog(*this);
}

void CloudLoginForm::updateLoginState(bool loggedIn)
{
    for (QWidget *widget : std::initializer_list<QWidget *>{m_user, m_password, m_server, m_changeUser})
        widget->setEnabled(!loggedIn);
    m_loginLogout->setText(loggedIn ? tr("Logout") : tr("Login"));
}

void CloudLoginForm::loginLogoutClicked()
{
    if (m_client && m_client->HasSession()) {
        Q_EMIT logout();
        updateLoginState(false);
        return;
    }
    const QString user = m_user->text();
    const QString password = m_password->text();
    const QString server = m_server->text();
    if (user.isEmpty() || password.isEmpty()) {
        Critical(this, tr("Username and password must be populated to login"));
        return;
    }
    Q_EMIT login(user, password, server);
    WriteSecureValue(QStringLiteral("UserName"), user);
    if (ReadIntSetting(QStringLiteral("Cloud"), QStringLiteral("RememberCloudPassword"), 0) != 0)
        WriteSecureValue(QStringLiteral("Password"), m_remember->isChecked() ? password : QString());
    WriteSecureValue(QStringLiteral("Server"), server);
}

void CloudLoginForm::loginResult(const ruz::ClientEvent &event)
{
    if (event.success) {
        accept();
        return;
    }
    QString text;
    if (event.status == 2)
        text = tr("Server is offline, please contact support.");
    else if (event.status == 3)
        text = tr("Login failed: Check the user name and password and try again.");
    else
        text = tr("Unknown error while trying to login, please contact support.");
    ShowQuestionDialog(text, QStringLiteral("Error"), false);
}

void CloudLoginForm::rememberChanged(int state)
{
    m_settings.setValue(m_settingsGroup + QStringLiteral("/RememberCloudPassword"), state);
    m_settings.sync();
    if (state != 0)
        return;
    RememberCurrentLogin(false);
    WriteSecureValue(QStringLiteral("Password"), QString());
    ShowQuestionDialog(tr("Stored Password is removed from the computer."), tr("Information"), false);
}

void CloudLoginForm::changeUserPopupTriggered(QAction *action)
{
    if (action->data().toString() == QLatin1String("delete_all_users")) {
        ClearRememberedLogins();
        m_changeUserMenu->clear();
        m_changeUser->setEnabled(false);
        return;
    }
    QString user, password, server;
    ReadRememberedLogin(action->data().toInt(), user, password, server);
    m_user->setText(user);
    m_password->setText(password);
    m_server->setText(server);
    m_remember->setChecked(!password.isEmpty());
}

void CloudLoginForm::resetPasswordClicked()
{
    QString email;
    for (;;) {
        bool ok = false;
        email = ShowTextInputDialog(this, tr("Reset password"), tr("Enter your email"), email, &ok);
        if (!ok)
            return;
        if (email.isEmpty()) {
            ShowQuestionDialog(tr("The entered email must not be empty"), tr("Error"), false, this);
        } else if (IsResetEmail(email)) {
            if (m_client)
                m_client->SendRequest(m_client->RequestPasswordReset(email.toLatin1().toStdString()), nullptr);
            return;
        } else {
            ShowQuestionDialog(tr("You must enter an email"), tr("Error"), false, this);
        }
    }
}

void CloudLoginForm::newUserClicked()
{
    CloudRegisterForm form(this);
    QString first, surname, email, password, organizationName, organization, job;
    if (!form.execRegistration(first, surname, email, password, organizationName, organization, job))
        return;
    ruz::RegisterUserData data;
    data.email = email.toStdString();
    data.username = email.toStdString();
    data.password = password.toStdString();
    data.firstName = first.toStdString();
    data.lastName = surname.toStdString();
    data.organizationName = organizationName.toStdString();
    data.organization = organization.toStdString();
    data.job = job.toStdString();
    data.language = m_languageId.toStdString();
    if (m_client)
        m_client->SendRequest(m_client->RegisterUser(data, m_server->text().trimmed().toStdString()), nullptr);
}

CloudRegisterForm::CloudRegisterForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("registerdialog"));
    setWindowTitle(tr("Register new user"));
    resize(591, 330);
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    outer->addWidget(frame);
    auto *column = new QVBoxLayout(frame);
    column->setSpacing(0);
    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(-1, 0, -1, 10);
    auto *title = new QLabel(tr("Registration"), frame);
    title->setProperty("dialogTitleLabel", true);
    title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    titleRow->addWidget(title);
    titleRow->addWidget(CloseXButton(frame, this));
    column->addLayout(titleRow);
    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(10);
    form->setContentsMargins(-1, -1, -1, 10);
    const struct {
        const char *edit;
        const char *label;
        bool password;
    } edits[] = {{"firstNameLineEdit", QT_TR_NOOP("First name"), false},
                 {"surnameLineEdit", QT_TR_NOOP("Surname"), false},
                 {"emailAddressLineEdit", QT_TR_NOOP("Email address"), false},
                 {"passwordLineEdit", QT_TR_NOOP("Password"), true},
                 {"retypePasswordLineEdit", QT_TR_NOOP("Re-type Password"), true},
                 {"origanizationCompanyUniversityNameLineEdit", QT_TR_NOOP("Origanization/Company/University name"),
                  false}};
    for (const auto &spec : edits) {
        auto *edit = new QLineEdit(frame);
        edit->setObjectName(QLatin1String(spec.edit));
        if (spec.password)
            edit->setEchoMode(QLineEdit::Password);
        form->addRow(tr(spec.label), edit);
    }
    auto *organization = new QComboBox(frame);
    organization->setObjectName(QStringLiteral("organizationComboBox"));
    organization->addItems({tr("Private practice"), tr("Hospital"), tr("Radiology"), tr("University"), tr("Company"),
                            tr("Other")});
    form->addRow(tr("Organization"), organization);
    auto *job = new QComboBox(frame);
    job->setObjectName(QStringLiteral("jobComboBox"));
    job->addItems({tr("Dentist"), tr("Radiologist"), tr("Dental Technician"), tr("Teacher"), tr("Student"),
                   tr("Industry"), tr("Other")});
    form->addRow(tr("Job"), job);
    column->addLayout(form);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(5);
    buttonRow->addStretch();
    auto *registerButton = new QPushButton(tr("Register"), frame);
    registerButton->setObjectName(QStringLiteral("btnRegister"));
    registerButton->setProperty("okCancelButton", true);
    registerButton->setIconSize(QSize(26, 26));
    registerButton->setIcon(ResourceIcon("TB_18_a.png"));
    auto *closeButton = new QPushButton(tr("Close"), frame);
    closeButton->setObjectName(QStringLiteral("btnClose"));
    closeButton->setProperty("okCancelButton", true);
    closeButton->setIconSize(QSize(26, 26));
    closeButton->setIcon(ResourceIcon("IKD_32_01_a.png"));
    buttonRow->addWidget(registerButton);
    buttonRow->addWidget(closeButton);
    buttonRow->addStretch();
    column->addLayout(buttonRow);
    LoadStyleSheet(QStringLiteral("settings_stylesheet.txt"), this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(registerButton, &QPushButton::clicked, this, [this] {
        const QString failure =
            Validate(values(), findChild<QLineEdit *>(QStringLiteral("retypePasswordLineEdit"))->text());
        if (failure.isEmpty())
            accept();
        else
            Critical(this, failure);
    });
}

QStringList CloudRegisterForm::values() const
{
    QStringList result;
    for (const char *name :
         {"firstNameLineEdit", "surnameLineEdit", "emailAddressLineEdit", "passwordLineEdit",
          "origanizationCompanyUniversityNameLineEdit"})
        result << findChild<QLineEdit *>(QLatin1String(name))->text();
    result << findChild<QComboBox *>(QStringLiteral("organizationComboBox"))->currentText();
    result << findChild<QComboBox *>(QStringLiteral("jobComboBox"))->currentText();
    return result;
}

QString CloudRegisterForm::Validate(const QStringList &values, const QString &retyped)
{
    static const char *const names[] = {"First name",        "Surname",           "Email address", "Password",
                                        "Organization name", "Organization type", "Job type"};
    for (int i = 0; i < 7; ++i)
        if (values.value(i).isEmpty())
            return QStringLiteral("The field \"%1\" must not be empty").arg(QLatin1String(names[i]));
    if (values[3].size() < 5)
        return QStringLiteral("The password must be at least 5 characters");
    if (values[3] != retyped)
        return QStringLiteral("The password re-type is not the same as password.");
    return QString();
}

bool CloudRegisterForm::execRegistration(QString &firstName, QString &surname, QString &email, QString &password,
                                         QString &organizationName, QString &organization, QString &job)
{
    if (RunModalDialog(*this) != QDialog::Accepted)
        return false;
    const QStringList v = values();
    firstName = v[0];
    surname = v[1];
    email = v[2];
    password = v[3];
    organizationName = v[4];
    organization = v[5];
    job = v[6];
    return true;
}
