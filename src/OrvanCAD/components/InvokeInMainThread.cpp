#include "OrvanCAD/components/InvokeInMainThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

void InvokeInMainThread(std::function<void()> work)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || !work)
        return;
    if (QThread::currentThread() == application->thread()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(application, std::move(work), Qt::QueuedConnection);
}
