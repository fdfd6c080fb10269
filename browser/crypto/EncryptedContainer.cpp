#include "browser/crypto/EncryptedContainer.h"

#include <QFile>
#include <QSaveFile>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {
namespace encrypted_container_detail {

constexpr char kMagic[8] = {'S', 'a', 'l', 't', 'e', 'd', '_', '_'};
constexpr size_t kSaltBytes = 8;
constexpr size_t kHeaderBytes = sizeof kMagic + kSaltBytes;
constexpr size_t kBlock = 16;

struct ContextFree {
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextFree>;

std::optional<DerivedKey> DeriveKey(const QByteArray &passPhrase, const uint8_t *salt, KeyDerivationMode mode)
{
    const EVP_CIPHER *cipher = EVP_aes_256_cbc();
    if (mode == kKeyDerivationPbkdf2)
        return DeriveKeyPbkdf2(passPhrase, salt, int(kSaltBytes), 1, cipher);
    if (mode != kKeyDerivationMd5 && mode != kKeyDerivationSha256)
        return std::nullopt;
    DerivedKey derived;
    const EVP_MD *digest = mode == kKeyDerivationMd5 ? EVP_md5() : EVP_sha256();
    if (EVP_BytesToKey(cipher, digest, salt, reinterpret_cast<const unsigned char *>(passPhrase.constData()),
                       passPhrase.size(), 1, derived.key, derived.iv) <= 0)
        return std::nullopt;
    derived.valid = true;
    return derived;
}

// A buffer of size bytes. A large one is backed by huge pages where the system offers
// them: touching 200 MB page by page costs far more than decrypting it.
ByteVector LargeBuffer(size_t size)
{
    ByteVector buffer;
    buffer.reserve(size);
    constexpr uintptr_t kHuge = uintptr_t(2) << 20;
    if (size >= 4 * kHuge) {
        const uintptr_t begin = (reinterpret_cast<uintptr_t>(buffer.data()) + kHuge - 1) & ~(kHuge - 1);
        const uintptr_t end = (reinterpret_cast<uintptr_t>(buffer.data()) + size) & ~(kHuge - 1);
        if (end > begin)
            ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE); // a hint only
    }
    buffer.resize(size);
    return buffer;
}

bool StartDecryption(EVP_CIPHER_CTX *context, const uint8_t *container, size_t size, const QByteArray &passPhrase,
                     KeyDerivationMode mode)
{
    // A container holds at least one whole block behind its header, and only whole blocks.
    if (size < kHeaderBytes + kBlock || (size - kHeaderBytes) % kBlock != 0 ||
        std::memcmp(container, kMagic, sizeof kMagic) != 0)
        return false;
    const std::optional<DerivedKey> key = DeriveKey(passPhrase, container + sizeof kMagic, mode);
    return key && EVP_DecryptInit_ex(context, EVP_aes_256_cbc(), nullptr, key->key, key->iv) == 1;
}

// Decrypts count bytes from in to out (the same place, or apart by at least count plus a
// block); the plaintext's length, or no value when the padding check fails.
std::optional<size_t> Decrypt(EVP_CIPHER_CTX *context, const uint8_t *in, size_t count, uint8_t *out)
{
    // EVP takes int lengths: large inputs go in pieces.
    constexpr size_t kPiece = size_t(1) << 30;
    size_t done = 0;
    int written = 0;
    for (size_t at = 0; at < count; at += kPiece) {
        const int piece = int(std::min(kPiece, count - at));
        if (EVP_DecryptUpdate(context, out + done, &written, in + at, piece) != 1)
            return std::nullopt;
        done += size_t(written);
    }
    // The padding check: a wrong pass phrase or mode, or a damaged last block, ends here.
    int last = 0;
    if (EVP_DecryptFinal_ex(context, out + done, &last) != 1)
        return std::nullopt;
    return done + size_t(last);
}

} // namespace encrypted_container_detail
} // namespace

using namespace encrypted_container_detail;

std::optional<DerivedKey> DeriveKeyPbkdf2(const QByteArray &passPhrase, const uint8_t *salt, int saltLength,
                                          int iterations, const EVP_CIPHER *cipher)
{
    if (!cipher || !salt || saltLength < 0 || iterations < 1)
        return std::nullopt;
    const int keyLength = EVP_CIPHER_key_length(cipher);
    const int ivLength = EVP_CIPHER_iv_length(cipher);
    DerivedKey derived;
    if (keyLength <= 0 || keyLength > int(sizeof derived.key) || ivLength < 0 || ivLength > int(sizeof derived.iv))
        return std::nullopt;
    uint8_t both[sizeof derived.key + sizeof derived.iv];
    if (PKCS5_PBKDF2_HMAC(passPhrase.constData(), passPhrase.size(), salt, saltLength, iterations, EVP_sha256(),
                          keyLength + ivLength, both) != 1)
        return std::nullopt;
    std::memcpy(derived.key, both, size_t(keyLength));
    std::memcpy(derived.iv, both + keyLength, size_t(ivLength));
    derived.valid = true;
    return derived;
}

std::optional<ByteVector> DecryptBuffer(const ByteVector &container, const QByteArray &passPhrase,
                                        KeyDerivationMode mode)
{
    const Context context(EVP_CIPHER_CTX_new());
    if (!context || !StartDecryption(context.get(), container.data(), container.size(), passPhrase, mode))
        return std::nullopt;
    const size_t cipherBytes = container.size() - kHeaderBytes;
    // The update step may write up to one block more than it is given.
    ByteVector plain = LargeBuffer(cipherBytes + kBlock);
    const std::optional<size_t> length =
        Decrypt(context.get(), container.data() + kHeaderBytes, cipherBytes, plain.data());
    if (!length)
        return std::nullopt;
    plain.resize(*length);
    return plain;
}

