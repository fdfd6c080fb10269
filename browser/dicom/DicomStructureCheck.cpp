#include "browser/dicom/DicomStructureCheck.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

namespace {
namespace dicom_structure_detail {

constexpr uint32_t kUndefinedLength = 0xFFFFFFFFu;
constexpr int kMaximumDepth = 64;
constexpr uint64_t kMaximumInflatedBytes = uint64_t(1) << 30;

enum class Encoding { ExplicitLittle, ImplicitLittle, ExplicitBig };

struct Failure {
    std::string reason;
};

std::string TagText(uint16_t group, uint16_t element)
{
    char text[16];
    std::snprintf(text, sizeof text, "(%04X,%04X)", group, element);
    return text;
}

bool IsKnownVR(const char vr[2])
{
    static const char *const known[] = {"AE", "AS", "AT", "CS", "DA", "DS", "DT", "FD", "FL", "IS", "LO", "LT",
                                        "OB", "OD", "OF", "OL", "OV", "OW", "PN", "SH", "SL", "SQ", "SS", "ST",
                                        "SV", "TM", "UC", "UI", "UL", "UN", "UR", "US", "UT", "UV"};
    for (const char *candidate : known) {
        if (vr[0] == candidate[0] && vr[1] == candidate[1])
            return true;
    }
    return false;
}

// Elements that GDCM reads while it builds an image, through accessors that stop on a
// failed assertion when the element's VR is another one: in an explicit-VR data set each
// must carry one of these VRs, or UN (GDCM then takes the dictionary's).
struct ImageElementVR {
    uint16_t group;
    uint16_t element;
    const char *vrs; // two letters each
};
const ImageElementVR kImageElementVRs[] = {
    {0x0008, 0x0008, "CS"},     {0x0008, 0x0016, "UI"},     {0x0008, 0x0060, "CS"},     {0x0018, 0x0050, "DS"},
    {0x0018, 0x0088, "DS"},     {0x0018, 0x1164, "DS"},     {0x0018, 0x2010, "DS"},     {0x0020, 0x0013, "IS"},
    {0x0020, 0x0032, "DS"},     {0x0020, 0x0037, "DS"},     {0x0028, 0x0002, "US"},     {0x0028, 0x0004, "CS"},
    {0x0028, 0x0006, "US"},     {0x0028, 0x0008, "IS"},     {0x0028, 0x0009, "AT"},     {0x0028, 0x0010, "US"},
    {0x0028, 0x0011, "US"},     {0x0028, 0x0030, "DS"},     {0x0028, 0x0034, "IS"},     {0x0028, 0x0100, "US"},
    {0x0028, 0x0101, "US"},     {0x0028, 0x0102, "US"},     {0x0028, 0x0103, "US"},     {0x0028, 0x1050, "DS"},
    {0x0028, 0x1051, "DS"},     {0x0028, 0x1052, "DS"},     {0x0028, 0x1053, "DS"},     {0x0028, 0x1054, "LO"},
    {0x0028, 0x1101, "USSSOW"}, {0x0028, 0x1102, "USSSOW"}, {0x0028, 0x1103, "USSSOW"}, {0x0028, 0x1201, "OW"},
    {0x0028, 0x1202, "OW"},     {0x0028, 0x1203, "OW"},     {0x0028, 0x2110, "CS"},     {0x0054, 0x0081, "US"},
    {0x3004, 0x000C, "DS"},
};

// False when the element is one GDCM builds an image from and its VR is not the one GDCM
// expects.
bool VRFitsImageElement(uint16_t group, uint16_t element, const char vr[2])
{
    for (const ImageElementVR &known : kImageElementVRs) {
        if (known.group != group || known.element != element)
            continue;
        if (vr[0] == 'U' && vr[1] == 'N')
            return true;
        for (const char *at = known.vrs; *at; at += 2) {
            if (at[0] == vr[0] && at[1] == vr[1])
                return true;
        }
        return false;
    }
    return true;
}

bool HasLongLength(const char vr[2])
{
    static const char *const longVRs[] = {"OB", "OD", "OF", "OL", "OV", "OW", "SQ", "SV", "UC", "UN", "UR", "UT", "UV"};
    for (const char *candidate : longVRs) {
        if (vr[0] == candidate[0] && vr[1] == candidate[1])
            return true;
    }
    return false;
}

// Reads element headers from a byte range of a seekable stream.
class Walker
{
public:
    explicit Walker(std::istream &in) : m_in(in) {}

