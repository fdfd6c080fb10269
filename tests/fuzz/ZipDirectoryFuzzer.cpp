// Fuzzes the ZIP directory check with arbitrary bytes: no crash, no read past the bytes,
// no allocation beyond what the input can justify.
#include "browser/archive/ZipDirectoryCheck.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CheckZipDirectory(buffer);
    return 0;
}
