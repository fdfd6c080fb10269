#include "browser/crypto/DataProtector.h"
#include "browser/crypto/SecureStore.h"

#include "common/ModalDialogRunner.h"
#include "common/UserDataFolder.h"
#include "support/TestSupport.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>

#include <gtest/gtest.h>

namespace secure_store_test {

// Collects the texts of the message dialogs that open and closes them.
struct Messages {
    QStringList texts;
    praxolite::test::AllowModalDialogs allow;
    ScopedModalResponder responder{[this](QDialog &dialog) {
        QStringList parts;
        for (QLabel *label : dialog.findChildren<QLabel *>())
            parts << label->text();
        texts << parts.join(QLatin1Char(' '));
        dialog.reject();
    }};
};

class FailingProtector : public TDataProtector
{
public:
    bool protect(const QByteArray &, QByteArray &) override { return false; }
    bool unprotect(const QByteArray &, QByteArray &) override { return false; }
};

class SecureStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(GetUserDataFolder());
        QFile::remove(SecureStorePath());
        QFile::remove(KeyFile());
        SetSecureStoreProtector(nullptr);
    }
    void TearDown() override { SetSecureStoreProtector(nullptr); }
    static QString KeyFile() { return GetUserDataFolder() + QStringLiteral("local_data.key"); }
};

TEST_F(SecureStore, ValuesRoundTripSealedForTheUserAndSurviveARestart)
{
    Messages messages;
    EXPECT_TRUE(ReadSecureValue(QStringLiteral("UserName")).isEmpty()); // no file: silent
    const QString longest(1023, QLatin1Char('x'));
    EXPECT_EQ(WriteSecureValue(QStringLiteral("UserName"), QStringLiteral("zoë")), 1);
    EXPECT_EQ(WriteSecureValue(QStringLiteral("Password"), longest), 1);
    EXPECT_EQ(WriteSecureValue(QStringLiteral("Server"), longest + QLatin1Char('x')), 0); // too long: refused
    // A new protector object reads what the last one wrote (as after a restart).
    SetSecureStoreProtector(std::make_unique<TUserKeyProtector>(KeyFile()));
    EXPECT_EQ(ReadSecureValue(QStringLiteral("UserName")), QStringLiteral("zoë"));
    EXPECT_EQ(ReadSecureValue(QStringLiteral("Password")), longest);
    EXPECT_TRUE(ReadSecureValue(QStringLiteral("Server")).isEmpty());
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(" | ").toStdString();
    EXPECT_EQ(QFile::permissions(KeyFile()) & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser);
    // Nothing readable in the clear.
    const QByteArray stored = praxolite::test::ReadAll(SecureStorePath());
    EXPECT_FALSE(stored.contains("zo\xc3\xab"));
    EXPECT_FALSE(stored.contains("xxxxxxxx"));
}

TEST_F(SecureStore, TamperedBlobsAndAnotherUsersKeyAreRefused)
{
    ASSERT_EQ(WriteSecureValue(QStringLiteral("Password"), QStringLiteral("secret")), 1);
    {
        Messages messages;
        QTemporaryDir other;
        SetSecureStoreProtector(std::make_unique<TUserKeyProtector>(other.filePath(QStringLiteral("other.key"))));
        ASSERT_EQ(WriteSecureValue(QStringLiteral("Probe"), QStringLiteral("p")), 1); // makes the other key
        EXPECT_TRUE(ReadSecureValue(QStringLiteral("Password")).isEmpty());
        ASSERT_EQ(messages.texts.size(), 1);
        EXPECT_TRUE(messages.texts[0].contains(QStringLiteral("Error in Decode!")));
    }
    SetSecureStoreProtector(nullptr);
    EXPECT_EQ(ReadSecureValue(QStringLiteral("Password")), QStringLiteral("secret"));

    TUserKeyProtector protector(KeyFile());
    QByteArray blob, plain;
    ASSERT_TRUE(protector.protect("secret", blob));
    for (int i = 0; i < blob.size(); ++i) {
        QByteArray altered = blob;
        altered[i] = char(altered[i] ^ 0x01);
        EXPECT_FALSE(protector.unprotect(altered, plain)) << "byte " << i;
    }
    EXPECT_FALSE(protector.unprotect(blob.left(blob.size() - 1), plain));
    ASSERT_TRUE(protector.unprotect(blob, plain));
    EXPECT_EQ(plain, QByteArray("secret"));
}

TEST_F(SecureStore, AFailedSealingStoresNothingAndReportsFailure)
{
    ASSERT_EQ(WriteSecureValue(QStringLiteral("Password"), QStringLiteral("old")), 1);
    Messages messages;
    SetSecureStoreProtector(std::make_unique<FailingProtector>());
    EXPECT_EQ(WriteSecureValue(QStringLiteral("Password"), QStringLiteral("new")), 0);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].contains(QStringLiteral("Encode error!")));
    SetSecureStoreProtector(nullptr);
    EXPECT_EQ(ReadSecureValue(QStringLiteral("Password")), QStringLiteral("old"));
}

TEST_F(SecureStore, RememberedLoginsFillTheirSlotsInOrder)
{
    WriteRememberedLogin(0, QStringLiteral("ann"), QStringLiteral("pa"), QStringLiteral("s1"));
    WriteRememberedLogin(1, QStringLiteral("bob"), QStringLiteral("pb"), QStringLiteral("s2"));
    WriteRememberedLogin(3, QStringLiteral("dan"), QStringLiteral("pd"), QStringLiteral("s4"));
    EXPECT_EQ(CountRememberedLogins(), 2); // slot 2 is empty: slot 3 is never offered

    // An already remembered user keeps its slot; without the password flag both are emptied.
    WriteSecureValue(QStringLiteral("UserName"), QStringLiteral("bob"));
    WriteSecureValue(QStringLiteral("Password"), QStringLiteral("new"));
    WriteSecureValue(QStringLiteral("Server"), QStringLiteral("s9"));
    RememberCurrentLogin(false);
    QString user, password, server;
    ReadRememberedLogin(1, user, password, server);
    EXPECT_EQ(user, QStringLiteral("bob"));
    EXPECT_TRUE(password.isEmpty());
    EXPECT_EQ(server, QStringLiteral("s9"));
    EXPECT_TRUE(ReadSecureValue(QStringLiteral("Password")).isEmpty());
    // A new user takes the first empty slot, with the password when asked.
    WriteSecureValue(QStringLiteral("UserName"), QStringLiteral("cat"));
    WriteSecureValue(QStringLiteral("Password"), QStringLiteral("pc"));
    RememberCurrentLogin(true);
    ReadRememberedLogin(2, user, password, server);
    EXPECT_EQ(user, QStringLiteral("cat"));
    EXPECT_EQ(password, QStringLiteral("pc"));
    EXPECT_EQ(CountRememberedLogins(), 4);

    ClearRememberedLogins();
    EXPECT_EQ(CountRememberedLogins(), 0);
    EXPECT_TRUE(ReadRememberedUserName(3).isEmpty());
    EXPECT_EQ(ReadSecureValue(QStringLiteral("UserName")), QStringLiteral("cat"));
}

} // namespace secure_store_test
