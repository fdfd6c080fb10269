// Fuzzes the 3D template reader with arbitrary key-path documents (property in
// TemplateLookCheck.h).
#include "TemplateLookCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!template_look_check::Holds(data, size))
        __builtin_trap();
    return 0;
}
