#include "common/ModalDialogRunner.h"

#include <QAbstractButton>
#include <QDialog>

namespace {
namespace modal_dialog_runner_detail {

ModalResponder &Responder()
{
    static ModalResponder responder;
    return responder;
}

} // namespace modal_dialog_runner_detail
} // namespace

using namespace modal_dialog_runner_detail;

int RunModalDialog(QDialog &dialog)
{
    const ModalResponder responder = Responder();
    if (!responder)
        return dialog.exec();
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    responder(dialog);
    if (dialog.isVisible())
        dialog.hide();
    return dialog.result();
}

ModalResponder SetModalResponder(ModalResponder responder)
{
    ModalResponder previous = std::move(Responder());
    Responder() = std::move(responder);
    return previous;
}

bool ClickDialogButton(QDialog &dialog, const QString &objectName)
{
    auto *button = dialog.findChild<QAbstractButton *>(objectName);
    if (!button)
        return false;
    button->click();
    return true;
}

ScopedModalResponder::ScopedModalResponder(ModalResponder responder)
    : m_previous(SetModalResponder(std::move(responder)))
{}

ScopedModalResponder::~ScopedModalResponder()
{
    SetModalResponder(std::move(m_previous));
}
