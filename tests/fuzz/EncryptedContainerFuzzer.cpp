// Decrypts arbitrary bytes as a container in every key derivation mode, and unseals them as
// a protected-store blob: the readers must refuse or decrypt, never read past their input.
#include "browser/crypto/DataProtector.h"
#include "browser/crypto/EncryptedContainer.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>

namespace {
// A fixed 32-byte key in a file of its own, written once per run.
QString KeyFile()
{
    static const QString path = [] {
        const QString file = QDir::tempPath() + QStringLiteral("/fuzz_protector.key");
        QFile key(file);
        if (key.open(QIODevice::WriteOnly | QIODevice::Truncate))
            key.write(QByteArray(32, 'k'));
        return file;
    }();
    return path;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const ByteVector container(data, data + size);
    for (KeyDerivationMode mode : {kKeyDerivationMd5, kKeyDerivationSha256, kKeyDerivationPbkdf2, 3})
        (void)DecryptBuffer(container, QByteArrayLiteral("fuzz"), mode);
    TUserKeyProtector protector(KeyFile());
    QByteArray plain;
    (void)protector.unprotect(QByteArray(reinterpret_cast<const char *>(data), int(size)), plain);
    return 0;
}
