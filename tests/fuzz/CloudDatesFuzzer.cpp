// Fuzzes the cloud client's date and identifier readers (property in CloudDatesCheck.h).
#include "CloudDatesCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!cloud_dates_check::Holds(data, size))
        __builtin_trap();
    return 0;
}