    uint64_t position() const { return m_position; }
    void setRle(bool rle) { m_rle = rle; }
    // The form the transfer syntax gives the top-level pixel data.
    enum class PixelForm { Any, Native, Encapsulated };
    void setPixelForm(PixelForm form) { m_pixelForm = form; }
    void seek(uint64_t position) { m_position = position; }

    // Serves reads from a window of the stream, so that a file's headers cost one or two
    // reads of the stream rather than a seek and a read per element.
    bool read(void *into, size_t count)
    {
        if (m_position < m_windowStart || m_position + count > m_windowStart + m_window.size()) {
            m_in.clear();
            m_in.seekg(std::streamoff(m_position));
            m_window.resize(std::max<size_t>(count, kWindowBytes));
            m_in.read(m_window.data(), std::streamsize(m_window.size()));
            m_window.resize(size_t(std::max<std::streamsize>(0, m_in.gcount())));
            m_windowStart = m_position;
            if (m_window.size() < count)
                return false;
        }
        std::memcpy(into, m_window.data() + (m_position - m_windowStart), count);
        m_position += count;
        return true;
    }

    uint16_t u16(const unsigned char *bytes, bool big) const
    {
        return big ? uint16_t(bytes[0] << 8 | bytes[1]) : uint16_t(bytes[1] << 8 | bytes[0]);
    }
    uint32_t u32(const unsigned char *bytes, bool big) const
    {
        return big ? uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3]
                   : uint32_t(bytes[3]) << 24 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[1]) << 8 | bytes[0];
    }

