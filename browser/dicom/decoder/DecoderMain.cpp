// praxolite-dicom-decoder: decodes compressed DICOM files for the program's DICOM reader,
// one request after the other, on its standard input and output (DecoderProtocol.h). It
// ends when the program closes the connection, when the program ends, or after a while
// without requests. A file that crashes or hangs a codec takes only this process along.
#include "DicomTranscode.h"
#include "browser/dicom/DecoderProtocol.h"

#include <gdcmTrace.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// The fuzz build: GDCM's own leaks at the end are not this program's; its exit code must
// stay the plain one.
extern "C" const char *__asan_default_options()
{
    return "detect_leaks=0";
}
#endif
#endif

namespace {

using namespace decoder_protocol;

bool ReadAll(int fd, void *into, size_t count)
{
    auto *at = static_cast<char *>(into);
    while (count > 0) {
        const ssize_t got = read(fd, at, count);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        at += got;
        count -= size_t(got);
    }
    return true;
}

bool WriteAll(int fd, const void *from, size_t count)
{
    const auto *at = static_cast<const char *>(from);
    while (count > 0) {
        const ssize_t sent = write(fd, at, count);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        at += sent;
        count -= size_t(sent);
    }
    return true;
}

// Waits for the next request; false after the idle time or when the program is gone.
bool RequestWaiting()
{
    pollfd input{0, POLLIN, 0};
    while (true) {
        const int ready = poll(&input, 1, kIdleExitMilliseconds);
        if (ready < 0 && errno == EINTR)
            continue;
        return ready > 0;
    }
}

} // namespace

int main()
{
    // Never outlive the program that started this process.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() == 1)
        return 0;
    signal(SIGPIPE, SIG_IGN);
    gdcm::Trace::SetWarning(false);
    gdcm::Trace::SetDebug(false);
    gdcm::Trace::SetError(false);

    std::vector<char> file;
    while (RequestWaiting()) {
        unsigned char header[kRequestHeaderSize];
        if (!ReadAll(0, header, sizeof header) || std::memcmp(header, kRequestMagic, 4) != 0)
            return 0;
        const uint64_t size = GetU64(header + 4);
        if (size > kMaximumRequestBytes)
            return 1;
        file.resize(size_t(size));
        if (!ReadAll(0, file.data(), file.size()))
            return 0;

        std::string decoded;
        int syntaxCode = 0;
        const dicom_transcode::Result result =
            dicom_transcode::TranscodeToNative(file.data(), file.size(), decoded, syntaxCode);
        const int32_t status = result == dicom_transcode::Result::Decoded       ? Decoded
                               : result == dicom_transcode::Result::Unreadable ? Unreadable
                                                                                : CannotChangeSyntax;
        if (status != Decoded)
            decoded.clear();
        unsigned char answer[kAnswerHeaderSize];
        std::memcpy(answer, kAnswerMagic, 4);
        PutU32(answer + 4, uint32_t(status));
        PutU32(answer + 8, uint32_t(syntaxCode));
        PutU64(answer + 12, decoded.size());
        if (!WriteAll(1, answer, sizeof answer) || !WriteAll(1, decoded.data(), decoded.size()))
            return 0;
    }
    return 0;
}
