#include "browser/crypto/SecureStore.h"
#include "cloud/CloudClient.h"
#include "cloud/widgets/CloudLoginForm.h"
#include "common/ModalDialogRunner.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(CloudLoginForm, ResetAddressesMustMatchWhole)
{
    const std::pair<const char *, bool> cases[] = {
        {"a@b.c", false},        {"a@b.co", true},           {"A.B@Clinic.INFO", true}, {"a@b.museum", false},
        {" a@b.co", false},      {"mail me: a@b.co", false}, {"", false},               {"a@@b.co", false}};
    for (const auto &c : cases)
        EXPECT_EQ(IsResetEmail(QString::fromUtf8(c.first)), c.second) << c.first;
}

TEST(CloudLoginForm, RegistrationChecksStopAtTheFirstFailure)
{
    const QStringList full{"Ann", "Lee", "a@b.co", "12345", "Clinic", "Hospital", "Dentist"};
    EXPECT_EQ(CloudRegisterForm::Validate(full, "12345"), "");
    QStringList noFirstNoMail = full;
    noFirstNoMail[0].clear();
    noFirstNoMail[2].clear();
    EXPECT_EQ(CloudRegisterForm::Validate(noFirstNoMail, "12345"), "The field \"First name\" must not be empty");
    QStringList shortPassword = full;
    shortPassword[3] = "1234";
    EXPECT_EQ(CloudRegisterForm::Validate(shortPassword, "other"), "The password must be at least 5 characters");
    EXPECT_EQ(CloudRegisterForm::Validate(full, "1234x"), "The password re-type is not the same as password.");
}

class LoginForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFile::remove(SecureStorePath());
        ASSERT_TRUE(m_dir.isValid());
    }
    QString Options() const { return m_dir.filePath("options.ini"); }

    QTemporaryDir m_dir;
    ruz::Client m_client; // no server: every request fails at once
};

TEST_F(LoginForm, EmptyFieldsSendNothingAndALoginStoresNoPasswordWithRememberOff)
{
    CloudLoginForm form(&m_client, Options());
    QSignalSpy login(&form, &CloudLoginForm::login);
    QStringList messages;
    ScopedModalResponder answer([&](QDialog &dialog) {
        if (dialog.objectName() == "loginform") {
            EXPECT_TRUE(dialog.findChild<QLineEdit *>("usernameLineEdit")->text().isEmpty());
            EXPECT_FALSE(dialog.findChild<QCheckBox *>("checkBoxRememberPassword")->isChecked());
            ClickDialogButton(dialog, "btnLoginLogout"); // both empty
            dialog.findChild<QLineEdit *>("usernameLineEdit")->setText("dr@x.example");
            dialog.findChild<QLineEdit *>("passwordLineEdit")->setText("pw");
            ClickDialogButton(dialog, "btnLoginLogout");
            dialog.reject();
            return;
        }
        auto *title = dialog.findChild<QLabel *>("titleLbl");
        messages << (title ? title->text() : dialog.windowTitle());
        dialog.accept();
    });
    form.execLoginDialog("Cloud");
    ASSERT_EQ(login.count(), 1);
    EXPECT_EQ(login[0][0].toString(), "dr@x.example");
    // Only the empty fields' error: the dialog sends no request itself (the browser does).
    EXPECT_EQ(messages, QStringList{"Error"});
    EXPECT_EQ(ReadSecureValue("UserName"), "dr@x.example");
    EXPECT_TRUE(ReadSecureValue("Password").isEmpty());
}

TEST_F(LoginForm, TurningRememberOffDropsThePasswordAndDeleteAllUsersEmptiesTheMenu)
{
    WriteSecureValue("UserName", "dr@x.example");
    WriteSecureValue("Password", "pw");
    WriteRememberedLogin(0, "dr@x.example", "pw", "https://s.example/api");
    WriteRememberedLogin(1, "nurse@x.example", "", "https://s.example/api");
    QSettings(Options(), QSettings::IniFormat).setValue("Cloud/RememberCloudPassword", 2);
    CloudLoginForm form(&m_client, Options());
    int informations = 0;
    ScopedModalResponder answer([&](QDialog &dialog) {
        if (dialog.objectName() != "loginform") {
            ++informations;
            dialog.accept();
            return;
        }
        auto *remember = dialog.findChild<QCheckBox *>("checkBoxRememberPassword");
        EXPECT_TRUE(remember->isChecked());
        EXPECT_EQ(dialog.findChild<QLineEdit *>("passwordLineEdit")->text(), "pw");
        // A remembered user without a password turns the switch off.
        auto *changeUser = dialog.findChild<QPushButton *>("btnChangeUser");
        QMenu *menu = changeUser->menu();
        ASSERT_EQ(menu->actions().size(), 4); // two users, separator, delete all
        menu->actions()[1]->trigger();
        EXPECT_EQ(dialog.findChild<QLineEdit *>("usernameLineEdit")->text(), "nurse@x.example");
        EXPECT_FALSE(remember->isChecked());
        menu->actions().last()->trigger();
        EXPECT_FALSE(changeUser->isEnabled());
        dialog.reject();
    });
    form.execLoginDialog("Cloud");
    EXPECT_EQ(informations, 1);
    EXPECT_TRUE(ReadSecureValue("Password").isEmpty());
    EXPECT_EQ(QSettings(Options(), QSettings::IniFormat).value("Cloud/RememberCloudPassword").toInt(), 0);
    EXPECT_EQ(CountRememberedLogins(), 0);
}

} // namespace
