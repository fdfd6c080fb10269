// The step buttons of the side tabs, the project's recovery copy before each step, the
// design-job panel of the CAD steps and the tutorial import.
#include "OrvanView/TMainForm.h"

#include "OrvanCAD/core/xDocument.h"
#include "OrvanView/cadfacade/xOrvanCAD.h"
#include "OrvanCAD/core/xReconstruction.h"
#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/panels/TBaseWizard.h"
#include "OrvanView/panels/TMainTabWidget.h"
#include "OrvanView/project/TPreemptiveProjectSaver.h"
#include "OrvanView/volumerender/xVolumeVTK.h"
#include "browser/archive/ExternalArchiver.h"
#include "common/MessageDialogs.h"
#include "common/ModalDialogRunner.h"
#include "common/SimpleLogger.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>

void TMainForm::CreateProjectSaver()
{
    const QString folder = QDir(projectFolder).absolutePath();
    // A project opened from a recovery folder is itself the copy: it gets no saver.
    if (folder.split(QLatin1Char('/')).contains(QStringLiteral("Recovery")))
        return;
    QDir parent(folder);
    parent.cdUp();
    TProjectSaverSources sources;
    sources.volume = m_rawData.get();
    sources.items3D = m_items3D.get();
    sources.layouts = m_layoutManager.get();
    sources.templateNames = m_templateNames;
    sources.templateFolder = xVolumeVTK::TemplateFolder();
    // The old saver goes first: its destructor removes its folder, which may be the one
    // the new saver writes to.
    m_projectSaver.reset();
    m_projectSaver = std::make_unique<TPreemptiveProjectSaver>(
        parent.absolutePath(), projectName.isEmpty() ? QStringLiteral("unsaved_project") : projectName, sources);
}

void TMainForm::WizardNext()
{
    if (m_projectSaver && !xOrvanCAD::Instance()->IsCADActive())
        m_projectSaver->save(m_layoutManager->layoutType());
    m_layoutManager->WizardNext(0);
}

void TMainForm::WizardBack()
{
    if (m_projectSaver && !xOrvanCAD::Instance()->IsCADActive())
        m_projectSaver->save(m_layoutManager->layoutType());
    m_layoutManager->WizardBack();
}

void TMainForm::WizardTutorial()
{
    m_layoutManager->WizardTutorial();
}

int TMainForm::ShowReconstructionWizardOnTab()
{
    if (!xOrvanCAD::Instance()->IsCADActive())
        m_layoutManager->SetLayoutType(44, 1, true);
    const int current = m_layoutManager->layoutType();
    int target = -1;
    static constexpr int kTable[][2] = {
        {47, 0},  {48, 1},  {49, 2},  {50, 3},  {51, 4},  {53, 6},  {54, 7},  {68, 26}, {55, 27}, {56, 11}, {57, 12},
        {58, 14}, {59, 15}, {60, 16}, {61, 17}, {62, 18}, {63, 20}, {69, 28}, {71, 31}, {72, 24}, {52, 34},
    };
    if (xDocument *document = xOrvanCAD::Instance()->GetDocument())
        for (const auto &entry : kTable)
            if (document->GetSelectedReconstructionOfType(entry[1])) {
                target = entry[0];
                break;
            }
    if (target < 0) {
        target = 46;
        ShowQuestionDialog(tr("Please select a reconstruction first."), tr("Active reconstruction error"), false);
    }
    if (target != current)
        return m_layoutManager->SetLayoutType(target, 1, true);
    m_sideTabs->SelectTabOfLayout(target);
    TBaseWizard *wizard = m_sideTabs->GetCurrentWizard();
    if (!wizard)
        return 0;
    wizard->Activate();
    return 1;
}

bool TMainForm::ImportTutorials(QWidget *parent)
{
    QFileDialog dialog(parent, tr("Open ZIP archive"), QDir::homePath() + QStringLiteral("/Desktop"),
                       tr("ZIP files (*.zip)"));
    dialog.setObjectName(QStringLiteral("tutorialArchiveDialog"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (RunModalDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const QString archive = QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath();
    const QString target = QDir::cleanPath(TLayoutManager::TutorialFolder());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Unpacked beside the tutorial folder: the old videos stay until the new ones are whole.
    QDir().mkpath(QFileInfo(target).absolutePath());
    QTemporaryDir fresh(target + QStringLiteral(".import-XXXXXX"));
    bool imported = fresh.isValid() && UnzipWith7za(archive, fresh.path(), false) == kSevenZipDone;
    if (imported) {
        const QString previous = target + QStringLiteral(".previous");
        QDir(previous).removeRecursively();
        const bool hadOld = QFileInfo::exists(target);
        imported = (!hadOld || QDir().rename(target, previous)) && QDir().rename(fresh.path(), target);
        if (imported) {
            fresh.setAutoRemove(false);
            QDir(previous).removeRecursively();
        } else if (hadOld && !QFileInfo::exists(target)) {
            QDir().rename(previous, target); // the old videos come back
        }
    }
    QApplication::restoreOverrideCursor();
    if (!imported) {
        LogLine(QStringLiteral("Tutorial import failed: ") + archive);
        ShowWarning(tr("Tutorial import"),
                    tr("The tutorials could not be imported from:\n%1\nThe installed tutorials are unchanged.").arg(archive),
                    parent);
    }
    return imported;
}
