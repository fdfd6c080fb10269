#include "browser/crypto/SecureStore.h"

#include "browser/crypto/DataProtector.h"
#include "common/CXml.h"
#include "common/MessageDialogs.h"
#include "common/UserDataFolder.h"

#include <QFileInfo>

namespace {
namespace secure_store_detail {

constexpr int kMaxValueBytes = 1023;

std::unique_ptr<TDataProtector> &InstalledProtector()
{
    static std::unique_ptr<TDataProtector> protector;
    return protector;
}

TDataProtector &Protector()
{
    std::unique_ptr<TDataProtector> &installed = InstalledProtector();
    if (!installed)
        installed = std::make_unique<TUserKeyProtector>(GetUserDataFolder() + QStringLiteral("local_data.key"));
    return *installed;
}

QString Slot(const char *word, int slot)
{
    return QLatin1String(word) + QString::number(slot);
}

} // namespace secure_store_detail
} // namespace

using namespace secure_store_detail;

QString SecureStorePath()
{
    return GetUserDataFolder() + QStringLiteral("local_data.set");
}

void SetSecureStoreProtector(std::unique_ptr<TDataProtector> protector)
{
    InstalledProtector() = std::move(protector);
}

QString ReadSecureValue(const QString &key)
{
    const QString path = SecureStorePath();
    CXml document;
    if (document.LoadFromFile(path) != 0) {
        if (QFileInfo::exists(path))
            ShowExceptionMessage(QStringLiteral("Can not read local file:") + path);
        return QString();
    }
    const char *data = nullptr;
    int length = 0;
    if (document.GetData(key.toLocal8Bit().constData(), data, length) != 0 || !data || length <= 0)
        return QString();
    QByteArray plain;
    if (!Protector().unprotect(QByteArray(data, length), plain)) {
        ShowExceptionMessage(QStringLiteral("Error in Decode!"));
        return QString();
    }
    const int end = plain.indexOf('\0');
    return QString::fromUtf8(end >= 0 ? plain.left(end) : plain);
}

int WriteSecureValue(const QString &key, const QString &text)
{
    const QString path = SecureStorePath();
    CXml document;
    if (document.LoadFromFile(path) != 0) {
        if (QFileInfo::exists(path)) {
            ShowExceptionMessage(QStringLiteral("Can not open local file:") + path);
            return 0;
        }
        // A missing file is an empty store (the document is empty after a failed load).
    }
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() > kMaxValueBytes)
        return 0; // the store holds nothing longer: refused rather than cut
    QByteArray blob;
    if (!Protector().protect(utf8 + '\0', blob)) {
        // Nothing is stored: an empty value would read back as a failure to decode.
        ShowExceptionMessage(QStringLiteral("Encode error!"));
        return 0;
    }
    document.SetData(key.toLocal8Bit().constData(), blob.constData(), blob.size());
    if (document.SaveToFile(path) != 1) {
        ShowExceptionMessage(QStringLiteral("Can not save security file:") + path);
        return 0;
    }
    return 1;
}

int CountRememberedLogins()
{
    int slot = 0;
    while (!ReadRememberedUserName(slot).isEmpty())
        ++slot;
    return slot;
}

QString ReadRememberedUserName(int slot)
{
    return ReadSecureValue(Slot("UserName", slot));
}

void ReadRememberedLogin(int slot, QString &user, QString &password, QString &server)
{
    user = ReadSecureValue(Slot("UserName", slot));
    password = ReadSecureValue(Slot("Password", slot));
    server = ReadSecureValue(Slot("Server", slot));
}

void WriteRememberedLogin(int slot, const QString &user, const QString &password, const QString &server)
{
    WriteSecureValue(Slot("UserName", slot), user);
    WriteSecureValue(Slot("Password", slot), password);
    WriteSecureValue(Slot("Server", slot), server);
}

void ClearRememberedLogins()
{
    for (int slot = 0;; ++slot) {
        const bool wasEmpty = ReadRememberedUserName(slot).isEmpty();
        WriteRememberedLogin(slot, QString(), QString(), QString());
        if (wasEmpty)
            return;
    }
}

void RememberCurrentLogin(bool keepPassword)
{
    const QString user = ReadSecureValue(QStringLiteral("UserName"));
    int slot = 0;
    bool found = false;
    if (!user.isEmpty()) {
        for (QString name; !(name = ReadRememberedUserName(slot)).isEmpty(); ++slot) {
            if (name == user) {
                found = true;
                break;
            }
        }
    }
    if (!found)
        slot = CountRememberedLogins();
    QString password;
    if (keepPassword)
        password = ReadSecureValue(QStringLiteral("Password"));
    else
        WriteSecureValue(QStringLiteral("Password"), QString());
    const QString server = ReadSecureValue(QStringLiteral("Server"));
    WriteRememberedLogin(slot, user, password, server);
}
