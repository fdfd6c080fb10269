// Next and Back in the reconstruction steps of the CAD module: the document's selected
// design job decides. The table pairs each step panel's layout type with the design-job
// kind (reconstruction type) it edits; the first entry whose kind is selected answers.
#include "OrvanView/TLayoutManager.h"

#include "OrvanCAD/core/xDocument.h"
#include "OrvanView/cadfacade/xOrvanCAD.h"
#include "OrvanCAD/core/xReconstruction.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/panels/TBaseWizard.h"
#include "OrvanView/panels/TMainTabWidget.h"
#include "common/MessageDialogs.h"

#include <QCoreApplication>

namespace {
namespace cad_steps_detail {

struct CADWizardEntry {
    int layoutType;
    int reconstructionType;
};

// In the order of the main window's CAD wizard table (family 1, then family 2).
constexpr CADWizardEntry kCADWizards[] = {
    {47, 0},  {48, 1},  {49, 2},  {50, 3},  {51, 4},  {53, 6},  {54, 7},  {68, 26}, {55, 27}, {56, 11}, {57, 12},
    {58, 14}, {59, 15}, {60, 16}, {61, 17}, {62, 18}, {63, 20}, {69, 28}, {71, 31}, {72, 24}, {52, 34},
};

constexpr int kReconstructionCAD = 3;
constexpr int kProjectSetupLayout = 44;

} // namespace cad_steps_detail
} // namespace

using namespace cad_steps_detail;

int TLayoutManager::DecideCADLayout(int current, int decided)
{
    if (decided != current)
        return decided;
    // The job moved within the same panel: the panel shows its new step.
    if (TMainTabWidget *tabs = m_mainForm ? m_mainForm->sideTabs() : nullptr)
        if (TBaseWizard *wizard = tabs->GetCurrentWizard())
            wizard->UpdateFromScene();
    return -1;
}

int TLayoutManager::NextCADLayout(int current, int stepCode)
{
    xDocument *document = xOrvanCAD::Instance()->GetDocument();
    if (!document || CADTypeOfLayout(current) != kReconstructionCAD)
        return -1;
    for (const CADWizardEntry &entry : kCADWizards) {
        xReconstruction *job = document->GetSelectedReconstructionOfType(entry.reconstructionType);
        if (!job)
            continue;
        if (job->IsLastStep(stepCode)) {
            job->OnFinish();
            return DecideCADLayout(current, kProjectSetupLayout);
        }
        QString message;
        if (job->CheckStepPrerequisites(message, stepCode)) {
            document->SetRenderState(2);
            job->NextStep(stepCode);
            document->SetRenderState(1);
            return DecideCADLayout(current, entry.layoutType);
        }
        ShowQuestionDialog(message, QCoreApplication::translate("TLayoutManager", "Active reconstruction error"), false);
    }
    return -1;
}

int TLayoutManager::PreviousCADLayout(int current)
{
    xDocument *document = xOrvanCAD::Instance()->GetDocument();
    if (!document || CADTypeOfLayout(current) != kReconstructionCAD)
        return -1;
    for (const CADWizardEntry &entry : kCADWizards) {
        xReconstruction *job = document->GetSelectedReconstructionOfType(entry.reconstructionType);
        if (!job)
            continue;
        if (!job->CanGoBack())
            return DecideCADLayout(current, kProjectSetupLayout);
        document->SetRenderState(2);
        job->PreviousStep();
        document->SetRenderState(1);
        return DecideCADLayout(current, entry.layoutType);
    }
    return -1;
}
