#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <atomic>
#include <vector>

namespace praxolite::test {

std::vector<std::function<void()>> &BeforeApplicationHooks()
{
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

std::atomic<int> g_allowModal{0};

BeforeApplication::BeforeApplication(std::function<void()> hook)
{
    BeforeApplicationHooks().push_back(std::move(hook));
}

AllowModalDialogs::AllowModalDialogs()
{
    ++g_allowModal;
}
AllowModalDialogs::~AllowModalDialogs()
{
    --g_allowModal;
}

bool WaitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace praxolite::test
