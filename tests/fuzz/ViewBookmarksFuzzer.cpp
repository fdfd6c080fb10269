// Fuzzes the view and presenter bookmark readers with arbitrary key-path documents
// (property in ViewBookmarksCheck.h).
#include "ViewBookmarksCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!view_bookmarks_check::Holds(data, size))
        __builtin_trap();
    return 0;
}
