// Writing catalogue records as maker files in the form CatalogueReader.h reads: counted
// lists of OBJ_<i> entries, GUIDs as lower-case text, numbers in the "C" locale. Used to
// build the generated sample library and test libraries. Files are replaced atomically.
#pragma once

#include "OrvanCAD/components/CatalogueRecords.h"

#include <string>

namespace STLLibraryV2 {

// True when the file was written whole.
bool WriteImplantManufacturerFile(const std::string &utf8Path, const ImplantManufacturer &maker);
bool WriteAbutmentManufacturerFile(const std::string &utf8Path, const AbutmentManufacturer &maker);

} // namespace STLLibraryV2
