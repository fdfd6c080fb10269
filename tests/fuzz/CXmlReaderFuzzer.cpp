// Fuzzes the key-path tag file reader with arbitrary bytes. Besides "no crash, no hang, no
// unbounded allocation" it checks one property: a document that loads, once written, reads
// back to a document that writes the very same bytes.
#include "common/CXml.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

QByteArray Written(const CXml &doc, bool &ok)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ok = doc.WriteTo(buffer);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *text = reinterpret_cast<const char *>(data);
    std::string name;
    int count = 0;
    bool opening = false;
    CXml::ReadTag(text, static_cast<long long>(size), name, count, opening);

    CXml doc;
    if (doc.LoadFromBuffer(text, static_cast<long long>(size)) != 0) {
        if (doc.FirstChild())
            __builtin_trap(); // a failed read must leave an empty document
        return 0;
    }
    bool ok = false;
    const QByteArray first = Written(doc, ok);
    if (!ok)
        return 0; // names the writer refuses (for instance holding " len=")
    CXml again;
    if (again.LoadFromBuffer(first.constData(), first.size()) != 0)
        __builtin_trap();
    const QByteArray second = Written(again, ok);
    if (!ok || second != first)
        __builtin_trap();
    return 0;
}
