// Fuzzes the readers of the deformed mesh, the wax-up pontic region and the 2D overlay
// labels with arbitrary projects (format and property in CadRecordsCheck.h).
#include "CadRecordsCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!cad_records_check::Holds(data, size))
        __builtin_trap();
    return 0;
}
