// Shared fixture of the import dialog tests: a database folder of its own, the browser
// settings the dialogs remember paths in, STL files, and a user who answers the dialogs.
#pragma once

#include "browser/database/DatabaseFolder.h"
#include "browser/window/BrowserTables.h"
#include "common/ModalDialogRunner.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace import_dialogs_test {

// A binary STL of one triangle.
inline QByteArray OneTriangleStl()
{
    QByteArray bytes(84 + 50, '\0');
    const quint32 count = 1;
    std::memcpy(bytes.data() + 80, &count, 4);
    return bytes;
}

inline void WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

inline QString ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

inline QString DialogText(QDialog &dialog)
{
    QStringList texts;
    for (QLabel *label : dialog.findChildren<QLabel *>())
        if (!label->text().isEmpty())
            texts << label->text();
    return texts.join(QLatin1Char(' '));
}

class ImportDialogsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        SetDatabaseFolder(m_root.path() + QStringLiteral("/db/"));
        m_settings = std::make_unique<QSettings>(m_root.path() + QStringLiteral("/OrvanOpen.ini"), QSettings::IniFormat);
        BrowserTableHooks().browserSettings = [this] { return m_settings.get(); };
    }
    void TearDown() override { BrowserTableHooks() = TBrowserTableHooks(); }
    QString Path(const QString &name) const { return m_root.path() + QLatin1Char('/') + name; }
    QString StudyFolder(const QString &key) const { return Path(QStringLiteral("db/Storage/") + key + QLatin1Char('/')); }

    QTemporaryDir m_root;
    std::unique_ptr<QSettings> m_settings;
};

// Answers the dialogs as a user: file dialogs get the queued file lists, questions the
// queued answers (true: the confirming button), everything else is read and closed.
class User
{
public:
    QList<QStringList> files;
    QList<bool> answers;
    QStringList seen;
    std::function<bool(QDialog &)> other; // returns true when it answered the dialog
    ScopedModalResponder responder{[this](QDialog &dialog) {
        if (auto *picker = qobject_cast<QFileDialog *>(&dialog)) {
            seen << QStringLiteral("file dialog: ") + picker->windowTitle();
            if (files.isEmpty()) {
                dialog.reject();
                return;
            }
            const QStringList pick = files.takeFirst();
            QStringList quoted;
            for (const QString &path : pick)
                quoted << QLatin1Char('"') + path + QLatin1Char('"');
            if (!pick.isEmpty())
                picker->setDirectory(QFileInfo(pick.first()).absolutePath());
            picker->selectFile(pick.size() == 1 ? pick.first() : quoted.join(QLatin1Char(' ')));
            QMetaObject::invokeMethod(picker, "accept");
            return;
        }
        if (other && other(dialog))
            return;
        seen << DialogText(dialog);
        const bool yes = !answers.isEmpty() && answers.takeFirst();
        if (!(yes && ClickDialogButton(dialog, QStringLiteral("okButton"))))
            dialog.reject();
    }};
};

} // namespace import_dialogs_test
