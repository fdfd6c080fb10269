// Fuzzes the unpacking of library part meshes with arbitrary library files (property in
// LibraryCatalogueCheck.h).
#include "LibraryCatalogueCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!library_catalogue_check::UnpackHolds(data, size))
        __builtin_trap();
    return 0;
}
