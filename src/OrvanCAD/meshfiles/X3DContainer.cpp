#include "OrvanCAD/meshfiles/X3DContainer.h"

#include "common/Settings.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>

namespace {
namespace x3d_detail {

constexpr std::uint64_t BlockSize = 16;
constexpr size_t HeaderSize = 3 + 4 * 8;

std::mutex keyGuard;
QByteArray sessionKey;

QByteArray Key()
{
    QByteArray key;
    {
        std::lock_guard<std::mutex> lock(keyGuard);
        key = sessionKey;
    }
    if (key.isEmpty())
        key = ReadStringSetting(QStringLiteral("MeshContainer"), QStringLiteral("Key"), QString()).toLatin1();
    if (key.size() != 32)
        throw std::runtime_error("The mesh container key is not configured");
    return key;
}

struct ContextDeleter {
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter>;

Context NewContext()
{
    Context context(EVP_CIPHER_CTX_new());
    if (!context)
        throw std::runtime_error(GetOpenSSLErrorText());
    return context;
}

void Check(int result)
{
    if (result != 1)
        throw std::runtime_error(GetOpenSSLErrorText());
}

void PutU64(std::vector<unsigned char> &out, std::uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

std::uint64_t GetU64(const unsigned char *in)
{
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | in[i];
    return value;
}

} // namespace x3d_detail
} // namespace

using namespace x3d_detail;

void SetX3DContainerKey(const QByteArray &key)
{
    std::lock_guard<std::mutex> lock(keyGuard);
    sessionKey = key;
}

std::string GetOpenSSLErrorText()
{
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
    if (!bio)
        return "OpenSSL error";
    ERR_print_errors(bio.get());
    char *text = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &text);
    std::string result = size > 0 && text ? std::string(text, static_cast<size_t>(size)) : std::string();
    return result.empty() ? "OpenSSL error" : result;
}

X3DContainer EncryptX3DContainer(const std::vector<unsigned char> &plain)
{
    const QByteArray key = Key();
    Context context = NewContext();
    X3DContainer container;
    container.PlainSize = plain.size();
    std::mt19937_64 engine(std::random_device{}());
    std::uniform_int_distribution<int> byte(0, 254);
    container.IV.resize(BlockSize);
    for (unsigned char &b : container.IV)
        b = static_cast<unsigned char>(byte(engine));
    container.IVSize = BlockSize;
    Check(EVP_EncryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr,
                             reinterpret_cast<const unsigned char *>(key.constData()), container.IV.data()));
    container.Cipher.resize(plain.size() + BlockSize);
    int written = 0, last = 0;
    Check(EVP_EncryptUpdate(context.get(), container.Cipher.data(), &written, plain.data(),
                            static_cast<int>(plain.size())));
    Check(EVP_EncryptFinal_ex(context.get(), container.Cipher.data() + written, &last));
    container.Cipher.resize(static_cast<size_t>(written + last));
    container.CipherSize = container.Cipher.size();
    return container;
}

std::vector<unsigned char> SerializeX3DContainer(const X3DContainer &container)
{
    std::vector<unsigned char> out(container.Magic, container.Magic + 3);
    PutU64(out, container.Version);
    PutU64(out, container.PlainSize);
    PutU64(out, container.IVSize);
    PutU64(out, container.CipherSize);
    out.insert(out.end(), container.IV.begin(), container.IV.end());
    out.insert(out.end(), container.Cipher.begin(), container.Cipher.end());
    return out;
}

X3DContainer ParseX3DContainer(const std::vector<unsigned char> &data)
{
    if (data.size() < 3 || std::memcmp(data.data(), "X3D", 3) != 0)
        throw std::runtime_error("X3D files must start with X3D");
    if (data.size() < HeaderSize)
        throw std::runtime_error("The X3D header does not match its data");
    X3DContainer container;
    container.Version = GetU64(data.data() + 3);
    if (container.Version != 1)
        throw std::runtime_error("Versions different from 1 are not supported");
    container.PlainSize = GetU64(data.data() + 11);
    container.IVSize = GetU64(data.data() + 19);
    container.CipherSize = GetU64(data.data() + 27);
    const std::uint64_t rest = data.size() - HeaderSize;
    if (container.IVSize != BlockSize || container.CipherSize % BlockSize != 0 ||
        container.CipherSize < BlockSize || container.PlainSize >= container.CipherSize ||
        container.CipherSize > rest - BlockSize || rest < BlockSize)
        throw std::runtime_error("The X3D header does not match its data");
    const unsigned char *iv = data.data() + HeaderSize;
    container.IV.assign(iv, iv + BlockSize);
    container.Cipher.assign(iv + BlockSize, iv + BlockSize + container.CipherSize);
    return container;
}

std::vector<unsigned char> DecryptX3DContainer(const X3DContainer &container)
{
    if (container.IV.size() != BlockSize || container.Cipher.size() != container.CipherSize ||
        container.Cipher.size() > static_cast<size_t>(INT32_MAX) - BlockSize)
        throw std::runtime_error("The X3D header does not match its data");
    const QByteArray key = Key();
    Context context = NewContext();
    Check(EVP_DecryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr,
                             reinterpret_cast<const unsigned char *>(key.constData()), container.IV.data()));
    std::vector<unsigned char> plain(container.Cipher.size() + BlockSize);
    int written = 0, last = 0;
    Check(EVP_DecryptUpdate(context.get(), plain.data(), &written, container.Cipher.data(),
                            static_cast<int>(container.Cipher.size())));
    Check(EVP_DecryptFinal_ex(context.get(), plain.data() + written, &last));
    if (static_cast<std::uint64_t>(written + last) != container.PlainSize)
        throw std::runtime_error("Size mismatch between x3d header and plaintext");
    plain.resize(container.PlainSize);
    return plain;
}
