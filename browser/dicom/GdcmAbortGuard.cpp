#include "browser/dicom/GdcmAbortGuard.h"

#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <mutex>

namespace {
namespace gdcm_abort_guard_detail {

thread_local sigjmp_buf *t_jumpBack = nullptr;

// SIGABRT: GDCM's failed assertions. SIGFPE: an integer division by zero in GDCM's codecs
// (an RLE header with no segments). SIGSEGV, only for an access to the first 64 KiB of
// the address space, where Linux maps nothing: a null pointer that a GDCM codec
// dereferences (a JPEG stream of a precision it has no decoder for). Each happens before
// anything is written; any other SIGSEGV goes on unchanged.
constexpr int kSignalCount = 3;
const int kGuardedSignals[kSignalCount] = {SIGABRT, SIGFPE, SIGSEGV};
constexpr uintptr_t kNullPageEnd = 65536;

std::mutex g_installMutex;
int g_activeGuards = 0;
struct sigaction g_previousActions[kSignalCount];

int SignalIndex(int signalNumber)
{
    for (int i = 0; i < kSignalCount; ++i) {
        if (kGuardedSignals[i] == signalNumber)
            return i;
    }
    return 0;
}

void OnGuardedSignal(int signalNumber, siginfo_t *info, void *context)
{
    const bool recoverable =
        signalNumber != SIGSEGV || (info && reinterpret_cast<uintptr_t>(info->si_addr) < kNullPageEnd);
    if (sigjmp_buf *jumpBack = t_jumpBack; jumpBack && recoverable) {
        t_jumpBack = nullptr;
        siglongjmp(*jumpBack, 1);
    }
    // Not a guarded call: behave as if this handler were not there.
    const struct sigaction &previous = g_previousActions[SignalIndex(signalNumber)];
    if ((previous.sa_flags & SA_SIGINFO) && previous.sa_sigaction) {
        previous.sa_sigaction(signalNumber, info, context);
        return;
    }
    if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(signalNumber);
        return;
    }
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

void Install()
{
    std::lock_guard<std::mutex> lock(g_installMutex);
    if (g_activeGuards++ > 0)
        return;
    struct sigaction action = {};
    action.sa_sigaction = &OnGuardedSignal;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kGuardedSignals[i], &action, &g_previousActions[i]);
}

void Uninstall()
{
    std::lock_guard<std::mutex> lock(g_installMutex);
    if (--g_activeGuards > 0)
        return;
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kGuardedSignals[i], &g_previousActions[i], nullptr);
}

} // namespace gdcm_abort_guard_detail
} // namespace

bool RunGuardingGdcmAborts(const std::function<void()> &call)
{
    using namespace gdcm_abort_guard_detail;
    Install();
    sigjmp_buf jumpBack;
    sigjmp_buf *const outer = t_jumpBack;
    bool completed = false;
    if (sigsetjmp(jumpBack, 1) == 0) {
        t_jumpBack = &jumpBack;
        try {
            call();
            completed = true;
        } catch (...) {
            // GDCM reports some damage by exceptions: the call did not complete either.
        }
    }
    t_jumpBack = outer;
    Uninstall();
    return completed;
}
