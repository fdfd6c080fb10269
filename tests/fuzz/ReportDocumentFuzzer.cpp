// Fuzzes the report and template document readers with arbitrary key-path documents
// (property in ReportDocumentCheck.h).
#include "ReportDocumentCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!report_document_check::Holds(data, size))
        __builtin_trap();
    return 0;
}
