// Fuzzes the cloud client's readers of reply text (property in CloudTextCheck.h).
#include "CloudTextCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!cloud_text_check::Holds(data, size))
        __builtin_trap();
    return 0;
}
