// Test entry: every test process gets a fresh temporary home folder (settings, user data
// and caches never touch the real one) and a QApplication; a modal dialog that opens
// without a test answering it is closed and fails the test instead of blocking.
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <vector>

namespace praxolite::test {
std::vector<std::function<void()>> &BeforeApplicationHooks();
extern std::atomic<int> g_allowModal;

namespace {
QString g_home;
}

QString HomeFolder()
{
    return g_home;
}

namespace {

void IsolateHome(const QString &home)
{
    g_home = home;
    const QByteArray h = QFile::encodeName(home);
    qputenv("HOME", h);
    qputenv("XDG_CONFIG_HOME", h + "/.config");
    qputenv("XDG_DATA_HOME", h + "/.local/share");
    qputenv("XDG_CACHE_HOME", h + "/.cache");
    qputenv("XDG_RUNTIME_DIR", h + "/runtime");
    QDir().mkpath(home + QStringLiteral("/runtime"));
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void CloseUnansweredModals()
{
    if (g_allowModal.load() > 0)
        return;
    QWidget *modal = QApplication::activeModalWidget();
    // A progress dialog asks nothing: it shows itself when work runs long and closes with it.
    if (modal && !qobject_cast<QProgressDialog *>(modal)) {
        ADD_FAILURE() << "A modal dialog opened without a test answering it: " << modal->metaObject()->className()
                      << " \"" << modal->windowTitle().toStdString() << "\"";
        modal->close();
    }
}

} // namespace
} // namespace praxolite::test

int main(int argc, char **argv)
{
    using namespace praxolite::test;
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/praxolite-test-XXXXXX"));
    if (!home.isValid())
        return 2;
    IsolateHome(home.path());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    for (const auto &hook : BeforeApplicationHooks())
        hook();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Praxolite"));

    QTimer modalGuard;
    QObject::connect(&modalGuard, &QTimer::timeout, &CloseUnansweredModals);
    modalGuard.start(100);

    return RUN_ALL_TESTS();
}