    // Walks the elements of a data set up to end (a defined length) or, in an item of
    // undefined length, up to its Item Delimitation. Throws Failure.
    void walkDataSet(uint64_t end, bool undefinedItem, Encoding encoding, int depth)
    {
        if (depth > kMaximumDepth)
            throw Failure{"sequences nest deeper than 64 levels"};
        const bool big = encoding == Encoding::ExplicitBig;
        while (m_position < end) {
            if (depth == 0 && !undefinedItem && onlyZerosUpTo(end)) {
                // Padding after the last element: the data set ends here.
                m_contentEnd = m_position;
                return;
            }
            if (end - m_position < 8) {
                // Up to three stray bytes after the last element are harmless; from four
                // on GDCM takes them for a tag and stops on a failed assertion.
                if (undefinedItem || depth > 0 || end - m_position >= 4)
                    throw Failure{"truncated element header"};
                m_contentEnd = m_position;
                return;
            }
            unsigned char header[8];
            if (!read(header, 8))
                throw Failure{"unreadable element header"};
            const uint16_t group = u16(header, big);
            const uint16_t element = u16(header + 2, big);

            if (group == 0xFFFE) {
                if (element == 0xE00D && undefinedItem) {
                    requireFits(u32(header + 4, big), end, group, element);
                    return;
                }
                // GDCM starts over with another reading of the data set on an item tag
                // outside a sequence.
                throw Failure{"item tag " + TagText(group, element) + " outside a sequence"};
            }

            uint32_t length = 0;
            bool sequence = false;
            bool implicitRead = false;
            Encoding contentEncoding = encoding;
            const char vr[2] = {char(header[4]), char(header[5])};
            if (encoding != Encoding::ImplicitLittle && IsKnownVR(vr)) {
                if (!VRFitsImageElement(group, element, vr))
                    throw Failure{"element " + TagText(group, element) + " has the VR " + std::string(vr, 2)};
                if (HasLongLength(vr)) {
                    unsigned char longLength[4];
                    if (end - m_position < 4 || !read(longLength, 4))
                        throw Failure{"truncated element header " + TagText(group, element)};
                    length = u32(longLength, big);
                } else {
                    length = u16(header + 6, big);
                }
                sequence = vr[0] == 'S' && vr[1] == 'Q';
                if (vr[0] == 'U' && vr[1] == 'N' && length == kUndefinedLength)
                    contentEncoding = Encoding::ImplicitLittle; // an unknown sequence is implicit VR
            } else if (encoding != Encoding::ImplicitLittle) {
                // GDCM would start over with another reading of the whole data set, whose
                // lengths this walk cannot follow: such a file is refused here.
                throw Failure{"element " + TagText(group, element) + " has no valid VR"};
            } else {
                length = u32(header + 4, big);
                implicitRead = true;
            }

            const bool pixelData = group == 0x7FE0 && element == 0x0010;
            if (pixelData && depth == 0)
                m_pixelData = true;
            if (pixelData && depth == 0 && m_pixelForm != PixelForm::Any &&
                (length == kUndefinedLength) != (m_pixelForm == PixelForm::Encapsulated))
                // GDCM's codecs take the pixel data's form from the transfer syntax alone and
                // dereference what is not there.
                throw Failure{"the pixel data's form does not match the transfer syntax"};
            if (length == kUndefinedLength && !implicitRead && !pixelData && !sequence &&
                !(vr[0] == 'U' && vr[1] == 'N'))
                // Only sequences, UN and pixel data may have an undefined length; GDCM stops
                // on a failed assertion at any other.
                throw Failure{"element " + TagText(group, element) + " of the VR " + std::string(vr, 2) +
                              " has no length"};
            if (length == kUndefinedLength) {
                // GDCM reads encapsulated pixel data only under OB, OW or UN and stops on a
                // failed assertion otherwise.
                if (pixelData && !implicitRead && !((vr[0] == 'O' && (vr[1] == 'B' || vr[1] == 'W')) ||
                                                     (vr[0] == 'U' && vr[1] == 'N')))
                    throw Failure{"encapsulated pixel data under the VR " + std::string(vr, 2)};
                if (pixelData && depth == 0)
                    m_encapsulated = true;
                if (pixelData)
                    walkFragments(end, big);
                else
                    walkSequence(end, true, contentEncoding, depth + 1);
                continue;
            }
            requireFits(length, end, group, element);
            if (pixelData && depth == 0) {
                m_pixelOffset = m_position;
                m_pixelLength = length;
            }
            if (group == 0x0008 && element == 0x0010 && depth == 0 && length > 0)
                checkRecognitionCode(length);
            const uint64_t valueEnd = m_position + length;
            // Without a VR a sequence shows itself by starting with an item.
            if (sequence || (implicitRead && !pixelData && length >= 8 && startsWithItem(big)))
                walkSequence(valueEnd, false, contentEncoding, depth + 1);
            m_position = valueEnd;
        }
        if (undefinedItem)
            throw Failure{"an item of undefined length has no end"};
        if (depth == 0)
            m_contentEnd = std::min(m_position, end);
    }

    // Where the top-level data set ended (after walkDataSet at depth 0).
    uint64_t contentEnd() const { return m_contentEnd; }
    // Whether the top-level data set holds pixel data, and whether it was encapsulated.
    bool pixelData() const { return m_pixelData; }
    uint64_t pixelOffset() const { return m_pixelOffset; }
    uint64_t pixelLength() const { return m_pixelLength; }
    bool encapsulated() const { return m_encapsulated; }

