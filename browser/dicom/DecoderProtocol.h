// The messages between the DICOM reader and its decoder processes (praxolite-dicom-decoder),
// over one local stream socket that is the decoder's standard input and output.
//
// Request: the 4 bytes "PXDQ", the file's size (8 bytes, little endian), the file.
// Answer: the 4 bytes "PXDA", the status and the transfer syntax code (4 bytes each), the
// size of the decoded file (8 bytes) and the decoded file: the same data set with its pixel
// data native, in explicit VR little endian. Integers are little endian.
#pragma once

#include <cstdint>
#include <cstring>

namespace decoder_protocol {

constexpr char kRequestMagic[4] = {'P', 'X', 'D', 'Q'};
constexpr char kAnswerMagic[4] = {'P', 'X', 'D', 'A'};
constexpr size_t kRequestHeaderSize = 12;
constexpr size_t kAnswerHeaderSize = 20;
// The largest file a request may carry, and the largest decoded file an answer may carry.
constexpr uint64_t kMaximumRequestBytes = uint64_t(4) << 30;
constexpr uint64_t kMaximumAnswerBytes = uint64_t(16) << 30;
// A decoder with nothing to do for this long ends by itself.
constexpr int kIdleExitMilliseconds = 20000;

enum Status : int32_t {
    Decoded = 0,
    Unreadable = 1,       // GDCM cannot read the file
    CannotChangeSyntax = 2 // GDCM cannot decode its transfer syntax; the code says which
};

inline void PutU32(unsigned char *to, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        to[i] = (unsigned char)(value >> (8 * i));
}
inline void PutU64(unsigned char *to, uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        to[i] = (unsigned char)(value >> (8 * i));
}
inline uint32_t GetU32(const unsigned char *from)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | from[i];
    return value;
}
inline uint64_t GetU64(const unsigned char *from)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = value << 8 | from[i];
    return value;
}

} // namespace decoder_protocol
