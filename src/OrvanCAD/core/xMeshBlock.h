// The mesh block of the CAD project's binary data: 64-bit point count, the points as 3
// little-endian floats each, 64-bit triangle count, then per triangle the values 3, a, b,
// c as 64-bit integers. Cells other than triangles are not stored.
//
// The encoder streams straight from the mesh's arrays through a small buffer (no copy of
// the whole block); the decoder checks every count against the bytes there before it
// allocates and every point id against the point count, and fills the cell arrays in
// parallel chunks.
//
// Thread safety: encoding and decoding only read their input; one mesh per call.
#pragma once

#include <vtkSmartPointer.h>

#include <cstdint>
#include <functional>

class vtkPolyData;

struct xMeshBlockCounts {
    int64_t points = 0;
    int64_t triangles = 0;
    // The block's byte count (without the blob's length prefix).
    int64_t Bytes() const { return 16 + points * 12 + triangles * 32; }
};

// The counts the encoder will write for mesh (zero for a null mesh).
xMeshBlockCounts CountMeshBlock(vtkPolyData *mesh);

// Streams the block of mesh to sink in pieces; false when the sink refuses a piece or the
// mesh no longer has the counts given.
bool EncodeMeshBlock(vtkPolyData *mesh, const xMeshBlockCounts &counts,
                     const std::function<bool(const char *, int64_t)> &sink);

enum class xMeshBlockError { None, ShortPoints, ShortTriangles, BadTriangle };

// Decodes a block of size bytes into a new mesh; null with the reason when it is damaged.
vtkSmartPointer<vtkPolyData> DecodeMeshBlock(const char *bytes, int64_t size, xMeshBlockError &error);
