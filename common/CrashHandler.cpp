#include "common/CrashHandler.h"

#include "common/ModalDialogRunner.h"
#include "common/UserDataFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <dlfcn.h>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ucontext.h>
#include <time.h>
#include <unistd.h>

namespace {
namespace crash_handler_detail {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kMaxFrames = 128;
constexpr size_t kAltStackSize = 256 * 1024;
constexpr size_t kMaxSymbolName = 254;

std::atomic<bool> g_filterInstalled{false};
std::atomic<bool> g_inCrash{false};
std::atomic<bool> g_dumpInstalled{false};
char g_dumpFolder[4096];
QString g_crashFolder;
CrashMessagePoster g_poster;

// --- async-signal-safe helpers for the dump ---

size_t AppendText(char *buffer, size_t used, size_t size, const char *text)
{
    while (*text && used + 1 < size)
        buffer[used++] = *text++;
    buffer[used] = '\0';
    return used;
}

size_t AppendNumber(char *buffer, size_t used, size_t size, unsigned long long value, unsigned base)
{
    char digits[32];
    int n = 0;
    do {
        digits[n++] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value && n < 32);
    while (n > 0 && used + 1 < size)
        buffer[used++] = digits[--n];
    buffer[used] = '\0';
    return used;
}

void WriteAll(int fd, const char *data, size_t length)
{
    while (length > 0) {
        const ssize_t written = write(fd, data, length);
        if (written <= 0)
            return;
        data += written;
        length -= static_cast<size_t>(written);
    }
}

void WriteText(int fd, const char *text)
{
    WriteAll(fd, text, std::strlen(text));
}

void WriteLine(int fd, const char *label, unsigned long long value, unsigned base)
{
    char line[128];
    size_t used = AppendText(line, 0, sizeof line, label);
    used = AppendText(line, used, sizeof line, base == 16 ? "0x" : "");
    used = AppendNumber(line, used, sizeof line, value, base);
    AppendText(line, used, sizeof line, "\n");
    WriteText(fd, line);
}

uintptr_t FaultingPc(const void *context)
{
#if defined(__x86_64__)
    if (context)
        return static_cast<uintptr_t>(static_cast<const ucontext_t *>(context)->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    if (context)
        return static_cast<uintptr_t>(static_cast<const ucontext_t *>(context)->uc_mcontext.pc);
#endif
    return 0;
}

void WriteDump(int signal, const siginfo_t *info, const void *context)
{
    char id[64];
    size_t used = AppendText(id, 0, sizeof id, "crash-");
    used = AppendNumber(id, used, sizeof id, static_cast<unsigned long long>(getpid()), 10);
    used = AppendText(id, used, sizeof id, "-");
    AppendNumber(id, used, sizeof id, static_cast<unsigned long long>(time(nullptr)), 10);

    char path[sizeof g_dumpFolder + 80];
    used = AppendText(path, 0, sizeof path, g_dumpFolder);
    used = AppendText(path, used, sizeof path, "/");
    used = AppendText(path, used, sizeof path, id);
    AppendText(path, used, sizeof path, ".dmp");

    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        WriteText(fd, "Praxolite crash dump\n");
        WriteLine(fd, "signal: ", static_cast<unsigned long long>(signal), 10);
        WriteLine(fd, "code: ", CrashCodeForSignal(signal), 16);
        WriteLine(fd, "fault address: ", reinterpret_cast<uintptr_t>(info ? info->si_addr : nullptr), 16);
        WriteLine(fd, "instruction: ", FaultingPc(context), 16);
        WriteLine(fd, "pid: ", static_cast<unsigned long long>(getpid()), 10);
        WriteText(fd, "frames:\n");
        void *frames[kMaxFrames];
        const int count = backtrace(frames, kMaxFrames);
        backtrace_symbols_fd(frames, count, fd);
        WriteText(fd, "maps:\n");
        const int maps = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
        if (maps >= 0) {
            char chunk[4096];
            ssize_t got;
            while ((got = read(maps, chunk, sizeof chunk)) > 0)
                WriteAll(fd, chunk, static_cast<size_t>(got));
            close(maps);
        }
        close(fd);
    }
    OnCrashDumpWritten(g_dumpFolder, id, nullptr, fd >= 0);
}

void HandleCrash(int signal, uint32_t code, const siginfo_t *info, const void *context)
{
    if (g_dumpInstalled.load())
        WriteDump(signal, info, context);
    else
        TopLevelExceptionFilter(code, context);
}

void EndWithDefaultAction(int signal)
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal);
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(signal);
    _exit(128 + signal);
}

