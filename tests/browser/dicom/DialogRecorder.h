// Answers every modal dialog that opens while alive (as a user closing it would) and keeps
// the texts it showed.
#pragma once

#include "common/ModalDialogRunner.h"

#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QStringList>

class DialogRecorder
{
public:
    DialogRecorder()
        : m_responder([this](QDialog &dialog) {
              QString text;
              if (auto *box = qobject_cast<QMessageBox *>(&dialog))
                  text = box->windowTitle() + QLatin1Char('|') + box->text();
              for (const QLabel *label : dialog.findChildren<QLabel *>())
                  text += QLatin1Char('|') + label->text();
              messages << text;
              dialog.reject();
          })
    {}
    bool Saw(const QString &part) const
    {
        for (const QString &message : messages)
            if (message.contains(part))
                return true;
        return false;
    }
    QStringList messages;

private:
    ScopedModalResponder m_responder;
};
