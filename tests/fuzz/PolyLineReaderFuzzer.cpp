// Fuzzes the polyline interpolation reader with arbitrary projects (format and property
// in PolyLineReaderCheck.h).
#include "PolyLineReaderCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!polyline_reader_check::Holds(data, size))
        __builtin_trap();
    return 0;
}
