// Fuzzes the STL mesh check with arbitrary bytes: no crash, no read past the bytes, a reason
// for every refusal, and a binary mesh accepted only when its triangle count matches its
// size exactly.
#include "browser/importdialogs/StlFiles.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    QString why;
    const bool mesh = IsStlMeshData(bytes, &why);
    if (mesh != why.isEmpty())
        std::abort();
    // A mesh that is not text (which may follow blank lines) is binary: its count fits its size.
    if (mesh && !bytes.trimmed().startsWith("solid")) {
        quint32 count = 0;
        if (size < 84)
            std::abort();
        std::memcpy(&count, data + 80, 4);
        if (84 + qint64(count) * 50 != qint64(size))
            std::abort();
    }
    return 0;
}
