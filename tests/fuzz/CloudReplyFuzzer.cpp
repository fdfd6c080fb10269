// Fuzzes the cloud client's reply rules and record readers (property in CloudReplyCheck.h).
#include "CloudReplyCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!cloud_reply_check::Holds(data, size))
        __builtin_trap();
    return 0;
}
