// Conversion tables between the viewer's small integer codes and the fixed upper-case
// names written into key-path documents, the settings file and the log: view kinds,
// render modes, view desks and layout types.
//
// Constant tables; the layout-type map is built once on first use (thread-safe static).
// An index outside a table gives an empty text.
#pragma once

#include <QString>

const char *GetViewName(int index);            // 0 "AXIAL" .. 7 "STL_SURFACE"
int GetViewTypeFromName(const QString &name);  // exact, case-sensitive; else box "Invalid image type", 0
const char *GetRenderModeName(int index);      // 0 "MPR" .. 10 "TMP4"
const char *GetDeskLayoutName(int index);      // 0 "_DEFAULT_DESK" .. 28
const char *GetLayoutTypeName(int layoutType); // sparse; "GetStringFromLayoutTypeLAYOUT_NOT_FOUND" when absent
