#include "browser/import/FileCopy.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
namespace file_copy_detail {

class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

QString Error()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Copies size bytes from one descriptor to the other, at their current offsets.
bool CopyBytes(int from, int to, off_t size, QString &why)
{
    if (::ioctl(to, FICLONE, from) == 0)
        return true; // the same blocks, shared
    off_t left = size;
    while (left > 0) {
        const ssize_t copied = ::copy_file_range(from, nullptr, to, nullptr, size_t(left), 0);
        if (copied < 0 && errno == EINTR)
            continue;
        if (copied <= 0)
            break; // not supported here (or the file shrank): the plain way below
        left -= copied;
    }
    if (left == 0)
        return true;
    if (::lseek(from, size - left, SEEK_SET) < 0 || ::lseek(to, size - left, SEEK_SET) < 0) {
        why = Error();
        return false;
    }
    char buffer[1 << 16];
    while (left > 0) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            why = got == 0 ? QStringLiteral("the file became shorter while it was copied") : Error();
            return false;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t written = ::write(to, buffer + done, size_t(got - done));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                why = Error();
                return false;
            }
            done += written;
        }
        left -= got;
    }
    return true;
}

} // namespace file_copy_detail
} // namespace

bool CopyFileWhole(const QString &source, const QString &target, QString &why)
{
    using namespace file_copy_detail;
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    Descriptor input(::open(from.constData(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (input.get() < 0 || ::fstat(input.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        why = input.get() < 0 ? Error() : QStringLiteral("not a plain file");
        return false;
    }
    // The temporary name: hidden, beside the target, made with O_EXCL.
    const QFileInfo targetInfo(target);
    QByteArray temporary;
    int output = -1;
    for (int attempt = 0; attempt < 100 && output < 0; ++attempt) {
        temporary = QFile::encodeName(targetInfo.absolutePath() + QStringLiteral("/.") + targetInfo.fileName() +
                                      QStringLiteral(".part%1-%2").arg(::getpid()).arg(attempt));
        output = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (output < 0 && errno != EEXIST) {
            why = Error();
            return false;
        }
    }
    if (output < 0) {
        why = QStringLiteral("no temporary name is free");
        return false;
    }
    bool ok = CopyBytes(input.get(), output, info.st_size, why);
    if (::close(output) != 0 && ok) {
        why = Error();
        ok = false;
    }
    // Never over a file of that name: renamed only while the name is free.
    if (ok && ::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) != 0) {
        why = errno == EEXIST ? QStringLiteral("a file of that name is there already") : Error();
        ok = false;
    }
    if (!ok)
        ::unlink(temporary.constData());
    return ok;
}
