#include "browser/crypto/FileDigest.h"

#include <QFile>

#include <openssl/evp.h>

#include <memory>

namespace {
namespace file_digest_detail {

struct DigestFree {
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};
using Digest = std::unique_ptr<EVP_MD_CTX, DigestFree>;

std::optional<std::string> Finish(EVP_MD_CTX *context)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context, digest, &length) != 1)
        return std::nullopt;
    return BytesToHex(digest, length);
}

} // namespace file_digest_detail
} // namespace

using namespace file_digest_detail;

std::string BytesToHex(const uint8_t *bytes, size_t count)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text(count * 2, '0');
    for (size_t i = 0; i < count; ++i) {
        text[2 * i] = kDigits[bytes[i] >> 4];
        text[2 * i + 1] = kDigits[bytes[i] & 0xF];
    }
    return text;
}

std::optional<std::string> Sha256Hex(const std::vector<uint8_t> &bytes)
{
    const Digest context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) != 1)
        return std::nullopt;
    return Finish(context.get());
}

FileDigest HashFileSha256(const std::string &path)
{
    QFile file(QString::fromStdString(path));
    const Digest context(EVP_MD_CTX_new());
    if (!file.open(QIODevice::ReadOnly) || !context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        return {};
    std::vector<char> buffer(size_t(1) << 20);
    for (;;) {
        const qint64 got = file.read(buffer.data(), qint64(buffer.size()));
        if (got < 0)
            return {};
        if (got == 0)
            break;
        if (EVP_DigestUpdate(context.get(), buffer.data(), size_t(got)) != 1)
            return {};
    }
    const std::optional<std::string> digest = Finish(context.get());
    if (!digest)
        return {};
    return {path, *digest};
}
