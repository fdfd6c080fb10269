// A quick walk over the element headers of a DICOM file before the full reader sees it.
//
// GDCM sizes each value buffer from the length the file states before it reads the
// value, so one damaged length (a truncated file, a corrupt header, a file that is no
// DICOM at all) makes it allocate and zero up to 4 GB. The walk reads only tags, VRs and
// lengths, skips the values, and rejects the file when a value is longer than what is left
// of the file or of its enclosing item, when an undefined-length sequence or the
// encapsulated pixel data has no end, when an RLE fragment's header is out of bounds (a
// segment count outside 1 to 15, offsets outside the fragment: GDCM's decoder reads and
// writes beyond its buffers on those), when the pixel data is encapsulated under a native
// transfer syntax or native under a compressed one (GDCM's codecs dereference the missing
// form), or when sequences nest deeper than 64 levels.
// Deflated data sets are inflated (at most 1 GiB) and walked the same way.
//
// Encodings: the File Meta group (explicit VR little endian), then the data set in the
// transfer syntax it names; without a meta group the encoding is guessed from the first
// element. In an explicit-VR data set an element without a valid VR is refused: GDCM
// would then read the whole data set again in a mixed explicit/implicit manner that a
// walk cannot follow. Stateless and thread-safe; reads the stream from its start and
// leaves it at its start.
//
// Zero bytes after the last element of the data set (padding that some writers leave, which
// the common readers ignore) are accepted; the facts then give where the data set ends, and
// readers are handed only the bytes before it.
#pragma once

#include <cstdint>
#include <istream>
#include <string>

// What the walk learnt of a file whose structure holds.
struct TDicomStructure {
    std::string transferSyntax; // the File Meta group's UID, empty without one
    uint64_t contentEnd = 0;    // the end of the last element (trailing zero bytes excluded)
    bool hasPixelData = false;       // the data set holds Pixel Data (7FE0,0010)
    bool encapsulatedPixels = false; // the pixel data is a sequence of fragments
    uint64_t pixelDataOffset = 0;    // where native pixel data's value starts
    uint64_t pixelDataLength = 0;    // and its length (0 for encapsulated data)
};

// Empty when the structure holds; otherwise a one-line reason.
std::string CheckDicomStructure(std::istream &in, TDicomStructure *facts = nullptr);