std::optional<QByteArray> DecryptBuffer(const QByteArray &container, const QByteArray &passPhrase,
                                        KeyDerivationMode mode)
{
    const auto *bytes = reinterpret_cast<const uint8_t *>(container.constData());
    const Context context(EVP_CIPHER_CTX_new());
    if (!context || !StartDecryption(context.get(), bytes, size_t(container.size()), passPhrase, mode))
        return std::nullopt;
    const size_t cipherBytes = size_t(container.size()) - kHeaderBytes;
    QByteArray plain(int(cipherBytes + kBlock), Qt::Uninitialized);
    const std::optional<size_t> length =
        Decrypt(context.get(), bytes + kHeaderBytes, cipherBytes, reinterpret_cast<uint8_t *>(plain.data()));
    if (!length)
        return std::nullopt;
    plain.resize(int(*length));
    return plain;
}

std::optional<ByteVector> DecryptBuffer(ByteVector &&container, const QByteArray &passPhrase, KeyDerivationMode mode)
{
    const Context context(EVP_CIPHER_CTX_new());
    if (!context || !StartDecryption(context.get(), container.data(), container.size(), passPhrase, mode))
        return std::nullopt;
    // In place, block for block (the cipher's own padding step would hold the last block
    // back and shift the output against the input); the padding is checked here.
    EVP_CIPHER_CTX_set_padding(context.get(), 0);
    uint8_t *blocks = container.data() + kHeaderBytes;
    const size_t cipherBytes = container.size() - kHeaderBytes;
    const std::optional<size_t> length = Decrypt(context.get(), blocks, cipherBytes, blocks);
    if (!length || *length != cipherBytes)
        return std::nullopt;
    // PKCS#7: the last byte n (1 to 16) is repeated n times.
    const uint8_t pad = blocks[cipherBytes - 1];
    if (pad == 0 || pad > kBlock)
        return std::nullopt;
    for (size_t i = cipherBytes - pad; i < cipherBytes; ++i)
        if (blocks[i] != pad)
            return std::nullopt;
    const size_t plainBytes = cipherBytes - pad;
    std::memmove(container.data(), blocks, plainBytes);
    container.resize(plainBytes);
    return std::move(container);
}

std::optional<ByteVector> DecryptFile(const std::string &path, const QByteArray &passPhrase, KeyDerivationMode mode)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    ByteVector container = LargeBuffer(size_t(std::max<qint64>(0, file.size())));
    if (file.read(reinterpret_cast<char *>(container.data()), qint64(container.size())) != qint64(container.size()) ||
        !file.atEnd())
        return std::nullopt;
    return DecryptBuffer(std::move(container), passPhrase, mode);
}

std::optional<ByteVector> EncryptBuffer(const ByteVector &plaintext, const QByteArray &passPhrase,
                                        KeyDerivationMode mode)
{
    const Context context(EVP_CIPHER_CTX_new());
    if (!context)
        return std::nullopt;
    uint8_t salt[kSaltBytes];
    if (RAND_bytes(salt, int(kSaltBytes)) != 1)
        return std::nullopt;
    const std::optional<DerivedKey> key = DeriveKey(passPhrase, salt, mode);
    if (!key)
        return std::nullopt;
    if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key->key, key->iv) != 1)
        return std::nullopt;
    // The padded length: one whole extra block when the plaintext fills its last block.
    const size_t padded = plaintext.size() + kBlock - plaintext.size() % kBlock;
    ByteVector container = LargeBuffer(kHeaderBytes + padded);
    std::memcpy(container.data(), kMagic, sizeof kMagic);
    std::memcpy(container.data() + sizeof kMagic, salt, kSaltBytes);
    constexpr size_t kPiece = size_t(1) << 30;
    size_t done = 0;
    int written = 0;
    for (size_t at = 0; at < plaintext.size(); at += kPiece) {
        const int piece = int(std::min(kPiece, plaintext.size() - at));
        if (EVP_EncryptUpdate(context.get(), container.data() + kHeaderBytes + done, &written, plaintext.data() + at,
                              piece) != 1)
            return std::nullopt;
        done += size_t(written);
    }
    int last = 0;
    if (EVP_EncryptFinal_ex(context.get(), container.data() + kHeaderBytes + done, &last) != 1 ||
        done + size_t(last) != padded)
        return std::nullopt;
    return container;
}

bool EncryptFile(const std::string &inputPath, const std::string &outputPath, const QByteArray &passPhrase,
                 KeyDerivationMode mode)
{
    QFile input(QString::fromStdString(inputPath));
    if (!input.open(QIODevice::ReadOnly))
        return false;
    ByteVector plaintext = LargeBuffer(size_t(std::max<qint64>(0, input.size())));
    if (input.read(reinterpret_cast<char *>(plaintext.data()), qint64(plaintext.size())) != qint64(plaintext.size()) ||
        !input.atEnd())
        return false;
    input.close();
    const std::optional<ByteVector> container = EncryptBuffer(plaintext, passPhrase, mode);
    if (!container)
        return false;
    // Through a temporary file: the input may be the output, and a failed write leaves the
    // output as it was.
    QSaveFile output(QString::fromStdString(outputPath));
    if (!output.open(QIODevice::WriteOnly))
        return false;
    if (output.write(reinterpret_cast<const char *>(container->data()), qint64(container->size())) !=
        qint64(container->size())) {
        output.cancelWriting();
        return false;
    }
    return output.commit();
}
