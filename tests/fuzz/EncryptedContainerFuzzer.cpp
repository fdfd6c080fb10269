// Decrypts arbitrary bytes as a container in every key derivation mode: the reader must
// refuse or decrypt, never read past its input.
#include "browser/crypto/EncryptedContainer.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const ByteVector container(data, data + size);
    for (KeyDerivationMode mode : {kKeyDerivationMd5, kKeyDerivationSha256, kKeyDerivationPbkdf2, 3})
        (void)DecryptBuffer(container, QByteArrayLiteral("fuzz"), mode);
    return 0;
}
