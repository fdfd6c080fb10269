// Fixed vocabulary of the CAD document: CAD type names, default tool settings per CAD
// type and the four process-wide name tables (code -> translated display text).
//
// The tables are filled by the document's constructor (FillDocumentNameTables) and read
// elsewhere. Reading a table by index with an absent code adds the code with an empty
// text (operator[] of FlatHashMap). GUI thread only.
#pragma once

#include "OrvanCAD/core/FlatHashMap.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <cstdint>

enum TCADType : int32_t {
    CAD_UNKNOWN = 0,
    CAD_SURGICAL_GUIDE = 1,
    CAD_TRAY = 2,
    CAD_RECONSTRUCTION = 3,
    CAD_BONE_SEGMENTATION = 4,
    CAD_TOOTH_SEGMENTATION = 5,
    CAD_EDIT_STL = 6,
    CAD_MODEL = 7,
    CAD_EDIT_STL_ONLY = 9,
    CAD_CROWN_SEGMENTATION = 10,
    CAD_SEGMENTATION_TOOLS = 12,
};

// "CAD_UNKNOWN" for 8, 11 and every unlisted code.
QString CADTypeName(int type);

// Keys are CAD type name + suffix ("CAD_RECONSTRUCTION_Mesh_Smooth_ToolSize"), values floats.
QHash<QString, QVariant> DefaultToolSettings();

using xNameTable = FlatHashMap<int32_t, QString>;
xNameTable &ReconstructionCategoryNames();
xNameTable &ReconstructionTypeNames();
xNameTable &ObjectTypeNames();
xNameTable &JawNames();

// Fills the four tables (translated texts); later calls refill them unchanged.
void FillDocumentNameTables();
