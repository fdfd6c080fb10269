#include "browser/crypto/DataProtector.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace {
namespace protector_detail {

constexpr int kKeyBytes = 32;
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX *)>;

const unsigned char *Bytes(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

unsigned char *Bytes(QByteArray &data)
{
    return reinterpret_cast<unsigned char *>(data.data());
}

} // namespace protector_detail
} // namespace

using namespace protector_detail;

TUserKeyProtector::TUserKeyProtector(const QString &keyFile) : m_keyFile(keyFile)
{}

bool TUserKeyProtector::key(QByteArray &out, bool create)
{
    QFile file(m_keyFile);
    if (file.open(QIODevice::ReadOnly)) {
        out = file.read(kKeyBytes + 1);
        return out.size() == kKeyBytes;
    }
    if (!create || QFileInfo::exists(m_keyFile))
        return false;
    out.resize(kKeyBytes);
    if (RAND_bytes(Bytes(out), kKeyBytes) != 1)
        return false;
    QDir().mkpath(QFileInfo(m_keyFile).absolutePath());
    QSaveFile save(m_keyFile);
    if (!save.open(QIODevice::WriteOnly))
        return false;
    // Owner only, before the key is written into it.
    save.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return save.write(out) == kKeyBytes && save.commit();
}

bool TUserKeyProtector::protect(const QByteArray &plain, QByteArray &blob)
{
    QByteArray secret;
    if (!key(secret, true))
        return false;
    QByteArray nonce(kNonceBytes, '\0');
    if (RAND_bytes(Bytes(nonce), kNonceBytes) != 1)
        return false;
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    QByteArray cipher(plain.size() + 16, '\0');
    int written = 0, last = 0;
    QByteArray tag(kTagBytes, '\0');
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1 ||
        EVP_EncryptInit_ex(context.get(), nullptr, nullptr, Bytes(secret), Bytes(nonce)) != 1 ||
        EVP_EncryptUpdate(context.get(), Bytes(cipher), &written, Bytes(plain), plain.size()) != 1 ||
        EVP_EncryptFinal_ex(context.get(), Bytes(cipher) + written, &last) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, tag.data()) != 1)
        return false;
    cipher.truncate(written + last);
    blob = QByteArray(1, kVersion) + nonce + cipher + tag;
    return true;
}

bool TUserKeyProtector::unprotect(const QByteArray &blob, QByteArray &plain)
{
    if (blob.size() < 1 + kNonceBytes + kTagBytes || blob.at(0) != kVersion)
        return false;
    QByteArray secret;
    if (!key(secret, false))
        return false;
    const QByteArray nonce = blob.mid(1, kNonceBytes);
    const QByteArray cipher = blob.mid(1 + kNonceBytes, blob.size() - 1 - kNonceBytes - kTagBytes);
    QByteArray tag = blob.right(kTagBytes);
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    QByteArray out(cipher.size() + 16, '\0');
    int written = 0, last = 0;
    if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1 ||
        EVP_DecryptInit_ex(context.get(), nullptr, nullptr, Bytes(secret), Bytes(nonce)) != 1 ||
        EVP_DecryptUpdate(context.get(), Bytes(out), &written, Bytes(cipher), cipher.size()) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(context.get(), Bytes(out) + written, &last) != 1)
        return false;
    out.truncate(written + last);
    plain = out;
    return true;
}
