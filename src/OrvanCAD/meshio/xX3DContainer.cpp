#include "OrvanCAD/meshio/xX3DContainer.h"

#include "common/Settings.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>

#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>

namespace {
namespace x3d_detail {

constexpr int kHeaderSize = 35;
constexpr int kIVSize = 16;

struct ContextDeleter {
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter>;

[[noreturn]] void ThrowOpenSSL()
{
    throw std::runtime_error(GetOpenSSLErrorText());
}

const unsigned char *KeyBytes(const QByteArray &key)
{
    if (key.size() != 32)
        throw std::runtime_error("No X3D container key is configured");
    return reinterpret_cast<const unsigned char *>(key.constData());
}

uint64_t TakeUInt64(const char *bytes)
{
    uint64_t value = 0;
    std::memcpy(&value, bytes, 8);
    return value;
}

void AppendUInt64(QByteArray &bytes, uint64_t value)
{
    bytes.append(reinterpret_cast<const char *>(&value), 8);
}

} // namespace x3d_detail
} // namespace

QByteArray X3DContainerKey()
{
    return ReadStringSetting(QStringLiteral("CADSettings"), QStringLiteral("X3D_KEY"), QString()).toLatin1();
}

std::string GetOpenSSLErrorText()
{
    std::unique_ptr<BIO, decltype(&BIO_free)> memory(BIO_new(BIO_s_mem()), &BIO_free);
    if (!memory)
        return "OpenSSL error";
    ERR_print_errors(memory.get());
    char *text = nullptr;
    const long length = BIO_get_mem_data(memory.get(), &text);
    std::string result = length > 0 ? std::string(text, static_cast<std::size_t>(length)) : std::string();
    return result.empty() ? std::string("OpenSSL error") : result;
}

X3DContainer EncryptX3DContainer(const QByteArray &plain, const QByteArray &key)
{
    using namespace x3d_detail;
    const unsigned char *keyBytes = KeyBytes(key);
    Context context(EVP_CIPHER_CTX_new());
    if (!context)
        ThrowOpenSSL();
    X3DContainer container;
    container.PlainSize = static_cast<uint64_t>(plain.size());
    std::random_device device;
    std::mt19937_64 generator(device());
    std::uniform_int_distribution<int> byte(0, 254);
    container.IV.resize(kIVSize);
    for (char &value : container.IV)
        value = static_cast<char>(byte(generator));
    container.IVSize = kIVSize;
    container.Cipher.resize(plain.size() + 16);
    auto *out = reinterpret_cast<unsigned char *>(container.Cipher.data());
    int updated = 0, finished = 0;
    if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, keyBytes,
                           reinterpret_cast<const unsigned char *>(container.IV.constData())) != 1 ||
        EVP_EncryptUpdate(context.get(), out, &updated, reinterpret_cast<const unsigned char *>(plain.constData()),
                          plain.size()) != 1 ||
        EVP_EncryptFinal_ex(context.get(), out + updated, &finished) != 1)
        ThrowOpenSSL();
    container.Cipher.truncate(updated + finished);
    container.CipherSize = static_cast<uint64_t>(container.Cipher.size());
    return container;
}

QByteArray SerializeX3DContainer(const X3DContainer &container)
{
    using x3d_detail::AppendUInt64;
    QByteArray bytes(container.Magic, 3);
    AppendUInt64(bytes, container.Version);
    AppendUInt64(bytes, container.PlainSize);
    AppendUInt64(bytes, container.IVSize);
    AppendUInt64(bytes, container.CipherSize);
    bytes.append(container.IV);
    bytes.append(container.Cipher);
    return bytes;
}

