// Fuzzes the cloud cache's map reader (property in CacheMapCheck.h).
#include "CacheMapCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!cache_map_check::Holds(data, size))
        __builtin_trap();
    return 0;
}
