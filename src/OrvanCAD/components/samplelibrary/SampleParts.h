// The sample component library: its makers, models and parts as catalogue records with
// fixed identifiers, and the simple solids that stand for the parts. Generated sample data,
// not for clinical use.
#pragma once

#include "OrvanCAD/components/CatalogueRecords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sample_library {

// A closed solid of revolution along +z: radii at heights, as a binary STL file.
std::vector<uint8_t> RevolvedSolidStl(const std::vector<std::pair<double, double>> &profile, int segments = 32);

// Writes the whole library below root (UTF-8); false when anything cannot be written.
bool WriteSampleLibrary(const std::string &root);

} // namespace sample_library
