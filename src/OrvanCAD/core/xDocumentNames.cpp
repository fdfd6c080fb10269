#include "OrvanCAD/core/xDocumentNames.h"

#include <QObject>

#include <initializer_list>
#include <utility>

namespace {
namespace document_names_detail {

using Entry = std::pair<int32_t, const char *>;

void Fill(xNameTable &table, std::size_t reserve, std::initializer_list<Entry> entries)
{
    table.clear();
    table.reserve(reserve);
    for (const Entry &entry : entries)
        table[entry.first] = QObject::tr(entry.second);
}

} // namespace document_names_detail
} // namespace

QString CADTypeName(int type)
{
    switch (type) {
    case CAD_SURGICAL_GUIDE:
        return QStringLiteral("CAD_SURGICAL_GUIDE");
    case CAD_TRAY:
        return QStringLiteral("CAD_TRAY");
    case CAD_RECONSTRUCTION:
        return QStringLiteral("CAD_RECONSTRUCTION");
    case CAD_BONE_SEGMENTATION:
        return QStringLiteral("CAD_BONE_SEGMENTATION");
    case CAD_TOOTH_SEGMENTATION:
        return QStringLiteral("CAD_TOOTH_SEGMENTATION");
    case CAD_EDIT_STL:
        return QStringLiteral("CAD_EDIT_STL");
    case CAD_MODEL:
        return QStringLiteral("CAD_MODEL");
    case CAD_EDIT_STL_ONLY:
        return QStringLiteral("CAD_EDIT_STL_ONLY");
    case CAD_CROWN_SEGMENTATION:
        return QStringLiteral("CAD_CROWN_SEGMENTATION");
    case CAD_SEGMENTATION_TOOLS:
        return QStringLiteral("CAD_SEGMENTATION_TOOLS");
    default:
        return QStringLiteral("CAD_UNKNOWN");
    }
}

QHash<QString, QVariant> DefaultToolSettings()
{
    const std::pair<const char *, float> mesh[] = {{"_Mesh_Smooth_ToolSize", 2},
                                                   {"_Mesh_Smooth_ToolStrength", 10},
                                                   {"_Mesh_RobustSmooth_ToolSize", 2},
                                                   {"_Mesh_RobustSmooth_ToolStrength", 20},
                                                   {"_Mesh_Fill_ToolSize", 2},
                                                   {"_Mesh_Fill_ToolStrength", 10},
                                                   {"_Mesh_AddMaterial_ToolSize", 3},
                                                   {"_Mesh_AddMaterial_ToolStrength", 20},
                                                   {"_Mesh_RemoveMaterial_ToolSize", 3},
                                                   {"_Mesh_RemoveMaterial_ToolStrength", 20},
                                                   {"_LocalGeometryTransform_ToolSize", 3}};
    const std::pair<const char *, float> volume[] = {
        {"_Volume_Smooth_ToolSize", 5},    {"_Volume_Smooth_ToolStrength", 40}, {"_Volume_Fill_ToolSize", 5},
        {"_Volume_Fill_ToolStrength", 40}, {"_Volume_Add_ToolSize", 5},         {"_Volume_Add_ToolStrength", 50},
        {"_Volume_Remove_ToolSize", 5},    {"_Volume_Remove_ToolStrength", 50}};
    QHash<QString, QVariant> settings;
    for (int type : {CAD_RECONSTRUCTION, CAD_EDIT_STL, CAD_MODEL})
        for (const auto &[suffix, value] : mesh)
            settings.insert(CADTypeName(type) + QLatin1String(suffix), QVariant(value));
    for (int type : {CAD_RECONSTRUCTION, CAD_SURGICAL_GUIDE, CAD_TRAY, CAD_BONE_SEGMENTATION, CAD_TOOTH_SEGMENTATION})
        for (const auto &[suffix, value] : volume)
            settings.insert(CADTypeName(type) + QLatin1String(suffix), QVariant(value));
    return settings;
}

xNameTable &ReconstructionCategoryNames()
{
    static xNameTable table;
    return table;
}

xNameTable &ReconstructionTypeNames()
{
    static xNameTable table;
    return table;
}

xNameTable &ObjectTypeNames()
{
    static xNameTable table;
    return table;
}

xNameTable &JawNames()
{
    static xNameTable table;
    return table;
}