namespace {
namespace x3d_detail {

// Reads and checks the header of container bytes; throws as the parser does.
X3DContainer ParseHeader(const QByteArray &bytes)
{
    if (bytes.size() < 3 || std::memcmp(bytes.constData(), "X3D", 3) != 0)
        throw std::runtime_error("X3D files must start with X3D");
    X3DContainer container;
    if (bytes.size() < 11 || (container.Version = TakeUInt64(bytes.constData() + 3)) != 1)
        throw std::runtime_error("Versions different from 1 are not supported");
    if (bytes.size() < kHeaderSize)
        throw std::runtime_error("Damaged X3D header");
    container.PlainSize = TakeUInt64(bytes.constData() + 11);
    container.IVSize = TakeUInt64(bytes.constData() + 19);
    container.CipherSize = TakeUInt64(bytes.constData() + 27);
    // The sizes are checked against the data before anything is allocated.
    const uint64_t available = static_cast<uint64_t>(bytes.size() - kHeaderSize);
    if (container.IVSize != kIVSize || available < kIVSize || container.CipherSize != available - kIVSize ||
        container.CipherSize == 0 || container.CipherSize % 16 != 0)
        throw std::runtime_error("Damaged X3D header");
    return container;
}

// Deciphers size bytes at cipher with the IV; throws as DecryptX3DContainer does.
QByteArray Decipher(const unsigned char *iv, const char *cipher, int size, uint64_t plainSize, const QByteArray &key)
{
    const unsigned char *keyBytes = KeyBytes(key);
    Context context(EVP_CIPHER_CTX_new());
    if (!context)
        ThrowOpenSSL();
    QByteArray plain(size + 16, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(plain.data());
    int updated = 0, finished = 0;
    if (EVP_DecryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, keyBytes, iv) != 1 ||
        EVP_DecryptUpdate(context.get(), out, &updated, reinterpret_cast<const unsigned char *>(cipher), size) != 1 ||
        EVP_DecryptFinal_ex(context.get(), out + updated, &finished) != 1)
        ThrowOpenSSL();
    if (static_cast<uint64_t>(updated + finished) != plainSize)
        throw std::runtime_error("Size mismatch between x3d header and plaintext");
    plain.truncate(updated + finished);
    return plain;
}

} // namespace x3d_detail
} // namespace

X3DContainer ParseX3DContainer(const QByteArray &bytes)
{
    using namespace x3d_detail;
    X3DContainer container = ParseHeader(bytes);
    container.IV = bytes.mid(kHeaderSize, kIVSize);
    container.Cipher = bytes.mid(kHeaderSize + kIVSize);
    return container;
}

QByteArray DecryptX3DBytes(const QByteArray &bytes, const QByteArray &key)
{
    using namespace x3d_detail;
    const X3DContainer header = ParseHeader(bytes);
    return Decipher(reinterpret_cast<const unsigned char *>(bytes.constData() + kHeaderSize),
                    bytes.constData() + kHeaderSize + kIVSize, static_cast<int>(header.CipherSize), header.PlainSize,
                    key);
}

QByteArray EncryptX3DToBytes(const QByteArray &plain, const QByteArray &key)
{
    using namespace x3d_detail;
    const unsigned char *keyBytes = KeyBytes(key);
    Context context(EVP_CIPHER_CTX_new());
    if (!context)
        ThrowOpenSSL();
    QByteArray bytes(kHeaderSize + kIVSize + plain.size() + 16, Qt::Uninitialized);
    char *iv = bytes.data() + kHeaderSize;
    std::random_device device;
    std::mt19937_64 generator(device());
    std::uniform_int_distribution<int> byte(0, 254);
    for (int i = 0; i < kIVSize; ++i)
        iv[i] = static_cast<char>(byte(generator));
    auto *out = reinterpret_cast<unsigned char *>(bytes.data() + kHeaderSize + kIVSize);
    int updated = 0, finished = 0;
    if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, keyBytes,
                           reinterpret_cast<const unsigned char *>(iv)) != 1 ||
        EVP_EncryptUpdate(context.get(), out, &updated, reinterpret_cast<const unsigned char *>(plain.constData()),
                          plain.size()) != 1 ||
        EVP_EncryptFinal_ex(context.get(), out + updated, &finished) != 1)
        ThrowOpenSSL();
    bytes.truncate(kHeaderSize + kIVSize + updated + finished);
    const uint64_t fields[4] = {1, static_cast<uint64_t>(plain.size()), kIVSize,
                                static_cast<uint64_t>(updated + finished)};
    std::memcpy(bytes.data(), "X3D", 3);
    std::memcpy(bytes.data() + 3, fields, sizeof(fields));
    return bytes;
}

QByteArray DecryptX3DContainer(const X3DContainer &container, const QByteArray &key)
{
    using namespace x3d_detail;
    if (container.IV.size() != kIVSize || static_cast<uint64_t>(container.Cipher.size()) != container.CipherSize)
        throw std::runtime_error("Damaged X3D header");
    return Decipher(reinterpret_cast<const unsigned char *>(container.IV.constData()), container.Cipher.constData(),
                    container.Cipher.size(), container.PlainSize, key);
}
