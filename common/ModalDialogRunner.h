// The one seam through which every modal dialog of the program runs.
//
// RunModalDialog normally calls QDialog::exec. While a responder is installed (tests, and
// any unattended run that must never block on a dialog), the dialog is shown, handed to
// the responder, which answers it the way a user would (clicking a button, typing, closing
// it), then hidden; the result is the dialog's result() afterwards. GUI thread only.
#pragma once

#include <QString>

#include <functional>

class QDialog;

using ModalResponder = std::function<void(QDialog &dialog)>;

int RunModalDialog(QDialog &dialog);

// Installs a responder (a null function restores exec) and returns the one it replaces.
ModalResponder SetModalResponder(ModalResponder responder);

// Clicks the child button of that object name; false when there is none.
bool ClickDialogButton(QDialog &dialog, const QString &objectName);

// Installs a responder for the lifetime of the object.
class ScopedModalResponder
{
public:
    explicit ScopedModalResponder(ModalResponder responder);
    ~ScopedModalResponder();
    ScopedModalResponder(const ScopedModalResponder &) = delete;
    ScopedModalResponder &operator=(const ScopedModalResponder &) = delete;

private:
    ModalResponder m_previous;
};
