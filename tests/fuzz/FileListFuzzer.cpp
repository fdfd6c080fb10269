// Fuzzes the command line's file list reader and the batch study identifier with arbitrary
// bytes: no crash, no line end left in a path, and no identifier that names another folder.
#include "browser/discexport/FileList.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    const QStringList lines = ParseFileList(bytes);
    for (const QString &line : lines)
        if (line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r')))
            std::abort();
    const QString id = BatchStudyIdentifier(lines.value(0), lines.value(1), lines.value(2));
    if (id.contains(QLatin1Char('/')) || id.contains(QLatin1Char('\\')) || id.contains(QLatin1String("..")) ||
        id.size() > 16 + 1 + 50)
        std::abort();
    return 0;
}
