// Answers the modal dialogs that open while it lives and records their title and text.
#pragma once

#include "support/TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

class ModalBoxRecorder
{
public:
    ModalBoxRecorder()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                boxes << box->windowTitle() + QLatin1Char('|') + box->text();
                box->done(QMessageBox::Ok);
            } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
                // The styled boxes carry their title and text in labels.
                QString record = QString::fromLatin1(dialog->metaObject()->className());
                for (const char *name : {"titleLbl", "errorLbl"})
                    if (auto *label = dialog->findChild<QLabel *>(QLatin1String(name)))
                        record += QLatin1Char('|') + label->text();
                boxes << record;
                dialog->reject();
            }
        });
        m_timer.start();
    }

    bool Contains(const QString &part) const
    {
        for (const QString &box : boxes) {
            if (box.contains(part))
                return true;
        }
        return false;
    }

    QStringList boxes;

private:
    praxolite::test::AllowModalDialogs m_allow;
    QTimer m_timer;
};
