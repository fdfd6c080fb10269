#include "common/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>

#include <memory>

namespace {
namespace single_instance_detail {
std::unique_ptr<QLockFile> g_instanceLock;
QString g_lockPath;
} // namespace single_instance_detail
} // namespace

using namespace single_instance_detail;

bool AcquireSingleInstanceLock(const QString &folder)
{
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("praxolite.lock"));
    if (g_instanceLock && g_lockPath == path)
        return true;
    auto lock = std::make_unique<QLockFile>(path);
    // Only a dead holder makes a lock stale, never its age: a program may run for days.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return false;
    g_instanceLock = std::move(lock);
    g_lockPath = path;
    // Released with the application object, while the user data folder still exists.
    static bool releaseRegistered = false;
    if (!releaseRegistered && QCoreApplication::instance()) {
        qAddPostRoutine(ReleaseSingleInstanceLock);
        releaseRegistered = true;
    }
    return true;
}

void ReleaseSingleInstanceLock()
{
    g_instanceLock.reset();
    g_lockPath.clear();
}
