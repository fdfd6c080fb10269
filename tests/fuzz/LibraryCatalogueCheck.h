// The properties checked on every input of the catalogue file reader and of the library
// mesh unpacking. Shared by the fuzz targets and the unit test that replays kept inputs.
//
// Catalogue: the bytes read as either maker file never fail unsafely; a read that succeeds
// gives lists no longer than the input could describe, models and parts sorted by name
// ignoring case, and implants in which no two names of the same kind (with or without a
// size pattern) stand against the size order.
// Unpacking: the bytes as a library file unpack exactly when they are one whole zlib stream
// whose output fits the bound, to those inflated bytes; otherwise no target file exists.
#pragma once

#include "OrvanCAD/components/CatalogueReader.h"
#include "OrvanCAD/components/LibraryMeshFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <zlib.h>

#include <cstddef>
#include <cstdint>

namespace library_catalogue_check {

template <typename Record>
bool SortedByName(const std::vector<Record> &list, size_t bound)
{
    if (list.size() > bound)
        return false;
    for (size_t i = 1; i < list.size(); ++i)
        if (STLLibraryV2::LessByNameIgnoringCase(list[i], list[i - 1]))
            return false;
    return true;
}

inline bool ImplantsInSizeOrder(const std::vector<STLLibraryV2::ImplantObject> &implants, size_t bound)
{
    if (implants.size() > bound)
        return false;
    for (size_t i = 1; i < implants.size(); ++i) {
        STLLibraryV2::SizeKey a, b;
        const bool sa = STLLibraryV2::GetSizeKey(STLLibraryV2::TokenizeImplantName(implants[i - 1]), a);
        const bool sb = STLLibraryV2::GetSizeKey(STLLibraryV2::TokenizeImplantName(implants[i]), b);
        if (sa && !sb)
            return false; // names without a size pattern come first
        if (sa == sb && STLLibraryV2::LessByImplantSize(implants[i], implants[i - 1]))
            return false;
    }
    return true;
}

inline bool CatalogueHolds(const uint8_t *data, size_t size)
{
    const size_t bound = size / 4 + 1; // an entry takes more than four bytes of tag text
    STLLibraryV2::CXmlDeserializator implantReader;
    if (implantReader.LoadBuffer(reinterpret_cast<const char *>(data), static_cast<long long>(size))) {
        STLLibraryV2::ImplantManufacturer maker;
        STLLibraryV2::Deserialize(maker, implantReader);
        if (!SortedByName(maker.models, bound))
            return false;
        for (const STLLibraryV2::ImplantModel &model : maker.models)
            if (!ImplantsInSizeOrder(model.implants, bound))
                return false;
    }
    STLLibraryV2::CXmlDeserializator abutmentReader;
    if (abutmentReader.LoadBuffer(reinterpret_cast<const char *>(data), static_cast<long long>(size))) {
        STLLibraryV2::AbutmentManufacturer maker;
        STLLibraryV2::Deserialize(maker, abutmentReader);
        if (!SortedByName(maker.models, bound) || !SortedByName(maker.implantAnalogues, bound) ||
            !SortedByName(maker.scanAbutments, bound) || !SortedByName(maker.secondaryAbutments, bound) ||
            !SortedByName(maker.secondaryScanAbutments, bound))
            return false;
        for (const STLLibraryV2::AbutmentModel &model : maker.models)
            if (!SortedByName(model.abutments, bound))
                return false;
    }
    return true;
}

// zlib's own one-stream inflate of the whole input, for comparison; false unless the stream
// ends within the input and the output fits limit.
inline bool ReferenceInflate(const uint8_t *data, size_t size, std::string &out, size_t limit)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;
    stream.next_in = const_cast<Bytef *>(data);
    stream.avail_in = static_cast<uInt>(size);
    char chunk[65536];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        out.append(chunk, sizeof chunk - stream.avail_out);
        if (out.size() > limit || (status == Z_BUF_ERROR && stream.avail_in == 0))
            break;
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END && out.size() <= limit;
}

inline bool UnpackHolds(const uint8_t *data, size_t size)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("part.stl"));
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly))
        return true;
    file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    file.close();
    const QString target = dir.filePath(QStringLiteral("part"));
    const bool unpacked = InflateLibraryFile(source.toStdString(), target.toStdString());
    std::string expected;
    const bool whole = size > 0 && ReferenceInflate(data, size, expected, size_t(kMaxUnpackedBytes));
    if (unpacked != whole)
        return false;
    if (!unpacked)
        return !QFile::exists(target) && QDir(dir.path()).entryList(QDir::Files).size() == 1;
    QFile result(target);
    return result.open(QIODevice::ReadOnly) && result.readAll() == QByteArray::fromStdString(expected);
}

} // namespace library_catalogue_check
