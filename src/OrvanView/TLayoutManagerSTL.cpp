// The STL file chooser of the import and registration steps.
#include "OrvanView/TLayoutManager.h"

#include "OrvanView/TMainForm.h"
#include "common/MessageDialogs.h"
#include "common/ModalDialogRunner.h"
#include "common/Settings.h"
#include "common/UserDataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

QString TLayoutManager::ChooseSTLFile()
{
    QString start = ReadStringSetting(QStringLiteral("Custom"), QStringLiteral("CP_IMPORT_FOLDER"), QString());
    if (start.isEmpty())
        start = ReadStringSetting(QStringLiteral("Implant"), QStringLiteral("STLObjectsPath"),
                                  QDir::homePath() + QStringLiteral("/Desktop"));
    QFileDialog dialog(m_mainForm, QCoreApplication::translate("TLayoutManager", "Select 3D Object"), start,
                       QCoreApplication::translate("TLayoutManager", "3D Files (*.stl)"));
    dialog.setObjectName(QStringLiteral("selectSTLDialog"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (RunModalDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    const QFileInfo chosen(dialog.selectedFiles().constFirst());
    if (!chosen.isFile())
        return QString();
    WriteStringSetting(QStringLiteral("Implant"), QStringLiteral("STLObjectsPath"), chosen.absolutePath());
    // A working copy: the scan may sit on a removable or network drive.
    const QString folder = GetUserDataFolder() + QStringLiteral("/tmp/");
    QDir().mkpath(folder);
    const QString copy = folder + chosen.fileName();
    QFile::remove(copy);
    if (!QFile::copy(chosen.absoluteFilePath(), copy)) {
        ShowExceptionMessage(QCoreApplication::translate("TLayoutManager", "Can not create object duplicate: ") + copy);
        return chosen.absoluteFilePath();
    }
    return copy;
}