    // Walks the items of a sequence up to end or, for an undefined length, up to its
    // Sequence Delimitation. Throws Failure.
    void walkSequence(uint64_t end, bool undefinedLength, Encoding encoding, int depth)
    {
        if (depth > kMaximumDepth)
            throw Failure{"sequences nest deeper than 64 levels"};
        const bool big = encoding == Encoding::ExplicitBig;
        while (m_position < end) {
            if (end - m_position < 8)
                throw Failure{"truncated item header"};
            unsigned char header[8];
            if (!read(header, 8))
                throw Failure{"unreadable item header"};
            const uint16_t group = u16(header, big);
            const uint16_t element = u16(header + 2, big);
            const uint32_t length = u32(header + 4, big);
            if (group == 0xFFFE && element == 0xE0DD) {
                requireFits(length, end, group, element);
                if (undefinedLength)
                    return;
                throw Failure{"a sequence of defined length holds a delimitation"};
            }
            if (group != 0xFFFE || element != 0xE000)
                throw Failure{"a sequence holds " + TagText(group, element) + " where an item belongs"};
            if (length == kUndefinedLength) {
                walkDataSet(end, true, encoding, depth + 1);
            } else {
                requireFits(length, end, group, element);
                const uint64_t itemEnd = m_position + length;
                walkDataSet(itemEnd, false, encoding, depth + 1);
                m_position = itemEnd;
            }
        }
        if (undefinedLength)
            throw Failure{"a sequence of undefined length has no end"};
    }

private:
    // An ACR-NEMA Recognition Code: GDCM takes a file with one for ACR-NEMA and stops on a
    // failed assertion unless its value names one.
    void checkRecognitionCode(uint32_t length)
    {
        const uint64_t at = m_position;
        char value[8] = {};
        const size_t count = std::min<size_t>(length, sizeof value);
        const bool read = this->read(value, count);
        m_position = at;
        const std::string text(value, read ? count : 0);
        if (text.rfind("ACR-NEMA", 0) != 0 && text.rfind("ACRNEMA", 0) != 0 && text.rfind("MIPS 2.0", 0) != 0)
            throw Failure{"the Recognition Code (0008,0010) names no ACR-NEMA version"};
    }

    // True when every byte from the position to end is zero (the position is kept).
    bool onlyZerosUpTo(uint64_t end)
    {
        const uint64_t at = m_position;
        char chunk[4096];
        bool zeros = true;
        size_t step = 8; // an element header is never all zeros: most calls stop here
        while (zeros && m_position < end) {
            const size_t count = size_t(std::min<uint64_t>(step, end - m_position));
            step = sizeof chunk;
            if (!read(chunk, count)) {
                zeros = false;
                break;
            }
            for (size_t i = 0; i < count && zeros; ++i)
                zeros = chunk[i] == 0;
        }
        m_position = at;
        return zeros;
    }

    void requireFits(uint32_t length, uint64_t end, uint16_t group, uint16_t element) const
    {
        if (length > end - m_position)
            throw Failure{"element " + TagText(group, element) + " claims " + std::to_string(length) + " bytes where " +
                          std::to_string(end - m_position) + " are left"};
    }

    bool startsWithItem(bool big)
    {
        const uint64_t at = m_position;
        unsigned char tag[4];
        const bool ok = read(tag, 4);
        m_position = at;
        return ok && u16(tag, big) == 0xFFFE && u16(tag + 2, big) == 0xE000;
    }

    // RLE Lossless: every fragment after the offset table starts with a header of 16
    // numbers, the segment count (1 to 15) and the segment offsets (the first is 64,
    // the others ascending inside the fragment). GDCM's decoder trusts them.
    void checkRleHeader(uint32_t fragmentLength)
    {
        unsigned char header[64];
        if (fragmentLength < 64 || !read(header, 64))
            throw Failure{"an RLE fragment is shorter than its header"};
        m_position -= 64;
        const uint32_t segments = u32(header, false);
        if (segments < 1 || segments > 15)
            throw Failure{"an RLE fragment declares " + std::to_string(segments) + " segments"};
        uint32_t previous = 64;
        for (uint32_t i = 0; i < segments; ++i) {
            const uint32_t offset = u32(header + 4 + 4 * i, false);
            if ((i == 0 && offset != 64) || offset < previous || offset >= fragmentLength)
                throw Failure{"an RLE segment offset lies outside its fragment"};
            previous = offset;
        }
    }

    void walkFragments(uint64_t end, bool big)
    {
        bool offsetTable = true;
        while (true) {
            if (end - m_position < 8)
                throw Failure{"the encapsulated pixel data has no end"};
            unsigned char header[8];
            if (!read(header, 8))
                throw Failure{"unreadable pixel data fragment"};
            const uint16_t group = u16(header, big);
            const uint16_t element = u16(header + 2, big);
            const uint32_t length = u32(header + 4, big);
            if (group == 0xFFFE && element == 0xE0DD) {
                // GDCM reads a length given to the delimitation as one more fragment.
                requireFits(length, end, group, element);
                return;
            }
            if (group != 0xFFFE || element != 0xE000 || length == kUndefinedLength)
                throw Failure{"damaged pixel data fragment " + TagText(group, element)};
            requireFits(length, end, group, element);
            if (m_rle && !offsetTable)
                checkRleHeader(length);
            offsetTable = false;
            m_position += length;
        }
    }

