// The wizard step flow: Next and Back from the current layout type. Each step finishes
// its own work, checks that it may be left and switches with SetLayoutType(type, 1, true).
// The planning chain is 12 trim -> 13 3D settings -> 29 import (35 double scan) -> 15
// panoramic curve -> 16 nerve (mandible) -> 17 model teeth -> 8 implants -> 27 reports.
// Back retraces it and deletes the objects of the step left; that cannot be undone (a
// layout switch clears the undo list), so it asks once before anything drawn is deleted.
#include "OrvanView/TLayoutManager.h"

#include "OrvanView/cadfacade/xOrvanCAD.h"
#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/objects/TCPRCurve.h"
#include "OrvanView/objects/TNerve.h"
#include "OrvanView/objects/TObject3D.h"
#include "OrvanView/panels/TMainTabWidget.h"
#include "OrvanView/presenters/TPresenterWindow.h"
#include "OrvanView/presenters/TPresenterWindow2D.h"
#include "OrvanView/volumerender/xVolumeVTK.h"
#include "common/ConfirmDialog.h"
#include "common/MessageDialogs.h"
#include "common/Settings.h"
#include "common/SimpleLogger.h"
#include "common/UserDataFolder.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace {
namespace steps_detail {

QString StepText(const char *text)
{
    return QCoreApplication::translate("TLayoutManager", text);
}

bool IsLive(const TObject3D *object)
{
    return object && !object->IsDeleted();
}

// The live objects of the type; with subtypes, only those of one of them.
QList<TObject3D *> LiveObjects(const TItem3DCollection &items, int type, std::initializer_list<int> subtypes = {})
{
    QList<TObject3D *> found;
    for (int i = 0; i < items.GetCount(); ++i) {
        TObject3D *object = items.GetItem(i);
        if (!IsLive(object) || object->GetObjectType() != type)
            continue;
        bool listed = subtypes.size() == 0;
        for (int subtype : subtypes)
            listed = listed || object->GetObjectSubType() == subtype;
        if (listed)
            found << object;
    }
    return found;
}

// Back deletes what the step drew: the user confirms once (Yes goes back, No stays).
bool ConfirmStepDeletion(const QString &what)
{
    return ShowQuestionDialog(StepText("Going back deletes %1. This cannot be undone.\nDo you want to go back?").arg(what),
                              StepText("Previous step"), true, nullptr, true) == kDialogYes;
}

} // namespace steps_detail
} // namespace

using namespace steps_detail;

QString TLayoutManager::TutorialFile(int layoutType)
{
    int number = 0;
    switch (layoutType) {
    case 12: number = 1; break;
    case 13: number = 2; break;
    case 14: number = 3; break;
    case 15: number = 4; break;
    case 16: number = 5; break;
    case 17:
    case 18: number = 6; break;
    default: return QString();
    }
    return TutorialFolder() + QStringLiteral("Wizard%1.mp4").arg(number);
}

QString TLayoutManager::TutorialFolder()
{
    // A CD viewer brings its data beside the program.
    const QString data = (TMainForm::ModuleFlags() & 1) ? QCoreApplication::applicationDirPath() : GetUserDataFolder();
    return QDir::cleanPath(data + QStringLiteral("/tutorials")) + QLatin1Char('/');
}

void TLayoutManager::ResetFilterModes()
{
    for (TPresenterWindow *presenter : m_presenters) {
        const int type = presenter->GetViewType();
        if (type == 3 || type == 4)
            continue;
        if (auto *window2D = qobject_cast<TPresenterWindow2D *>(presenter))
            window2D->SetFilterMode(0, 0);
    }
}

int TLayoutManager::UpdateToolbars()
{
    for (TPresenterWindow *presenter : GetVisiblePresenters())
        presenter->UpdateToolbars();
    return m_presenters.size();
}

void TLayoutManager::RemovePanoramicShapeIndicator()
{
    TItem3DCollection *items = m_mainForm ? m_mainForm->items3D() : nullptr;
    if (!items)
        return;
    for (TObject3D *indicator : LiveObjects(*items, kCPRShapeIndicatorObject))
        items->DeleteItem(indicator, true);
}

int TLayoutManager::NextPlanningLayout(int current, bool &stop)
{
    stop = false;
    TItem3DCollection *items = m_mainForm ? m_mainForm->items3D() : nullptr;
    switch (current) {
    case 7: return 6;
    case 12: {
        if (xVolumeVTK *volume = GetVolume())
            volume->SetClippingBox(0);
        ResetFilterModes();
        for (TPresenterWindow *presenter : GetVisiblePresenters())
            if (presenter->GetViewType() != 3)
                presenter->RenderViews();
        UpdateVisiblePresenters();
        return 13;
    }
    case 13: return (TMainForm::ModuleFlags() & 16) ? 35 : 29;
    case 15: {
        auto *curve = items ? dynamic_cast<TCPRCurve *>(items->GetCPRCurve()) : nullptr;
        if (!curve)
            return -1;
        if (curve->GetPointCount() < 2) {
            QMessageBox::information(m_mainForm, StepText("Pano warning"),
                                     StepText("Please draw Pano manually, load predefined Pano shapes or use automatic option."));
            stop = true;
            return -1;
        }
        curve->FinishCreation();
        items->SetMode(0);
        RemovePanoramicShapeIndicator();
        return items->IsCPRCurveMaxilla() ? 17 : 16;
    }
    case 16:
        if (items) {
            if (TNerve *nerve = items->GetCurrentNerve())
                nerve->FinishCreation();
            for (int subtype : {23, 22})
                for (TObject3D *nerve : LiveObjects(*items, kNerveObject, {subtype})) {
                    nerve->FinishCreation();
                    items->DeleteUnfinishedCurve(nerve);
                }
            items->SetMode(0);
        }
        return 17;
    case 17:
        LeaveModelTeethStep();
        return 8;
    case 8:
    case 70: return 27;
    case 27: return 22;
    case 29: return 15;
    case 18: return FinishRegistrationStep();
    case 30:
    case 67: return 29;
    case 39: return 40;
    case 45:
    case 65: return 44;
    case 44:
        if (ShowQuestionDialog(StepText("Did you align the imported objects according to the annotation head?"),
                               StepText("Objects aligment"), true, nullptr, true) != kDialogYes) {
            stop = true;
            return -1;
        }
        return 46;
    case 46:
        if (m_mainForm)
            m_mainForm->ShowReconstructionWizardOnTab();
        stop = true;
        return -1;
    default: break;
    }
    if (CADTypeOfLayout(current) != 0)
        return -1; // the CAD steps follow their design job (TLayoutManagerCADSteps.cpp)
    if (TMainForm::IsFreeFormMode())
        return 31;
    return m_startInTrim ? 12 : 2;
}

