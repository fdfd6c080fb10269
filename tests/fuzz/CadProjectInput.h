// One fuzz input for the CAD project reader: a 32-bit little-endian length, that many
// bytes of project XML, and the rest as the project's binary data. Shared by the libFuzzer
// target and the unit test that replays the kept findings.
#pragma once

#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xProjectContext.h"
#include "OrvanCAD/core/xVisualObject.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace praxolite::fuzz {

struct CadProjectInput {
    QByteArray xml, data;
};

inline CadProjectInput SplitCadProjectInput(const uint8_t *bytes, std::size_t size)
{
    uint32_t length = 0;
    if (size >= 4)
        std::memcpy(&length, bytes, 4);
    const std::size_t rest = size >= 4 ? size - 4 : 0;
    const std::size_t xmlSize = std::min<std::size_t>(length, rest);
    const char *text = reinterpret_cast<const char *>(bytes) + (size >= 4 ? 4 : size);
    return {QByteArray(text, static_cast<int>(xmlSize)),
            QByteArray(text + xmlSize, static_cast<int>(rest - xmlSize))};
}

inline QByteArray JoinCadProjectInput(const QByteArray &xml, const QByteArray &data)
{
    const uint32_t length = static_cast<uint32_t>(xml.size());
    return QByteArray(reinterpret_cast<const char *>(&length), 4) + xml + data;
}

// The outcome of reading one input into an empty document.
enum class CadProjectReadOutcome { Refused, Read, RefusedButChanged, ReadButNotAgain };

// Reads the input into the (empty) document. A refused project must leave the document
// empty; a read one, written again, must read again. The document is emptied afterwards.
inline CadProjectReadOutcome ReadCadProjectInput(xDocument &document, const uint8_t *bytes, std::size_t size)
{
    const CadProjectInput input = SplitCadProjectInput(bytes, size);
    xLoadProject context(QString(), QString(), 0);
    context.SetBuffers(input.xml, input.data);
    if (!document.ReadXml(input.xml, &context)) {
        const bool unchanged = document.GetVisualObjects().empty() && document.GetReconstructions().empty();
        return unchanged ? CadProjectReadOutcome::Refused : CadProjectReadOutcome::RefusedButChanged;
    }
    xSaveProject save(QString(), QString(), 0);
    const QByteArray xml = document.WriteXml(&save);
    const QByteArray data = save.GetBinaryData();
    xLoadProject again(QString(), QString(), 0);
    again.SetBuffers(xml, data);
    const bool readAgain = document.ReadXml(xml, &again);
    document.Clear();
    return readAgain ? CadProjectReadOutcome::Read : CadProjectReadOutcome::ReadButNotAgain;
}

} // namespace praxolite::fuzz