    static constexpr size_t kWindowBytes = 16384;
    std::istream &m_in;
    uint64_t m_position = 0;
    bool m_rle = false;
    PixelForm m_pixelForm = PixelForm::Any;
    std::vector<char> m_window;
    uint64_t m_windowStart = 0;
    uint64_t m_contentEnd = 0;
    bool m_encapsulated = false;
    bool m_pixelData = false;
    uint64_t m_pixelOffset = 0;
    uint64_t m_pixelLength = 0;
};

// Inflates a raw deflate stream (no zlib header) of at most kMaximumInflatedBytes.
std::string Inflate(std::istream &in, uint64_t from, uint64_t end)
{
    std::vector<char> compressed(size_t(end - from));
    in.clear();
    in.seekg(std::streamoff(from));
    if (!compressed.empty() && !in.read(compressed.data(), std::streamsize(compressed.size())))
        throw Failure{"unreadable deflated data set"};

    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        throw Failure{"cannot inflate the data set"};
    std::string inflated;
    stream.next_in = reinterpret_cast<Bytef *>(compressed.data());
    stream.avail_in = uInt(compressed.size());
    char chunk[1 << 16];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        inflated.append(chunk, sizeof chunk - stream.avail_out);
        if (inflated.size() > kMaximumInflatedBytes) {
            inflateEnd(&stream);
            throw Failure{"the deflated data set inflates beyond 1 GiB"};
        }
        if (status == Z_BUF_ERROR && stream.avail_in == 0)
            break; // truncated stream: walk what there is
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END && status != Z_BUF_ERROR)
        throw Failure{"the deflated data set is damaged"};
    return inflated;
}

