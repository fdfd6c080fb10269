// The side tabs of the main window: which planning steps the module flags and the "Custom"
// settings offer, their layout links, the wizard pages of the page stack and the tabs'
// choice handlers.
#include "OrvanView/TMainForm.h"

#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/objects/TObject3D.h"
#include "OrvanView/panels/TCustomReportsWizard.h"
#include "OrvanView/panels/TMainTabWidget.h"
#include "OrvanView/panels/TWizardPage.h"
#include "common/MessageDialogs.h"
#include "common/Settings.h"

#include "browser/window/WidgetKit.h"

#include <QCoreApplication>
#include <QIcon>
#include <QToolButton>

#include <vector>

namespace {
namespace tabs_detail {

int Custom(const char *key)
{
    return ReadIntSetting(QStringLiteral("Custom"), QLatin1String(key), 0);
}

struct PageEntry {
    const char *className;
    const char *title;
    std::vector<int> layouts;
};

// The wizard pages in registration order, with the layout types they serve.
const PageEntry kPages[] = {
    {"TImageWizard", "VOI Settings", {12}},
    {"TSettings3D", "3D Settings", {13}},
    {"TSegmentationWizard", "Segmentation", {35}},
    {"TSettingsCPR", "CPR Settings", {15}},
    {"TNerveWizard", "Nerve Drawing", {16}},
    {"TTeethWizard", "Teeth Setup", {17}},
    {"TImplantPlanningWizard", "Implant Planning", {8}},
    {"TDataExport", "Reports/Export", {27}},
    {"TAdvancedToolsWizard", "Advanced Tools", {11}},
    {"TGuideWizard", "Guide Design", {22, 23}},
    {"T3DObjectImportWizard", "Data Import", {29}},
    {"T3DObjectMatchingWizard", "STL Registration", {18}},
    {"TObjectList", "Object List", {28}},
    {"TSTLEditWizard", "STL Edit", {36}},
    {"TVolumeEditWizard", "Volume Edit", {37}},
    {"TBooleanOperationWizard", "Boolean Operation", {30}},
    {"TCrownRootMergeWizard", "Crown Root Merge", {67}},
    {"TCustomReportsWizard", "Custom Reports", {70}},
    {"TTestWizard", "Test", {34}},
    {"TSTLEditOnlyWizard", "STL Edit", {64}},
    {"TCrownBridgeWizard", "Crown Bridge", {47}},
    {"TILProvisionalWizard", "IL Provisional", {48}},
    {"TCustomAbutmentWizard", "Custom Abutment", {49}},
    {"TWaxupBridgeWizard", "Waxup Bridge", {50}},
    {"TScanAbutmentWizard", "Scan Abutment", {51}},
    {"THybridWizard", "Hybrid", {52}},
    {"TCrownBridgeWaxupWizard", "Crown Bridge Waxup", {53}},
    {"TScanAbutmentWaxupWizard", "Scan Abutment Waxup", {54}},
    {"TScanAbutmentLocatorWaxupWizard", "Scan Abutment Locator Waxup", {68}},
    {"TScanAbutmentImplantWaxupWizard", "Scan Abutment Implant Waxup", {55}},
    {"TCrownBridgeMockupWizard", "Crown Bridge Mockup", {56}},
    {"TEggShellWizard", "Egg Shell", {57}},
    {"TEggShellWaxupWizard", "Egg Shell Waxup", {62}},
    {"TDentureWizard", "Denture", {58}},
    {"TDigitalWaxupWizard", "Digital Waxup", {59}},
    {"TBarCustomAbutmentWizard", "Bar Custom Abutment", {60}},
    {"TBarScanAbutmentWizard", "Bar Scan Abutment", {61}},
    {"TInlayOnlayWizard", "Inlay Onlay", {63}},
    {"TEggShellPreOpWizard", "Egg Shell Pre-Op", {69}},
    {"TThimblePreOpWizard", "Thimble Pre-Op", {71}},
    {"TModelBuilderWizard", "Model Builder", {72}},
    {"TEditObjectWizard", "Edit Object", {45}},
    {"TProjectSetupWizard", "Project Setup", {44}},
    {"TReconstructionSetupWizard", "Reconstruction Setup", {46}},
    {"TModelWizard", "Create Model", {41, 42, 43}},
    {"TBoneSegmentationWizard", "Bone Segmentation", {38}},
    {"TMatchingWizard", "Matching", {65}},
    {"TCrownSegmentationWizard", "Crown Segmentation", {66}},
    {"TSegmentationToolsWizard", "Segmentation Tools", {73, 75}},
    {"TToothSegmentationWizard", "Tooth Segmentation", {74}},
};

QIcon TabIcon(const char *file)
{
    return QIcon(QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/") + QLatin1String(file));
}

// The layout types of the design-job wizard table.
const int kDesignJobs[] = {47, 48, 49, 50, 51, 52, 53, 54, 68, 55, 56, 57, 62, 58, 59, 60, 61, 63, 69, 71, 72};

} // namespace tabs_detail
} // namespace

using namespace tabs_detail;

void TMainForm::BuildSideTabs()
{
    m_sideTabs = new TMainTabWidget(this);
    TMainTabWidget &tabs = *m_sideTabs;
    const int flags = m_viewerFlags;
    const bool segmentationOnly = (flags & 16) != 0;
    const bool noVolume = ViewerVolumeKind() == 2;
    const bool planning = !segmentationOnly && !noVolume;
    auto add = [&](int tab, const char *title, const char *icon) { tabs.AddTab(tr(title), tab, TabIcon(icon)); };

    add(1, "VOI Settings", "icons/TB_49_a.png");
    if (!noVolume)
        add(2, "3D Settings", "icons/TB_48_a.png");
    if (segmentationOnly)
        add(3, "Segmentation", "icons/IK_BoneSegmentation_A_32.png");
    if (planning) {
        add(4, "Data Import", "icons/TB_26_a.png");
        add(5, "CPR Settings", "icons/TB_50_a.png");
        add(6, "Nerve Drawing", "icons/TB_51_a.png");
        add(7, "Teeth Setup", "icons/TB_42_a.png");
        add(8, "Implant Planning", "icons/TB_35_a.png");
        if (flags & (2 | 8)) {
            add(9, "Reports/Export", "icons/TB_52_a.png");
            add(10, "Advanced Tools", "icons/TB_54_a.png");
        }
        add(11, "Object List", "32x32/ik_edit.png");
        if (flags & 2) {
            add(12, "Guide Design", "icons/IK_SurgicalGuide_A.png");
            add(19, "Create Model", "icons/IK_DentalModel_A.png");
        }
        const int stlSegmentation = Custom("STL_SEGMENTATION_MODULE");
        const int orthodontics = Custom("ORTHODONTICS_MODULE");
        const int segmentation = Custom("SEGMENTATION_MODULE");
        if (stlSegmentation || orthodontics || segmentation) {
            tabs.AddSubmenuTab(tr("Segmentation"), 23, TabIcon("icons/IK_SegmentationGeneral.png"));
            if (stlSegmentation || orthodontics)
                tabs.AddSubmenuEntry(23, tr("Crown"), tr("Crown Segmentation"), 17,
                                     TabIcon("icons/IK_Segmentation_B.png"));
            if (segmentation || orthodontics)
                tabs.AddSubmenuEntry(23, tr("Tooth"), tr("Tooth Segmentation"), 25,
                                     TabIcon("icons/IK_Segmentation_A.png"));
            if (segmentation)
                tabs.AddSubmenuEntry(23, tr("Bone"), tr("Bone Segmentation"), 16,
                                     TabIcon("icons/IK_BoneSegmentation_A_32.png"));
            tabs.AddSubmenuEntry(23, tr("Tools"), tr("Segmentation Tools"), 24,
                                 TabIcon("icons/IK_SegmentationTools_A_32.png"));
        }
    }
    const bool stlOnly = !segmentationOnly && Custom("STL_MODE_ONLY") != 0;
    if (stlOnly) {
        add(20, "STL Edit", "icons/IK_STLEdit.png");
        WriteIntSetting(QStringLiteral("Custom"), QStringLiteral("STL_MODE_ONLY"), 0);
    } else if (!segmentationOnly && Custom("CAD_MODULE_ON") != 0) {
        add(13, "Project Setup", "icons/IK_ProjectSetup.png");
        add(14, "Reconstruction Setup", "icons/IK_ReconstructionSetup.png");
        add(15, "Active Reconstruction", "icons/IK_ActiveReconstruction.png");
    }

    BuildWizardPages();

    const std::pair<int, std::vector<int>> links[] = {
        {1, {12}},         {2, {13}},         {3, {35, 37}},     {4, {29, 18, 36, 30, 67, 75}},
        {5, {15}},         {6, {16}},         {7, {17}},         {8, {8}},
        {9, {27}},         {10, {11}},        {12, {22, 23}},    {19, {41, 42, 43}},
        {20, {64}},        {13, {44, 45, 65}}, {14, {46}},       {17, {66}},
        {25, {74}},        {16, {38}},        {24, {73}},        {18, {39, 40}},
        {21, {34}},
    };
    // Tabs that check or choose first ask for the layout switch themselves; their page
    // follows through wizardChanged.
    tabs.SetTabAction(6, [this] { ChooseNerveDrawing(); });
    for (const auto &link : links)
        for (int type : link.second)
            tabs.AddTabLayout(link.first, type);
    for (int type : kDesignJobs)
        tabs.AddTabLayout(15, type);
    tabs.AddTabPageOnly(11, 28);
    // The step buttons walk the planning chain (with a recovery copy before each step).
    connect(&tabs, &TMainTabWidget::nextButtonClicked, this, &TMainForm::WizardNext);
    connect(&tabs, &TMainTabWidget::prevButtonClicked, this, &TMainForm::WizardBack);
    // The guide, model, segmentation and design-job steps work in the CAD module, whose
    // design jobs this workspace does not start yet: their tabs stay disabled.
    for (int tab : {12, 19, 23, 20, 13, 14, 15}) {
        tabs.SetTabEnabled(tab, false);
        if (TButton *button = tabs.TabButton(tab))
            button->setToolTip(tr("Not available in this version"));
    }
}

void TMainForm::BuildWizardPages()
{
    for (const PageEntry &entry : kPages) {
        QWidget *page = nullptr;
        if (QLatin1String(entry.className) == QLatin1String("TCustomReportsWizard"))
            page = m_reportsPanel = new TCustomReportsWizard(m_ui.viewArea);
        else
            page = new TWizardPage(QLatin1String(entry.className), tr(entry.title));
        for (int type : entry.layouts)
            m_sideTabs->AddWizardPage(page, type);
    }
}

void TMainForm::ChooseNerveDrawing()
{
    TObject3D *curve = m_items3D ? m_items3D->FindByType(kCPRCurveObject) : nullptr;
    if (!curve || curve->ShapePointCount() < 2) {
        ShowQuestionDialog(tr("Please draw Pano before creating the nerve."), tr("Pano warning"));
        m_layoutManager->SetLayoutType(15, 1, true);
        return;
    }
    m_layoutManager->SetLayoutType(16, 1, true);
}
