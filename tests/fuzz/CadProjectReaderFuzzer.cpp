// Fuzzes the CAD project reader (the document XML with its binary data) with arbitrary
// bytes. Besides "no crash, no hang, no unbounded allocation" it checks that a refused
// project changes nothing and that a project that reads, once written, reads again.
#include "tests/fuzz/CadProjectInput.h"

#include "OrvanCAD/core/xCADLog.h"

#include <QDir>

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static xDocument *document = [] {
        auto *created = new xDocument(QDir::tempPath(), nullptr);
        xCADLog::Instance()->reset(); // refusals are expected here: no log file per input
        return created;
    }();
    using praxolite::fuzz::CadProjectReadOutcome;
    const CadProjectReadOutcome outcome = praxolite::fuzz::ReadCadProjectInput(*document, data, size);
    if (outcome == CadProjectReadOutcome::RefusedButChanged || outcome == CadProjectReadOutcome::ReadButNotAgain)
        __builtin_trap();
    return 0;
}
