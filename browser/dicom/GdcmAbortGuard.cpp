#include "browser/dicom/GdcmAbortGuard.h"

#include <csetjmp>
#include <csignal>
#include <mutex>

namespace {
namespace gdcm_abort_guard_detail {

thread_local sigjmp_buf *t_jumpBack = nullptr;

std::mutex g_installMutex;
int g_activeGuards = 0;
struct sigaction g_previousAction;

void OnAbort(int signalNumber, siginfo_t *info, void *context)
{
    if (sigjmp_buf *jumpBack = t_jumpBack) {
        t_jumpBack = nullptr;
        siglongjmp(*jumpBack, 1);
    }
    // Not a guarded call: behave as if this handler were not there.
    if ((g_previousAction.sa_flags & SA_SIGINFO) && g_previousAction.sa_sigaction) {
        g_previousAction.sa_sigaction(signalNumber, info, context);
        return;
    }
    if (g_previousAction.sa_handler != SIG_DFL && g_previousAction.sa_handler != SIG_IGN) {
        g_previousAction.sa_handler(signalNumber);
        return;
    }
    signal(SIGABRT, SIG_DFL);
    raise(SIGABRT);
}

void Install()
{
    std::lock_guard<std::mutex> lock(g_installMutex);
    if (g_activeGuards++ > 0)
        return;
    struct sigaction action = {};
    action.sa_sigaction = &OnAbort;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    sigaction(SIGABRT, &action, &g_previousAction);
}

void Uninstall()
{
    std::lock_guard<std::mutex> lock(g_installMutex);
    if (--g_activeGuards > 0)
        return;
    sigaction(SIGABRT, &g_previousAction, nullptr);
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