void OnFatalSignal(int signal, siginfo_t *info, void *context)
{
    if (!g_inCrash.exchange(true))
        HandleCrash(signal, CrashCodeForSignal(signal), info, context);
    EndWithDefaultAction(signal);
}

void OnTerminate()
{
    if (!g_inCrash.exchange(true))
        HandleCrash(SIGABRT, kCrashCppException, nullptr, nullptr);
    EndWithDefaultAction(SIGABRT);
}

bool DebuggerAttached()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = status.readAll();
    const int at = text.indexOf("TracerPid:");
    return at >= 0 && text.mid(at + 10, text.indexOf('\n', at) - at - 10).trimmed() != "0";
}

std::string Demangled(const char *name)
{
    int status = 0;
    char *demangled = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string result = status == 0 && demangled ? demangled : name;
    std::free(demangled);
    return result;
}

void ShowCrashMessage(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok);
    RunModalDialog(box);
}

} // namespace crash_handler_detail
} // namespace

using namespace crash_handler_detail;

namespace dbg {

std::vector<StackFrame> stack_trace(const void *context)
{
    void *addresses[kMaxFrames];
    const int count = backtrace(addresses, kMaxFrames);
    // Drop this function's own frame; in a signal handler also the handler's frames up to and
    // including the faulting one, so that the list starts with the caller of the crashing code.
    int first = 1;
    if (const uintptr_t pc = FaultingPc(context)) {
        for (int i = 1; i < count; ++i)
            if (reinterpret_cast<uintptr_t>(addresses[i]) == pc) {
                first = i + 1;
                break;
            }
    }
    std::vector<StackFrame> frames;
    for (int i = first; i < count; ++i) {
        StackFrame frame;
        frame.address = reinterpret_cast<uintptr_t>(addresses[i]);
        Dl_info info{};
        const bool found = dladdr(addresses[i], &info) != 0;
        if (found && info.dli_fname && *info.dli_fname) {
            const char *slash = std::strrchr(info.dli_fname, '/');
            frame.module = slash ? slash + 1 : info.dli_fname;
        } else {
            frame.module = "Unknown Module";
        }
        if (found && info.dli_sname) {
            frame.name = Demangled(info.dli_sname).substr(0, kMaxSymbolName);
        } else {
            ReportDebugText("dbg::stack_trace: Failed to resolve address 0x%llX: %u\n",
                            static_cast<unsigned long long>(frame.address), 0u);
            frame.name = "Unknown Function";
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

} // namespace dbg

void ReportDebugText(const char *format, ...)
{
    if (!DebuggerAttached())
        return;
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::fputs(buffer, stderr);
}

uint32_t CrashCodeForSignal(int signal)
{
    switch (signal) {
    case SIGSEGV:
    case SIGBUS:
        return kCrashAccessViolation;
    case SIGFPE:
        return kCrashDivideByZero;
    case SIGILL:
        return kCrashIllegalInstruction;
    case SIGTRAP:
        return kCrashBreakpoint;
    default:
        return kCrashAbort;
    }
}

QString BuildCrashText(uint32_t code, const QDateTime &when, const std::vector<dbg::StackFrame> &frames)
{
    const QString rule = QString(57, QLatin1Char('-')) + QLatin1Char('\n');
    QString text = rule;
    text += QStringLiteral("Crash exception code:0x%1 %2\n")
                .arg(code, 8, 16, QLatin1Char(' '))
                .arg(when.toString(Qt::TextDate));
    for (const dbg::StackFrame &frame : frames)
        text += QStringLiteral("0x%1 %2:%3 %4 %5\n")
                    .arg(static_cast<qulonglong>(frame.address), 10, 16, QLatin1Char(' '))
                    .arg(QString::fromStdString(frame.file))
                    .arg(frame.line)
                    .arg(QString::fromStdString(frame.module), QString::fromStdString(frame.name));
    text += rule + QStringLiteral("\n\n");
    return text;
}

void SetCrashFolder(const QString &folder)
{
    g_crashFolder = folder;
}

QString CrashTextPath()
{
    const QString folder = g_crashFolder.isEmpty() ? GetUserDataFolder() : g_crashFolder;
    return folder + (folder.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) +
           QStringLiteral("logCrash.txt");
}

void SetCrashMessagePoster(CrashMessagePoster poster)
{
    g_poster = std::move(poster);
}

long TopLevelExceptionFilter(uint32_t code, const void *context)
{
    if (code != kCrashBreakpoint && code != kCrashSingleStep) {
        const QString text = BuildCrashText(code, QDateTime::currentDateTime(), dbg::stack_trace(context));
        const QString path = CrashTextPath();
        QFile file(path);
        QString message;
        if (file.open(QIODevice::Append)) {
            file.write(text.toUtf8());
            file.close();
            message = QStringLiteral("Program crashed, please send the log files located at %1 to the support.\n")
                          .arg(QFileInfo(path).absoluteFilePath());
        } else {
            message = QStringLiteral("Program crashed, please send the log files to the support.\n");
        }
        if (g_poster)
            g_poster([message] { ShowCrashMessage(message); });
    }
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    return 1;
}

void InstallTopLevelExceptionFilter()
{
    if (g_filterInstalled.exchange(true))
        return;
    void *warmUp[2];
    backtrace(warmUp, 2); // loads the unwinder now rather than inside a signal handler

    static char *alternateStack = static_cast<char *>(std::malloc(kAltStackSize));
    if (alternateStack) {
        stack_t stack{};
        stack.ss_sp = alternateStack;
        stack.ss_size = kAltStackSize;
        sigaltstack(&stack, nullptr);
    }
    struct sigaction action {};
    action.sa_sigaction = &OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kFatalSignals)
        sigaction(signal, &action, nullptr);
    std::set_terminate(&OnTerminate);
}

CrashHandler &CrashHandler::Instance()
{
    static CrashHandler holder;
    return holder;
}

CrashHandler::~CrashHandler()
{
    g_dumpInstalled = false;
}

void CrashHandler::Install(const QString &dumpFolder)
{
    if (g_dumpInstalled.load())
        return;
    const QByteArray folder = QFile::encodeName(dumpFolder);
    std::strncpy(g_dumpFolder, folder.constData(), sizeof g_dumpFolder - 1);
    InstallTopLevelExceptionFilter();
    g_dumpInstalled = true;
}

bool CrashHandler::IsInstalled() const
{
    return g_dumpInstalled.load();
}

QString CrashHandler::DumpFolder() const
{
    return QFile::decodeName(g_dumpFolder);
}

bool OnCrashDumpWritten(const char *dumpFolder, const char *dumpId, void *, bool)
{
    char kept[sizeof g_dumpFolder + 32];
    size_t used = AppendText(kept, 0, sizeof kept, dumpFolder);
    AppendText(kept, used, sizeof kept, "/logCrash.dmp");
    char fresh[sizeof g_dumpFolder + 80];
    used = AppendText(fresh, 0, sizeof fresh, dumpFolder);
    used = AppendText(fresh, used, sizeof fresh, "/");
    used = AppendText(fresh, used, sizeof fresh, dumpId);
    AppendText(fresh, used, sizeof fresh, ".dmp");
    unlink(kept);
    rename(fresh, kept);
    return true;
}
