// The question asked before planning objects are exported as meshes: whether the meshes are
// written in the DICOM reference system of the study. The answer is remembered in
// "options.ini" ("use_dicom_reference_system", no group, default 1) as the next default.
// GUI thread only.
#pragma once

class QWidget;

// Shows the "Export Options" dialog over the parent. useDicomReferenceSystem receives the
// stored setting, and on OK the switch's state (1 or 0), which is then stored. Returns true
// for OK, false for Cancel or the close button (nothing is stored then).
bool ShowExportOptionsDialog(int &useDicomReferenceSystem, QWidget *parent);
