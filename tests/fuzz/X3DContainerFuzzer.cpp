// Fuzzes the enciphered mesh container: parsing arbitrary bytes either throws
// std::runtime_error or gives a container whose sizes match its data; deciphering a
// parsed container throws or returns exactly the plaintext size it announced.
#include "OrvanCAD/meshfiles/X3DContainer.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool keyed = [] {
        SetX3DContainerKey("0123456789ABCDEFGHIJKLMNOPQRSTUV");
        return true;
    }();
    (void)keyed;
    X3DContainer container;
    try {
        container = ParseX3DContainer(std::vector<unsigned char>(data, data + size));
    } catch (const std::runtime_error &) {
        return 0;
    }
    if (container.IV.size() != container.IVSize || container.Cipher.size() != container.CipherSize ||
        35 + container.IVSize + container.CipherSize > size)
        __builtin_trap();
    try {
        if (DecryptX3DContainer(container).size() != container.PlainSize)
            __builtin_trap();
    } catch (const std::runtime_error &) {
    }
    return 0;
}