std::string CheckStructure(std::istream &in, TDicomStructure &facts)
{
    in.clear();
    in.seekg(0, std::ios::end);
    const std::streamoff streamSize = in.tellg();
    if (streamSize < 0)
        throw Failure{"unreadable stream"};
    const uint64_t size = uint64_t(streamSize);

    Walker walker(in);
    char magic[4] = {};
    bool prefixed = false;
    if (size >= 132) {
        walker.seek(128);
        prefixed = walker.read(magic, 4) && std::memcmp(magic, "DICM", 4) == 0;
        walker.seek(prefixed ? 132 : 0);
    }

    // File Meta group: explicit VR little endian, group 0002.
    std::string transferSyntax;
    bool metaFound = false;
    while (size - walker.position() >= 8) {
        const uint64_t start = walker.position();
        unsigned char header[8];
        if (!walker.read(header, 8))
            break;
        if (walker.u16(header, false) != 0x0002) {
            walker.seek(start);
            break;
        }
        metaFound = true;
        const uint16_t element = walker.u16(header + 2, false);
        const char vr[2] = {char(header[4]), char(header[5])};
        uint32_t length = 0;
        if (IsKnownVR(vr)) {
            if (HasLongLength(vr)) {
                unsigned char longLength[4];
                if (!walker.read(longLength, 4))
                    throw Failure{"truncated File Meta element"};
                length = walker.u32(longLength, false);
            } else {
                length = walker.u16(header + 6, false);
            }
        } else {
            // GDCM reads the File Meta group in explicit VR only and stops on an assertion
            // at an element without one.
            throw Failure{"File Meta element " + TagText(2, element) + " has no valid VR"};
        }
        if (length > size - walker.position())
            throw Failure{"File Meta element " + TagText(2, element) + " claims " + std::to_string(length) +
                          " bytes where " + std::to_string(size - walker.position()) + " are left"};
        if (element == 0x0010 && length < 256) {
            std::string value(length, '\0');
            if (length > 0 && !walker.read(value.data(), length))
                throw Failure{"unreadable transfer syntax"};
            while (!value.empty() && (value.back() == '\0' || value.back() == ' '))
                value.pop_back();
            transferSyntax = value;
            continue;
        }
        walker.seek(walker.position() + length);
    }

    // After the "DICM" prefix the File Meta group must follow; without it GDCM guesses
    // an encoding (big endian among them) that this walk would not follow.
    if (prefixed && !metaFound)
        throw Failure{"no File Meta group after the DICM prefix"};
    const uint64_t dataSetStart = walker.position();
    if (transferSyntax == "1.2.840.10008.1.2.1.99") {
        const std::string inflated = Inflate(in, dataSetStart, size);
        std::istringstream inflatedStream(inflated);
        Walker inner(inflatedStream);
        inner.walkDataSet(inflated.size(), false, Encoding::ExplicitLittle, 0);
        facts.transferSyntax = transferSyntax;
        facts.contentEnd = size; // the deflated stream is handed on whole
        facts.hasPixelData = inner.pixelData();
        return std::string();
    }

    Encoding encoding = Encoding::ExplicitLittle;
    if (transferSyntax == "1.2.840.10008.1.2")
        encoding = Encoding::ImplicitLittle;
    else if (transferSyntax == "1.2.840.10008.1.2.2")
        encoding = Encoding::ExplicitBig;
    else if (!metaFound || transferSyntax.empty()) {
        // Guess from the first element: its group, read both ways, and its VR field.
        unsigned char header[8] = {};
        if (size - dataSetStart >= 8 && walker.read(header, 8)) {
            walker.seek(dataSetStart);
            const uint16_t little = walker.u16(header, false);
            const uint16_t big = walker.u16(header, true);
            const char vr[2] = {char(header[4]), char(header[5])};
            const bool bigEndian = little > 0x00FF && big <= 0x00FF;
            encoding = IsKnownVR(vr) ? (bigEndian ? Encoding::ExplicitBig : Encoding::ExplicitLittle)
                                     : Encoding::ImplicitLittle;
        }
    }
    walker.setRle(transferSyntax == "1.2.840.10008.1.2.5");
    if (transferSyntax == "1.2.840.10008.1.2.5" || transferSyntax.rfind("1.2.840.10008.1.2.4.", 0) == 0)
        walker.setPixelForm(Walker::PixelForm::Encapsulated);
    else if (transferSyntax == "1.2.840.10008.1.2" || transferSyntax == "1.2.840.10008.1.2.1" ||
             transferSyntax == "1.2.840.10008.1.2.2")
        walker.setPixelForm(Walker::PixelForm::Native);
    if (encoding != Encoding::ImplicitLittle && size - dataSetStart >= 8) {
        // A data set written in implicit VR under an explicit transfer syntax: GDCM sees it
        // from the first element and reads the whole data set as implicit VR.
        unsigned char header[8];
        if (walker.read(header, 8)) {
            const char vr[2] = {char(header[4]), char(header[5])};
            if (!IsKnownVR(vr))
                encoding = Encoding::ImplicitLittle;
        }
        walker.seek(dataSetStart);
    }
    walker.walkDataSet(size, false, encoding, 0);
    if (walker.contentEnd() <= dataSetStart)
        throw Failure{"the file holds no data set"};
    facts.transferSyntax = transferSyntax;
    facts.contentEnd = walker.contentEnd();
    facts.encapsulatedPixels = walker.encapsulated();
    facts.hasPixelData = walker.pixelData();
    facts.pixelDataOffset = walker.pixelOffset();
    facts.pixelDataLength = walker.pixelLength();
    return std::string();
}

} // namespace dicom_structure_detail
} // namespace

std::string CheckDicomStructure(std::istream &in, TDicomStructure *facts)
{
    std::string reason;
    TDicomStructure found;
    try {
        reason = dicom_structure_detail::CheckStructure(in, found);
        if (reason.empty() && facts)
            *facts = found;
    } catch (const dicom_structure_detail::Failure &failure) {
        reason = failure.reason;
    } catch (const std::bad_alloc &) {
        reason = "not enough memory to check the file";
    }
    in.clear();
    in.seekg(0);
    return reason;
}
