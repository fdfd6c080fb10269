// Fuzzes the catalogue file reader with arbitrary maker files (properties in
// LibraryCatalogueCheck.h).
#include "LibraryCatalogueCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!library_catalogue_check::CatalogueHolds(data, size))
        __builtin_trap();
    return 0;
}
