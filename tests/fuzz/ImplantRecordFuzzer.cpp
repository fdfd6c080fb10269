// Fuzzes the readers of the implant object records (model, parts, pose, matrix, sleeve and
// same-manufacturer list) with arbitrary key-path documents; see ImplantRecordCheck.h for
// the property every input keeps.
#include "ImplantRecordCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!implant_record_check::Holds(reinterpret_cast<const char *>(data), size))
        __builtin_trap();
    return 0;
}