void TLayoutManager::LeaveModelTeethStep()
{
    TItem3DCollection *items = m_mainForm ? m_mainForm->items3D() : nullptr;
    if (items) {
        items->SetVisibleByType(kToothMarkerObject, 0);
        items->EnableWaxupTeeth(0);
    }
    if (xVolumeVTK *volume = GetVolume())
        volume->SetVisible(1);
}

int TLayoutManager::FinishRegistrationStep()
{
    if (TItem3DCollection *items = m_mainForm ? m_mainForm->items3D() : nullptr)
        items->RestoreVisibility();
    return 29;
}

void TLayoutManager::WizardNext(int stepCode)
{
    const int current = m_layoutType;
    bool stop = false;
    int next = NextPlanningLayout(current, stop);
    if (stop)
        return;
    if (next < 0 && CADTypeOfLayout(current) != 0)
        next = NextCADLayout(current, stepCode);
    if (next >= 0 && next != current)
        SetLayoutType(next, 1, true);
    UpdateToolbars();
}

int TLayoutManager::PreviousPlanningLayout(int current, bool &stay)
{
    stay = false;
    TItem3DCollection *items = m_mainForm ? m_mainForm->items3D() : nullptr;
    switch (current) {
    case 8: return 17;
    case 13: return 12;
    case 15: {
        auto *curve = items ? dynamic_cast<TCPRCurve *>(items->GetCPRCurve()) : nullptr;
        if (curve && !ConfirmStepDeletion(StepText("the panoramic curve"))) {
            stay = true;
            return -1;
        }
        if (curve) {
            items->DeleteItem(curve, false);
            TCPRCurve *following = nullptr;
            for (TObject3D *other : LiveObjects(*items, kCPRCurveObject, {curve->GetObjectSubType()}))
                following = following ? following : dynamic_cast<TCPRCurve *>(other);
            items->SetCurrentCPRCurve(following);
        }
        RemovePanoramicShapeIndicator();
        return 29;
    }
    case 16: {
        const QList<TObject3D *> nerves = items ? LiveObjects(*items, kNerveObject, {22, 23}) : QList<TObject3D *>();
        if (!nerves.isEmpty() && !ConfirmStepDeletion(StepText("the nerves"))) {
            stay = true;
            return -1;
        }
        for (TObject3D *nerve : nerves)
            items->DeleteItem(nerve, false);
        return 15;
    }
    case 17:
        LeaveModelTeethStep();
        return items && items->IsCPRCurveMaxilla() ? 15 : 16;
    case 18:
        if (items)
            items->RestoreVisibility();
        return 29;
    case 29:
    case 35: return 13;
    case 30:
    case 36:
    case 67: return 29;
    case 27:
    case 70: return 8;
    case 37: return 35;
    case 40: return 39;
    case 44:
    case 45:
    case 46:
    case 65: return 44;
    default: break;
    }
    return -1;
}

void TLayoutManager::WizardBack()
{
    const int current = m_layoutType;
    bool stay = false;
    int previous = PreviousPlanningLayout(current, stay);
    if (!stay && previous < 0 && CADTypeOfLayout(current) != 0)
        previous = PreviousCADLayout(current);
    if (!stay && previous >= 0 && previous != current)
        SetLayoutType(previous, 1, true);
    if (m_mainForm && !m_mainForm->surfaceOutputPath.isEmpty()) {
        m_mainForm->close();
        return;
    }
    UpdateToolbars();
}

void TLayoutManager::WizardTutorial()
{
    const QString path = TutorialFile(m_layoutType);
    if (path.isEmpty())
        return;
    if (!QFileInfo::exists(path)) {
        QMessageBox box(QMessageBox::Information, StepText("Missing tutorial file"),
                        StepText("The tutorial has not been installed yet.\n\n") +
                            StepText("Please contact the technical support to download the files.\n\n") +
                            StepText("If you have already downloaded them, click the button to import them."),
                        QMessageBox::Close, m_mainForm);
        box.setObjectName(QStringLiteral("missingTutorialBox"));
        QPushButton *import = box.addButton(StepText("Import"), QMessageBox::AcceptRole);
        box.exec();
        if (box.clickedButton() != import || !m_mainForm || !m_mainForm->ImportTutorials(m_mainForm))
            return;
        if (!QFileInfo::exists(path))
            return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
