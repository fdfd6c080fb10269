// Fuzzes the model and sleeve library readers with arbitrary INI files (property in
// LibraryFilesCheck.h).
#include "LibraryFilesCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!library_files_check::Holds(data, size))
        __builtin_trap();
    return 0;
}
