#include "browser/crypto/EncryptedBuffer.h"

#include <openssl/evp.h>

#include <cstring>
#include <memory>

namespace {
namespace encrypted_buffer_detail {

constexpr int kHeaderSize = 16; // "Salted__" and the salt

struct ContextDeleter {
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};

} // namespace encrypted_buffer_detail
} // namespace

std::optional<DerivedKey> DeriveContainerKey(const QByteArray &passPhrase, const unsigned char *salt, int mode)
{
    DerivedKey derived;
    const auto *phrase = reinterpret_cast<const unsigned char *>(passPhrase.constData());
    switch (mode) {
    case KeyDerivationMd5:
    case KeyDerivationSha256: {
        const EVP_MD *digest = mode == KeyDerivationMd5 ? EVP_md5() : EVP_sha256();
        if (EVP_BytesToKey(EVP_aes_256_cbc(), digest, salt, phrase, passPhrase.size(), 1, derived.key.data(),
                           derived.iv.data()) != 32)
            return std::nullopt;
        break;
    }
    case KeyDerivationPbkdf2: {
        unsigned char bytes[48];
        if (PKCS5_PBKDF2_HMAC(passPhrase.constData(), passPhrase.size(), salt, 8, 1, EVP_sha256(), sizeof(bytes),
                              bytes) != 1)
            return std::nullopt;
        std::memcpy(derived.key.data(), bytes, 32);
        std::memcpy(derived.iv.data(), bytes + 32, 16);
        break;
    }
    default:
        return std::nullopt;
    }
    derived.valid = true;
    return derived;
}

std::optional<QByteArray> DecryptBuffer(const QByteArray &container, const QByteArray &passPhrase, int mode)
{
    using namespace encrypted_buffer_detail;
    std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter> context(EVP_CIPHER_CTX_new());
    if (!context || container.size() < kHeaderSize || !container.startsWith("Salted__"))
        return std::nullopt;
    const auto *bytes = reinterpret_cast<const unsigned char *>(container.constData());
    const std::optional<DerivedKey> derived = DeriveContainerKey(passPhrase, bytes + 8, mode);
    if (!derived)
        return std::nullopt;
    const int cipherSize = container.size() - kHeaderSize;
    // Deciphering never yields more than the ciphertext plus one block.
    QByteArray plain(cipherSize + 16, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(plain.data());
    int updated = 0, finished = 0;
    if (EVP_DecryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, derived->key.data(), derived->iv.data()) != 1 ||
        EVP_DecryptUpdate(context.get(), out, &updated, bytes + kHeaderSize, cipherSize) != 1 ||
        EVP_DecryptFinal_ex(context.get(), out + updated, &finished) != 1)
        return std::nullopt;
    plain.truncate(updated + finished);
    return plain;
}
