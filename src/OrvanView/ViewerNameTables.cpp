#include "OrvanView/ViewerNameTables.h"

#include "common/MessageDialogs.h"

#include <QCoreApplication>
#include <QHash>
#include <QMessageBox>

namespace {
namespace viewer_name_tables_detail {

const char *const kViewNames[] = {"AXIAL", "CORONAL",       "SAGITTAL", "3D",
                                  "CPR",   "CROSS_SECTION", "TANGENT",  "STL_SURFACE"};

const char *const kRenderModeNames[] = {"MPR",    "MIP",  "RAY",  "MIN",  "SCT", "CAP",
                                        "CAPMIP", "TMP1", "TMP2", "TMP3", "TMP4"};

const char *const kDeskNames[] = {"_DEFAULT_DESK",
                                  "_MPR_VIEW",
                                  "_MPR_3D_VIEW",
                                  "_MPR_3D_COMPACT_VIEW",
                                  "_3D_FULLSCREEN_VIEW",
                                  "_CPR_FULLSCREEN_VIEW",
                                  "_AXIAL_FULLSCREEN_VIEW",
                                  "_CORONAL_FULLSCREEN_VIEW",
                                  "_SAGITTAL_FULLSCREEN_VIEW",
                                  "_CROSS_FULLSCREEN_VIEW",
                                  "_3D_CROSS_AXIAL",
                                  "_3D_CROSS_CPR",
                                  "_3D_CROSS_TANGENT_AXIAL",
                                  "_3D_CPR_CROSS_TANGENT_AXIAL",
                                  "_3D_AXIAL_5X1",
                                  "_CPR_CROSS_3D_VIEW",
                                  "_CPR_CROSS_AXIAL_VIEW",
                                  "_CROSS_TANGENT_3D_VIEW",
                                  "_CROSS_AXIAL_3D_VIEW",
                                  "_TMJ_VIEW",
                                  "_DRAW_CPR_VIEW",
                                  "_DRAW_NERVE_VIEW",
                                  "_DRAW_AIRWAYS",
                                  "_PREVIEW_CROSS_TANGENT",
                                  "_PREVIEW_CROSS_3D",
                                  "_TMJ_LAYOUT_MPR",
                                  "_STL_REGISTRATION_VIEW",
                                  "_3D_3x1_CPRRAYSUM",
                                  "_TANGENT_FULLSCREEN_VIEW"};

struct LayoutName {
    int type;
    const char *name;
};

// 70 entries; 30, 34, 60, 67, 70 and 71 have none.
const LayoutName kLayoutNames[] = {
    {0, "NOT_DEFINED_TYPE"},
    {1, "3D_LAYOUT"},
    {2, "MPR_LAYOUT"},
    {3, "CPR_LAYOUT"},
    {4, "CPR_DENTAL_LAYOUT"},
    {5, "CPR_CUSTOM_LAYOUT"},
    {6, "CPR_AIRWAYS_LAYOUT"},
    {7, "WIZARD_DRAW_AIRWAYS_CPR_LAYOUT"},
    {8, "IMPLANT_LAYOUT"},
    {9, "TMJ_LAYOUT"},
    {10, "CEPHALOMETRY_LAYOUT"},
    {11, "WIZARD_ADVANCED_TOOLS"},
    {12, "WIZARD_TRIM_LAYOUT"},
    {13, "WIZARD_3D_SETTINGS_LAYOUT"},
    {14, "WIZARD_SELECT_CPR_PLANE_LAYOUT"},
    {15, "WIZARD_DRAW_CPR_LAYOUT"},
    {16, "WIZARD_DRAW_NERVE_LAYOUT"},
    {17, "WIZARD_MODEL_TEETH_LAYOUT"},
    {18, "WIZARD_STL_REGISTRATION"},
    {19, "WIZARD_GUIDE_SYSTEM_REGISTRATION"},
    {20, "WIZARD_GUIDE_SYSTEM_IMPLANT_POSITIONS"},
    {21, "WIZARD_GENERATE_SURFACE"},
    {22, "WIZARD_CREATE_UNDERCUT"},
    {23, "WIZARD_CREATE_GUIDE"},
    {24, "WIZARD_CREATE_MODEL"},
    {25, "WIZARD_CREATE_TRAY_FREEFORM"},
    {26, "WIZARD_CREATE_TRAY"},
    {27, "WIZARD_REPORTS_EXPORT"},
    {28, "WIZARD_OBJECT_LIST"},
    {29, "WIZARD_IMPORT_DATA"},
    {31, "FREEFORM_LAYOUT"},
    {32, "WIZARD_STL_LIBRARY"},
    {33, "WIZARD_GUIDE_CHOOSE_LAYOUT"},
    {35, "WIZARD_DOUBLESCAN_LAYOUT"},
    {36, "WIZARD_EDIT_STL_DATA_IMPORT"},
    {37, "WIZARD_EDIT_STL_SEGMENTATION"},
    {38, "_WIZARD_CAD_BONE_SEGMENTATION"},
    {39, "_WIZARD_TOOTH_SEGMENTATION"},
    {40, "_WIZARD_TOOTH_SEGMENTATION_FREEFORM"},
    {41, "_WIZARD_CAD_MODEL_EDIT_MODEL"},
    {42, "_WIZARD_CAD_MODEL_CREATE_MODEL"},
    {43, "_WIZARD_CAD_MODEL_FINALIZE_MODEL"},
    {44, "_WIZARD_CAD_PROJECT_SETUP"},
    {45, "_WIZARD_CAD_EDIT_OBJECT"},
    {46, "_WIZARD_CAD_RECONSTRUCTION_SETUP"},
    {47, "_WIZARD_CAD_CROWN_BRIDGE"},
    {48, "_WIZARD_CAD_IL_PROVISIONAL"},
    {49, "_WIZARD_CAD_CUSTOM_ABUTMENT"},
    {50, "_WIZARD_CAD_WAXUP_BRIDGE"},
    {51, "_WIZARD_CAD_SCAN_ABUTMENT"},
    {52, "_WIZARD_CAD_HYBRID "}, // the trailing blank is part of the stored key
    {53, "_WIZARD_CAD_CROWN_BRIDGE_WAXUP"},
    {54, "_WIZARD_CAD_SCAN_ABUTMENT_WAXUP"},
    {55, "_WIZARD_CAD_SCAN_ABUTMENT_IMPLANT_WAXUP"},
    {56, "_WIZARD_CAD_CROWN_BRIDGE_MOCKUP"},
    {57, "_WIZARD_CAD_EGG_SHELL"},
    {58, "_WIZARD_CAD_DENTURE"},
    {59, "_WIZARD_CAD_DIGITAL_WAXUP"},
    {61, "_WIZARD_CAD_BAR_SCAN_ABUTMENT"},
    {62, "_WIZARD_CAD_EGG_SHELL_WAXUP"},
    {63, "_WIZARD_CAD_INLAY_ONLAY"},
    {64, "_WIZARD_STL_EDIT_ONLY"},
    {65, "_WIZARD_CAD_MATCHING"},
    {66, "_WIZARD_CAD_CROWN_SEGMENTATION"},
    {68, "_WIZARD_CAD_SCAN_ABUTMENT_LOCATOR_WAXUP"},
    {69, "_WIZARD_CAD_EGG_SHELL_PRE_OP"},
    {72, "_WIZARD_CAD_MODEL_BUILDER"},
    {73, "_WIZARD_CAD_SEGMENTATION_TOOLS"},
    {74, "_WIZARD_CAD_TOOTH_SEGMENTATION"},
    {75, "_WIZARD_CAD_BOOLEAN"},
};

template <std::size_t N> const char *FromTable(const char *const (&table)[N], int index)
{
    return index >= 0 && index < int(N) ? table[index] : "";
}

} // namespace viewer_name_tables_detail
} // namespace

using namespace viewer_name_tables_detail;

const char *GetViewName(int index)
{
    return FromTable(kViewNames, index);
}
const char *GetRenderModeName(int index)
{
    return FromTable(kRenderModeNames, index);
}
const char *GetDeskLayoutName(int index)
{
    return FromTable(kDeskNames, index);
}

int GetViewTypeFromName(const QString &name)
{
    for (int i = 0; i < int(std::size(kViewNames)); ++i) {
        if (name == QLatin1String(kViewNames[i]))
            return i;
    }
    ShowInformation("Invalid image type");
    return 0;
}

const char *GetLayoutTypeName(int layoutType)
{
    static const QHash<int, const char *> map = [] {
        QHash<int, const char *> m;
        for (const LayoutName &entry : kLayoutNames)
            m.insert(entry.type, entry.name);
        return m;
    }();
    return map.value(layoutType, "GetStringFromLayoutTypeLAYOUT_NOT_FOUND");
}
