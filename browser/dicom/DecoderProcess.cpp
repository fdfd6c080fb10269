#include "browser/dicom/DecoderProcess.h"

#include "browser/dicom/DecoderProtocol.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {
namespace decoder_process_detail {

using namespace decoder_protocol;
using Clock = std::chrono::steady_clock;

struct Decoder {
    pid_t pid = -1;
    int socket = -1;
    Clock::time_point idleSince;
};

// Idle decoders older than this are ended rather than reused: they end by themselves a
// little later (kIdleExitMilliseconds), and must not do so in the middle of a request.
constexpr auto kReuseWithin = std::chrono::milliseconds(kIdleExitMilliseconds / 2);

std::mutex g_mutex;
std::vector<Decoder> g_idle;
std::vector<pid_t> g_running; // started and not yet reaped
std::string g_program;
std::atomic<int> g_fixedTimeLimit{0};

std::string ProgramBesideThisOne()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return std::string();
    std::string self(path, size_t(length));
    return self.substr(0, self.rfind('/') + 1) + "praxolite-dicom-decoder";
}

void Forget(pid_t pid)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_running.erase(std::remove(g_running.begin(), g_running.end(), pid), g_running.end());
}

// Ends a decoder (whatever it is doing) and reaps it; the wait status.
int EndAndReap(Decoder &decoder)
{
    if (decoder.socket >= 0)
        close(decoder.socket);
    decoder.socket = -1;
    int status = 0;
    if (decoder.pid > 0) {
        // A decoder that has already ended keeps its status for waitpid.
        if (waitpid(decoder.pid, &status, WNOHANG) == 0) {
            kill(decoder.pid, SIGKILL);
            while (waitpid(decoder.pid, &status, 0) < 0 && errno == EINTR) {
            }
        }
        Forget(decoder.pid);
    }
    decoder.pid = -1;
    return status;
}

bool Start(Decoder &decoder)
{
    const std::string program = DecoderProgram();
    struct stat info {};
    if (program.empty() || stat(program.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pair[1], 0);
    posix_spawn_file_actions_adddup2(&actions, pair[1], 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    char *argv[] = {const_cast<char *>(program.c_str()), nullptr};
    pid_t pid = -1;
    {
        // Counted before it can end, so that the count never misses it.
        std::lock_guard<std::mutex> lock(g_mutex);
        if (posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ) == 0)
            g_running.push_back(pid);
        else
            pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(pair[1]);
    if (pid <= 0) {
        close(pair[0]);
        return false;
    }
    decoder.pid = pid;
    decoder.socket = pair[0];
    return true;
}

// An idle decoder young enough to reuse, or none; older ones are ended.
bool TakeIdle(Decoder &decoder)
{
    std::vector<Decoder> stale;
    bool found = false;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        const auto now = Clock::now();
        while (!g_idle.empty() && !found) {
            Decoder candidate = g_idle.back();
            g_idle.pop_back();
            if (now - candidate.idleSince < kReuseWithin) {
                decoder = candidate;
                found = true;
            } else {
                stale.push_back(candidate);
            }
        }
    }
    for (Decoder &old : stale)
        EndAndReap(old);
    return found;
}

void GiveBack(Decoder &decoder)
{
    decoder.idleSince = Clock::now();
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        const size_t keep = std::max(1u, std::thread::hardware_concurrency());
        if (g_idle.size() < keep) {
            g_idle.push_back(decoder);
            return;
        }
    }
    EndAndReap(decoder);
}

enum class Transfer { Done, Broken, TimedOut };

int RemainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return int(std::max<long long>(0, std::min<long long>(left, INT_MAX)));
}

// Sends or receives count bytes before the deadline.
Transfer Move(int socket, char *bytes, size_t count, bool sending, Clock::time_point deadline)
{
    while (count > 0) {
        pollfd ready{socket, short(sending ? POLLOUT : POLLIN), 0};
        const int polled = poll(&ready, 1, RemainingMs(deadline));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled == 0)
            return Transfer::TimedOut;
        if (polled < 0)
            return Transfer::Broken;
        const size_t chunk = std::min<size_t>(count, 1 << 20);
        const ssize_t moved = sending ? send(socket, bytes, chunk, MSG_NOSIGNAL) : recv(socket, bytes, chunk, 0);
        if (moved < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (moved <= 0)
            return Transfer::Broken;
        bytes += moved;
        count -= size_t(moved);
    }
    return Transfer::Done;
}

