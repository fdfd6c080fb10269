// Fuzzes the 2D item and 2D collection record readers with arbitrary key-path documents;
// see Item2DRecordsCheck.h for the property every input keeps.
#include "Item2DRecordsCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!item2d_record_check::Holds(reinterpret_cast<const char *>(data), size))
        __builtin_trap();
    return 0;
}
