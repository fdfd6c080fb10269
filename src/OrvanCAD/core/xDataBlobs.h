// Data arrays and images as self-describing blobs of the CAD project data: a fixed header
// and the raw values as they lie in memory (native byte order, little-endian here).
//
// Data array blob: type code, component size, tuple count, component count (32-bit each),
// then tuples x components x size bytes. Image blob: origin and spacing (three 64-bit
// floats each), dimensions (three 32-bit ints), scalar type, component size, component
// count and point count (32-bit each), then points x components x size bytes.
//
// The readers take the bytes available and refuse (false, target untouched) a header
// whose type does not match the target, whose component size is not that of its type,
// whose counts are negative or whose values are not all there; nothing is allocated
// before that check. Payloads are copied in parallel chunks.
//
// Thread safety: stateless; one target per call.
#pragma once

#include <QByteArray>

#include <cstdint>

class vtkDataArray;
class vtkImageData;

constexpr int kDataArrayBlobHeaderSize = 16;
constexpr int kImageBlobHeaderSize = 76;

// Fills bytes with the blob of the array; returns its size (the header alone for an array
// without tuples or components), or -1 when it is too large for a blob.
int64_t DataArrayToBytes(QByteArray &bytes, vtkDataArray *array);
// Sets the array's components and tuples from the blob and copies the values. The array
// is made by the caller with the blob's type.
bool BytesToDataArray(const char *bytes, int64_t size, vtkDataArray *array);
int64_t ImageToBytes(QByteArray &bytes, vtkImageData *image);
// Sets dimensions, spacing and origin, then the scalars of the header's type.
bool BytesToImage(const char *bytes, int64_t size, vtkImageData *image);