Transfer Send(int socket, const char *bytes, size_t count, Clock::time_point deadline)
{
    return Move(socket, const_cast<char *>(bytes), count, true, deadline);
}

Transfer Receive(int socket, char *into, size_t count, Clock::time_point deadline)
{
    return Move(socket, into, count, false, deadline);
}

// One request on one decoder; Done fills the result.
Transfer Exchange(Decoder &decoder, const char *bytes, size_t size, Clock::time_point deadline, TDecodeResult &result)
{
    unsigned char request[kRequestHeaderSize];
    std::memcpy(request, kRequestMagic, 4);
    PutU64(request + 4, size);
    Transfer transfer = Send(decoder.socket, reinterpret_cast<const char *>(request), sizeof request, deadline);
    if (transfer == Transfer::Done)
        transfer = Send(decoder.socket, bytes, size, deadline);
    unsigned char answer[kAnswerHeaderSize];
    if (transfer == Transfer::Done)
        transfer = Receive(decoder.socket, reinterpret_cast<char *>(answer), sizeof answer, deadline);
    if (transfer != Transfer::Done)
        return transfer;
    const uint32_t status = GetU32(answer + 4);
    const uint64_t length = GetU64(answer + 12);
    if (std::memcmp(answer, kAnswerMagic, 4) != 0 || status > CannotChangeSyntax || length > kMaximumAnswerBytes ||
        (status != Decoded && length != 0))
        return Transfer::Broken;
    try {
        result.file.resize(size_t(length));
    } catch (const std::bad_alloc &) {
        return Transfer::Broken;
    }
    transfer = Receive(decoder.socket, result.file.data(), result.file.size(), deadline);
    if (transfer != Transfer::Done)
        return transfer;
    result.outcome = status == Decoded      ? TDecodeOutcome::Decoded
                     : status == Unreadable ? TDecodeOutcome::Unreadable
                                            : TDecodeOutcome::CannotChangeSyntax;
    result.syntaxCode = int(GetU32(answer + 8));
    return Transfer::Done;
}

} // namespace decoder_process_detail
} // namespace

using namespace decoder_process_detail;

void SetDecoderProgram(const std::string &path)
{
    StopIdleDecoders(); // decoders of another program must not serve later requests
    std::lock_guard<std::mutex> lock(g_mutex);
    g_program = path;
}

std::string DecoderProgram()
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!g_program.empty())
            return g_program;
    }
    static const std::string beside = ProgramBesideThisOne();
    return beside;
}

void SetDecodeTimeLimit(int milliseconds)
{
    g_fixedTimeLimit = std::max(0, milliseconds);
}

TDecodeResult DecodeInDecoderProcess(const char *bytes, size_t size, int timeLimitMs)
{
    if (g_fixedTimeLimit > 0)
        timeLimitMs = g_fixedTimeLimit;
    TDecodeResult result;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeLimitMs));
    // A reused decoder may have ended on its own just now: then one fresh try.
    for (int attempt = 0; attempt < 2; ++attempt) {
        Decoder decoder;
        const bool reused = TakeIdle(decoder);
        if (!reused && !Start(decoder)) {
            result.outcome = TDecodeOutcome::NoDecoder;
            return result;
        }
        result = TDecodeResult();
        const Transfer transfer = Exchange(decoder, bytes, size, deadline, result);
        if (transfer == Transfer::Done) {
            GiveBack(decoder);
            return result;
        }
        const int status = EndAndReap(decoder);
        const bool endedByItself = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (transfer == Transfer::TimedOut || !reused || !endedByItself) {
            result = TDecodeResult();
            result.outcome = TDecodeOutcome::Damaged;
            return result;
        }
    }
    result = TDecodeResult();
    result.outcome = TDecodeOutcome::Damaged;
    return result;
}

void StopIdleDecoders()
{
    std::vector<Decoder> idle;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        idle.swap(g_idle);
    }
    for (Decoder &decoder : idle)
        EndAndReap(decoder);
}

int DecoderProcessCount()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return int(g_running.size());
}
