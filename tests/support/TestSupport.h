// Shared test support: an isolated home folder, the modal-dialog guard and helpers.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace praxolite::test {

// The temporary folder that stands in for the user's home during this test process.
QString HomeFolder();

// Registers a function to run before the QApplication is constructed (for instance to
// set the default surface format of VTK's OpenGL widget). Use from a static object.
struct BeforeApplication {
    explicit BeforeApplication(std::function<void()> hook);
};

// While alive, modal dialogs that open are left alone (the test answers them itself).
// Without it, a modal dialog that opens is closed at once and the test fails.
class AllowModalDialogs
{
public:
    AllowModalDialogs();
    ~AllowModalDialogs();
};

// The whole content of a file, empty when it cannot be read.
QByteArray ReadAll(const QString &path);
// Replaces a file's content; false when it cannot be written whole.
bool WriteAll(const QString &path, const QByteArray &bytes);

// Runs the event loop until condition() holds or timeoutMs passes; returns condition().
bool WaitFor(const std::function<bool()> &condition, int timeoutMs = 5000);

} // namespace praxolite::test
