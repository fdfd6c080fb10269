// Crash handling on Linux, in two layers like the program's Windows original:
//
// 1. The text filter (InstallTopLevelExceptionFilter, the first step of start-up): fatal
//    signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) and std::terminate reach
//    TopLevelExceptionFilter, which appends the crash text (exception code, time, one line
//    per stack frame from backtrace()) to "logCrash.txt" in the user data folder and posts a
//    message box to the GUI thread.
// 2. The dump handler (CrashHandler::Install, after the first-run set-up) comes first once
//    installed: it writes a dump (signal, fault address, raw stack frames and the process's
//    memory map, so that addresses can be resolved later) with async-signal-safe calls only,
//    and OnCrashDumpWritten keeps it as the one "logCrash.dmp"; the crash then counts as
//    handled and the text filter is not reached.
// Either way the process then ends with the signal's default action. Signals run on an
// alternate stack, so a stack overflow is caught too; a crash inside the handling ends the
// process at once. Signal codes are reported as the Windows exception codes the log readers
// know (0xc0000005 access violation, ...; 0xe06d7363 for an uncaught C++ exception).
#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace dbg {

struct StackFrame {
    uint64_t address = 0;
    std::string name;   // function
    std::string module; // file name of the module, without folder
    uint32_t line = 0;  // 0: not found
    std::string file;   // empty: not found
};

// The current thread's stack, without this function's own frame (the first frame of the walk).
std::vector<StackFrame> stack_trace(const void *context = nullptr);

} // namespace dbg

// printf-style text for a debugger: written to standard error only while a debugger is attached.
void ReportDebugText(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Windows-style exception codes used in the crash text.
constexpr uint32_t kCrashAccessViolation = 0xc0000005;
constexpr uint32_t kCrashIllegalInstruction = 0xc000001d;
constexpr uint32_t kCrashDivideByZero = 0xc0000094;
constexpr uint32_t kCrashStackOverflow = 0xc00000fd;
constexpr uint32_t kCrashAbort = 0x40000015;
constexpr uint32_t kCrashCppException = 0xe06d7363;
constexpr uint32_t kCrashBreakpoint = 0x80000003;
constexpr uint32_t kCrashSingleStep = 0x80000004;
uint32_t CrashCodeForSignal(int signal);

// The crash text: rule, "Crash exception code:0x%1 %2", one line per frame, rule, blank lines.
QString BuildCrashText(uint32_t code, const QDateTime &when, const std::vector<dbg::StackFrame> &frames);

// Where the crash text goes: the user data folder + "logCrash.txt" (a folder set here wins).
QString CrashTextPath();
void SetCrashFolder(const QString &folder); // empty: the user data folder

// Runs a function on the GUI thread (the main-thread signal proxy); without one, no message.
using CrashMessagePoster = std::function<void(std::function<void()>)>;
void SetCrashMessagePoster(CrashMessagePoster poster);

void InstallTopLevelExceptionFilter();
// Writes the crash text and posts the message; returns 1 (the process is to end).
long TopLevelExceptionFilter(uint32_t code, const void *context);

// The dump handler's holder.
class CrashHandler
{
public:
    static CrashHandler &Instance();
    // Once: later calls do nothing. The text filter is installed too if it was not.
    void Install(const QString &dumpFolder);
    bool IsInstalled() const;
    QString DumpFolder() const;

private:
    CrashHandler() = default;
    ~CrashHandler();
};

// Keeps the new dump "<folder>/<id>.dmp" as "<folder>/logCrash.dmp"; always true.
bool OnCrashDumpWritten(const char *dumpFolder, const char *dumpId, void *context, bool succeeded);