void FillDocumentNameTables()
{
    using document_names_detail::Fill;
    Fill(ReconstructionCategoryNames(), 10,
         {{0, "Crown & Bridge"},
          {1, "Immediate Load Provisional"},
          {2, "Overdenture"},
          {3, "Denture"},
          {4, "Inlay/Onlay"},
          {6, "Pre-Op"}});
    Fill(ReconstructionTypeNames(), 100,
         {{0, "Stumps Teeth Library"},
          {1, "Provisional Waxup"},
          {2, "Scanned TiBase Teeth Library"},
          {3, "Scanned TiBase Waxup"},
          {4, "Scan Abutment Teeth Library"},
          {6, "Stumps Waxup"},
          {7, "Scan Abutment Waxup"},
          {8, "Abutment"},
          {9, "Abutment Waxup"},
          {10, "Manual Implant Waxup"},
          {11, "Mockup Teeth Library"},
          {12, "Egg Shell"},
          {13, "Shell Teeth Library"},
          {14, "Denture"},
          {15, "Mock-up"},
          {16, "Scanned TiBase Bar"},
          {17, "Scan Abutment Bar"},
          {18, "Egg Shell Waxup"},
          {19, "Shell Waxup"},
          {20, "In/On-lay Teeth Library"},
          {24, "Model Builder"},
          {26, "Locator Overdenture"},
          {27, "Implant Overdenture"},
          {28, "Egg Shell Pre-Op"},
          {29, "Guide"},
          {30, "Mesh Label Edit"},
          {31, "Thimble Pre-Op"},
          {34, "Hybrid"}});
    Fill(ObjectTypeNames(), 104,
         {{0, "Model"},
          {1, "Model Antagonist"},
          {2, "Crown"},
          {3, "Crown Bottom"},
          {4, "Minimal Thickness"},
          {5, "Crown Merged"},
          {6, "Crown Shrink"},
          {7, "Crown Shrunk"},
          {8, "Bridge Merged"},
          {9, "Crown Pontic"},
          {10, "Connector"},
          {11, "Bridge"},
          {12, "Waxup"},
          {13, "Generic"},
          {14, "Marker"},
          {15, "Gingiva"},
          {16, "Abutment"},
          {17, "TiBase"},
          {18, "Screw"},
          {19, "Denture"},
          {20, "Denture Base"},
          {21, "Denture Gingiva"},
          {22, "Implant"},
          {23, "Crown Created"},
          {24, "Abutment Created"},
          {25, "Undercut"},
          {27, "Guide"},
          {29, "Guide Created"},
          {30, "Prosthesis"},
          {31, "Prosthesis Guide"},
          {32, "Prosthesis Guide Created"},
          {33, "Pin"},
          {34, "Support"},
          {35, "Sleeve"},
          {36, "Abutment"},
          {37, "Extrusion Upper"},
          {38, "Extrusion Lower"},
          {44, "Text"},
          {45, "Segmented Bone"},
          {46, "Segmented Tooth"},
          {47, "Model"},
          {48, "Model Antagonist"},
          {49, "Waxup"},
          {50, "Waxup Antagonist"},
          {51, "Implant"},
          {52, "Abutment"},
          {53, "Marker Scan"},
          {56, "Bar"},
          {57, "Blockout Model"},
          {58, "Blockout Surface"},
          {59, "Waxup Volume"},
          {60, "Waxup Reconstruction"},
          {61, "Spacer"},
          {62, "Emergency Profile"},
          {63, "Screw Access"},
          {64, "Secondary Abutment"},
          {65, "Support"},
          {66, "Scan Marker"},
          {67, "Wax-up Merged"},
          {68, "Abutment Shrunk"},
          {69, "Abutment Notch"},
          {70, "Bottom Extrusion"},
          {71, "Top Extrusion"},
          {72, "Pin Extrusion"},
          {73, "Analog Extrusion"},
          {74, "Abutment Waxup"},
          {75, "Waxup"},
          {76, "Waxup Shrink"},
          {77, "Pillars"},
          {78, "Secondary Scan Abutment"},
          {79, "Scan Abutment"},
          {80, "Denture Coped"},
          {81, "Crown Reduced"},
          {82, "Bar Attachment"},
          {83, "Bar Merged"},
          {84, "Spacers"},
          {85, "Dental Curve"},
          {86, "Cavity Bottom"},
          {87, "Bone Graft"},
          {88, "Locator"},
          {89, "Retention"},
          {90, "Retention Support"},
          {91, "Cap"},
          {92, "Cap Support"},
          {93, "Face Scan"},
          {94, "Protection Toroid"},
          {95, "Segmented Crown"},
          {96, "Sleeve"},
          {97, "Model Analog"},
          {98, "Nerve"},
          {99, "Interface"},
          {100, "Screw Seat"},
          {101, "Parametric Screw Seat"},
          {102, "Tooth"},
          {104, "Overpress Bridge Merged"},
          {105, "Overpress Waxup Merged"},
          {106, "Thimble"},
          {107, "Thimble Merged"},
          {108, "Screw Access Protection"},
          {109, "Merged Teeth"},
          {117, "Blockout Minimal Thickness"},
          {118, "Gingiva Minimal Thickness"},
          {119, "Waxup Shrunk"},
          {120, "Waxup Bottom"}});
    Fill(JawNames(), 10, {{-1, "Unspecified"}, {0, "Mandible"}, {1, "Maxilla"}});
}
