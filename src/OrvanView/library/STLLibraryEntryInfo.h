// STLLibraryEntryInfo: the record of the library implant a planned implant was made from
// (maker, model and catalogue names, file of the unpacked mesh, GUID text, selling code,
// sizes, colour). It is the implant's catalogue model record, stored under "IMPLANT::".
#pragma once

#include "OrvanView/objects/ImplantRecordFields.h"

using STLLibraryEntryInfo = TImplantModelInfo;
