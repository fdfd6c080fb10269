// Fuzzes the mesh file readers with arbitrary bytes (see MeshReadersInput.h): no crash,
// no hang, no unbounded allocation, and a mesh that comes out names only its points.
#include "tests/fuzz/MeshReadersInput.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!praxolite::fuzz::ReadMeshReadersInput(data, size))
        __builtin_trap();
    return 0;
}
