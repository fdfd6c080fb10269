// Decoding one DICOM file's pixel data into native explicit VR little endian with GDCM and
// its codecs (JPEG, JPEG-LS, JPEG 2000, RLE, deflate). Runs only in the decoder process:
// a damaged file may crash or hang a codec, which must never take the program with it.
#pragma once

#include <cstddef>
#include <string>

namespace dicom_transcode {

enum class Result { Decoded, Unreadable, CannotChangeSyntax };

// The file as a whole again, with native pixel data; on CannotChangeSyntax syntaxCode is
// the file's transfer syntax in GDCM's enumeration.
Result TranscodeToNative(const char *bytes, size_t size, std::string &decoded, int &syntaxCode);

} // namespace dicom_transcode
